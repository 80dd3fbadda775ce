#include "state/UntrustedText.h"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace zintolo
{
    namespace
    {
        // JUCE reads a JSON integer into 64 bits without an overflow check; a double as our
        // writer prints it never has more than 15 digits in a row.
        constexpr int maxJsonDigits = 18;
        // XML numbers are only ever read as doubles or wrapping integers, so a run may be as long
        // as a double printed in full (17 significant digits after a few zeros) and some more.
        constexpr int maxXmlDigits = 40;
        // JUCE reads an exponent into an int; ours have at most three digits.
        constexpr int maxExponentDigits = 9;
        constexpr std::size_t maxNumberLength = 64;

        const std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

        juce::Result refuse (const juce::String& what, std::size_t at)
        {
            return juce::Result::fail (what + " (at byte " + juce::String ((juce::int64) at) + ").");
        }

        bool isDigit (char c)       { return c >= '0' && c <= '9'; }
        bool isLetter (char c)      { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
        bool isSpace (char c)       { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        bool isNameStart (char c)   { return isLetter (c) || c == '_' || c == ':'; }
        bool isNameChar (char c)    { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }
        bool isNumberChar (char c)  { return isDigit (c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

        int hexDigitValue (char c)
        {
            if (isDigit (c))            return c - '0';
            if (c >= 'a' && c <= 'f')   return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')   return c - 'A' + 10;
            return -1;
        }

        // The offset of the first byte that is not part of a well-formed UTF-8 character (NUL
        // included: none of our texts holds one), or size when there is none.
        std::size_t firstInvalidUtf8 (const unsigned char* s, std::size_t size)
        {
            std::size_t i = 0;
            while (i < size)
            {
                const auto c = s[i];
                if (c == 0)
                    return i;
                if (c < 0x80)
                {
                    ++i;
                    continue;
                }

                std::size_t extra = 0;
                juce::uint32 code = 0;
                if (c >= 0xc2 && c <= 0xdf)         { extra = 1; code = c & 0x1fu; }
                else if (c >= 0xe0 && c <= 0xef)    { extra = 2; code = c & 0x0fu; }
                else if (c >= 0xf0 && c <= 0xf4)    { extra = 3; code = c & 0x07u; }
                else                                return i;

                if (size - i <= extra)
                    return i;

                for (std::size_t k = 1; k <= extra; ++k)
                {
                    if ((s[i + k] & 0xc0) != 0x80)
                        return i;
                    code = (code << 6) | (s[i + k] & 0x3fu);
                }

                const auto overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
                if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                    return i;
                i += extra + 1;
            }
            return size;
        }

        // The offset of the first digit run longer than maxDigits, or of an exponent longer than
        // maxExponentDigits, inside [begin, end); end when there is none.
        std::size_t findOverlongNumber (const char* s, std::size_t begin, std::size_t end, int maxDigits)
        {
            int run = 0;
            for (auto i = begin; i < end; ++i)
            {
                const auto c = s[i];
                if (isDigit (c))
                {
                    if (++run > maxDigits)
                        return i;
                    continue;
                }

                run = 0;
                const auto afterMantissa = i > begin && (isDigit (s[i - 1]) || s[i - 1] == '.');
                if ((c == 'e' || c == 'E') && afterMantissa)
                {
                    auto j = i + 1;
                    if (j < end && (s[j] == '+' || s[j] == '-'))
                        ++j;
                    for (int digits = 0; j < end && isDigit (s[j]); ++j)
                        if (++digits > maxExponentDigits)
                            return j;
                }
            }
            return end;
        }

        struct Scan
        {
            const char* s = nullptr;
            std::size_t size = 0;
            std::size_t pos = 0;

            char peek (std::size_t ahead = 0) const   { return pos + ahead < size ? s[pos + ahead] : 0; }
            bool atEnd() const                        { return pos >= size; }

            bool at (std::string_view literal) const
            {
                return size - pos >= literal.size() && std::memcmp (s + pos, literal.data(), literal.size()) == 0;
            }
        };

        bool skipSpace (Scan& in)
        {
            const auto start = in.pos;
            while (! in.atEnd() && isSpace (in.peek()))
                ++in.pos;
            return in.pos != start;
        }

        std::size_t readName (Scan& in)
        {
            const auto start = in.pos;
            if (! isNameStart (in.peek()))
                return 0;
            while (! in.atEnd() && isNameChar (in.peek()))
                ++in.pos;
            return in.pos - start;
        }

        // One of the five named references, or a decimal or hexadecimal one naming a character
        // (JUCE's reader overflows on longer digit strings).
        bool readReference (Scan& in)
        {
            for (const std::string_view named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            {
                if (in.at (named))
                {
                    in.pos += named.size();
                    return true;
                }
            }

            if (! in.at ("&#"))
                return false;

            auto p = in.pos + 2;
            const auto hex = p < in.size && (in.s[p] == 'x' || in.s[p] == 'X');
            if (hex)
                ++p;

            juce::uint32 code = 0;
            int digits = 0;
            for (; p < in.size && in.s[p] != ';'; ++p)
            {
                const auto value = hex ? hexDigitValue (in.s[p]) : (isDigit (in.s[p]) ? in.s[p] - '0' : -1);
                if (value < 0 || ++digits > (hex ? 6 : 7))
                    return false;
                code = code * (hex ? 16u : 10u) + (juce::uint32) value;
            }

            if (p >= in.size || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;

            in.pos = p + 1;
            return true;
        }

        // Text or an attribute value, up to (not past) the terminator.
        juce::Result readCharacterData (Scan& in, char terminator)
        {
            const auto start = in.pos;
            while (! in.atEnd() && in.peek() != terminator)
            {
                if (in.peek() == '<')
                    return refuse ("A '<' inside an attribute value", in.pos);

                if (in.peek() == '&')
                {
                    if (! readReference (in))
                        return refuse ("A malformed or unknown character reference", in.pos);
                    continue;
                }
                ++in.pos;
            }

            const auto overlong = findOverlongNumber (in.s, start, in.pos, maxXmlDigits);
            if (overlong != in.pos)
                return refuse ("A number too long to be read safely", overlong);
            return juce::Result::ok();
        }

        juce::Result skipXmlDeclaration (Scan& in)
        {
            if (! in.at ("<?xml") || ! (isSpace (in.peek (5)) || in.peek (5) == '?'))
                return juce::Result::ok();

            for (auto p = in.pos + 5; p + 1 < in.size; ++p)
            {
                if (in.s[p] == '?' && in.s[p + 1] == '>')
                {
                    in.pos = p + 2;
                    return juce::Result::ok();
                }
                if (in.s[p] == '<' || in.s[p] == '>')
                    break;
            }
            return refuse ("A malformed XML declaration", in.pos);
        }

        // The attributes of an opening tag and its end. Sets selfClosing for "/>".
        juce::Result readAttributes (Scan& in, bool& selfClosing)
        {
            for (;;)
            {
                const auto spaced = skipSpace (in);
                if (in.at ("/>"))
                {
                    in.pos += 2;
                    selfClosing = true;
                    return juce::Result::ok();
                }
                if (in.peek() == '>')
                {
                    ++in.pos;
                    selfClosing = false;
                    return juce::Result::ok();
                }

                const auto attributeStart = in.pos;
                if (! spaced || readName (in) == 0)
                    return refuse ("A malformed tag", attributeStart);

                skipSpace (in);
                if (in.peek() != '=')
                    return refuse ("An attribute without a value", attributeStart);
                ++in.pos;
                skipSpace (in);
                if (in.peek() != '"')
                    return refuse ("An attribute value not in double quotes", in.pos);
                ++in.pos;

                if (auto value = readCharacterData (in, '"'); value.failed())
                    return value;
                if (in.atEnd())
                    return refuse ("An unfinished attribute value", attributeStart);
                ++in.pos;
            }
        }

        juce::Result checkXml (const char* text, std::size_t size)
        {
            Scan in { text, size };
            if (auto declaration = skipXmlDeclaration (in); declaration.failed())
                return declaration;

            // Names of the open elements, as offset and length into the text.
            std::array<std::pair<std::size_t, std::size_t>, maxUntrustedNesting> open {};
            int depth = 0;
            bool rootSeen = false;

            for (;;)
            {
                if (depth == 0)
                {
                    skipSpace (in);
                    if (rootSeen)
                        return in.atEnd() ? juce::Result::ok() : refuse ("Text after the root element", in.pos);
                    if (in.peek() != '<')
                        return refuse ("The XML does not start with an element", in.pos);
                }
                else
                {
                    if (auto content = readCharacterData (in, '<'); content.failed())
                        return content;
                    if (in.atEnd())
                        return refuse ("The XML ends inside an element", in.pos);
                }

                const auto tagStart = in.pos;
                if (in.peek (1) == '!' || in.peek (1) == '?')
                    return refuse ("Comments, CDATA, DOCTYPE and processing instructions are not accepted", tagStart);

                if (in.peek (1) == '/')
                {
                    in.pos += 2;
                    const auto nameStart = in.pos;
                    const auto length = readName (in);
                    skipSpace (in);
                    if (depth == 0 || length == 0 || in.peek() != '>')
                        return refuse ("A malformed closing tag", tagStart);

                    const auto [openStart, openLength] = open[(std::size_t) depth - 1];
                    if (openLength != length || std::memcmp (text + openStart, text + nameStart, length) != 0)
                        return refuse ("A closing tag that does not match its element", tagStart);

                    ++in.pos;
                    --depth;
                    continue;
                }

                ++in.pos;
                const auto nameStart = in.pos;
                const auto length = readName (in);
                if (length == 0)
                    return refuse ("A malformed tag", tagStart);
                if (depth >= maxUntrustedNesting)
                    return refuse ("Elements nested deeper than " + juce::String (maxUntrustedNesting) + " levels", tagStart);

                bool selfClosing = false;
                if (auto attributes = readAttributes (in, selfClosing); attributes.failed())
                    return attributes;

                rootSeen = true;
                if (! selfClosing)
                    open[(std::size_t) depth++] = { nameStart, length };
            }
        }

        juce::Result readJsonString (Scan& in)
        {
            const auto start = in.pos++;
            while (! in.atEnd())
            {
                const auto c = in.s[in.pos++];
                if (c == '"')
                    return juce::Result::ok();
                if (c != '\\')
                    continue;

                const auto escaped = in.peek();
                if (escaped == 'u')
                {
                    for (std::size_t k = 1; k <= 4; ++k)
                        if (hexDigitValue (in.peek (k)) < 0)
                            return refuse ("A malformed \\u escape", in.pos - 1);
                    in.pos += 5;
                }
                else if (escaped != 0 && std::strchr ("\"\\/bfnrt", escaped) != nullptr)
                {
                    ++in.pos;
                }
                else
                {
                    return refuse ("An unknown escape in a string", in.pos - 1);
                }
            }
            return refuse ("An unfinished string", start);
        }

        juce::Result readJsonNumber (Scan& in)
        {
            // JUCE's reader takes a minus sign and whatever follows it as a number, even a
            // quoted run of digits after a space, and adds digits into an int: a minus sign must
            // stand right before the digits, as JSON has it.
            const auto start = in.pos;
            if (in.peek() == '-')
            {
                ++in.pos;
                if (in.atEnd() || ! isDigit (in.peek()))
                    return refuse ("A minus sign without digits right after it", start);
            }

            while (! in.atEnd() && isNumberChar (in.peek()))
                ++in.pos;

            const auto overlong = findOverlongNumber (in.s, start, in.pos, maxJsonDigits);
            if (overlong != in.pos || in.pos - start > maxNumberLength)
                return refuse ("A number too long to be read safely", overlong != in.pos ? overlong : start);
            return juce::Result::ok();
        }

        juce::Result readJsonWord (Scan& in)
        {
            const auto start = in.pos;
            while (! in.atEnd() && isLetter (in.peek()))
                ++in.pos;

            const std::string_view word (in.s + start, in.pos - start);
            if (word == "true" || word == "false" || word == "null")
                return juce::Result::ok();
            return refuse ("An unknown word in JSON", start);
        }

        juce::Result checkJson (const char* text, std::size_t size)
        {
            Scan in { text, size };
            int depth = 0;

            while (! in.atEnd())
            {
                const auto c = in.peek();
                juce::Result token = juce::Result::ok();

                if (isSpace (c) || c == ',' || c == ':')
                {
                    ++in.pos;
                }
                else if (c == '[' || c == '{')
                {
                    if (++depth > maxUntrustedNesting)
                        return refuse ("Arrays and objects nested deeper than " + juce::String (maxUntrustedNesting) + " levels", in.pos);
                    ++in.pos;
                }
                else if (c == ']' || c == '}')
                {
                    if (--depth < 0)
                        return refuse ("A closing bracket without an opening one", in.pos);
                    ++in.pos;
                }
                else if (c == '"')
                {
                    token = readJsonString (in);
                }
                else if (c == '-' || isDigit (c))
                {
                    token = readJsonNumber (in);
                }
                else if (isLetter (c))
                {
                    token = readJsonWord (in);
                }
                else if (c == '\'')
                {
                    return refuse ("A string in single quotes", in.pos);
                }
                else
                {
                    return refuse ("A character JSON does not allow here", in.pos);
                }

                if (token.failed())
                    return token;
            }

            return depth == 0 ? juce::Result::ok() : refuse ("An unclosed array or object", in.pos);
        }

        // A byte order mark some editors add is not part of the text.
        std::pair<const char*, std::size_t> withoutByteOrderMark (const void* data, std::size_t size)
        {
            const auto* bytes = static_cast<const char*> (data);
            if (size >= utf8ByteOrderMark.size() && std::memcmp (bytes, utf8ByteOrderMark.data(), utf8ByteOrderMark.size()) == 0)
                return { bytes + utf8ByteOrderMark.size(), size - utf8ByteOrderMark.size() };
            return { bytes, size };
        }
    }

    juce::Result checkUntrustedText (const void* data, std::size_t size, UntrustedFormat format, std::size_t maxBytes)
    {
        if (size > maxBytes || size > (std::size_t) std::numeric_limits<int>::max())
            return juce::Result::fail ("The text is larger than " + juce::String ((juce::int64) maxBytes) + " bytes.");
        if (data == nullptr && size > 0)
            return juce::Result::fail ("There is no text.");

        const auto [text, length] = withoutByteOrderMark (data, size);
        const auto invalid = firstInvalidUtf8 (reinterpret_cast<const unsigned char*> (text), length);
        if (invalid != length)
            return refuse ("The text is not valid UTF-8", invalid);

        return format == UntrustedFormat::xml ? checkXml (text, length) : checkJson (text, length);
    }

    juce::Result decodeUntrustedText (const void* data, std::size_t size, UntrustedFormat format,
                                      juce::String& text, std::size_t maxBytes)
    {
        text = {};
        auto checked = checkUntrustedText (data, size, format, maxBytes);
        if (checked.wasOk())
        {
            const auto [bytes, length] = withoutByteOrderMark (data, size);
            text = juce::String::fromUTF8 (bytes, (int) length);
        }
        return checked;
    }

    juce::Result readUntrustedFile (const juce::File& file, UntrustedFormat format, juce::String& text,
                                    std::size_t maxBytes)
    {
        text = {};
        if (file.getSize() > (juce::int64) maxBytes)
            return juce::Result::fail (file.getFullPathName() + " is larger than "
                                       + juce::String ((juce::int64) maxBytes) + " bytes.");

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return juce::Result::fail ("Could not read " + file.getFullPathName() + ".");

        auto decoded = decodeUntrustedText (bytes.getData(), bytes.getSize(), format, text, maxBytes);
        if (decoded.failed())
            return juce::Result::fail (file.getFullPathName() + ": " + decoded.getErrorMessage());
        return decoded;
    }
}
