#include "presets/PresetJson.h"

#include "model/FloatCompare.h"
#include "state/UntrustedText.h"

#include <cmath>
#include <cstdio>

namespace zintolo
{
    namespace
    {
        // Characters beyond ASCII are written as they are (the file is UTF-8): JUCE's own
        // escaping splits characters beyond 16 bits into two \u escapes that its parser reads
        // back as two broken characters, so such a preset name would come back garbled. Control
        // characters use the escapes every JSON reader knows.
        void writeString (juce::MemoryOutputStream& out, const juce::String& text)
        {
            out << '"';
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                switch (c)
                {
                    case '"':   out << "\\\""; break;
                    case '\\':  out << "\\\\"; break;
                    case '\n':  out << "\\n"; break;
                    case '\r':  out << "\\r"; break;
                    case '\t':  out << "\\t"; break;
                    case '\b':  out << "\\b"; break;
                    case '\f':  out << "\\f"; break;
                    default:
                        if (c < 0x20)
                        {
                            out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                        }
                        else if (c < 0x80)
                        {
                            out.writeByte ((char) c);
                        }
                        else
                        {
                            char utf8[8] = {};
                            juce::CharPointer_UTF8 (utf8).write (c);
                            out.write (utf8, juce::CharPointer_UTF8::getBytesRequiredFor (c));
                        }
                        break;
                }
            }
            out << '"';
        }

        void writeIndent (juce::MemoryOutputStream& out, int level)
        {
            for (int i = 0; i < level; ++i)
                out << "  ";
        }

        void writeValue (juce::MemoryOutputStream& out, const juce::var& v, int level);

        void writeArray (juce::MemoryOutputStream& out, const juce::Array<juce::var>& items, int level)
        {
            if (items.isEmpty())
            {
                out << "[]";
                return;
            }

            out << "[\n";
            for (int i = 0; i < items.size(); ++i)
            {
                writeIndent (out, level + 1);
                writeValue (out, items.getReference (i), level + 1);
                out << (i + 1 < items.size() ? ",\n" : "\n");
            }
            writeIndent (out, level);
            out << "]";
        }

        void writeObject (juce::MemoryOutputStream& out, const juce::NamedValueSet& members, int level)
        {
            if (members.isEmpty())
            {
                out << "{}";
                return;
            }

            out << "{\n";
            for (int i = 0; i < members.size(); ++i)
            {
                writeIndent (out, level + 1);
                writeString (out, members.getName (i).toString());
                out << ": ";
                writeValue (out, *members.getVarPointerAt (i), level + 1);
                out << (i + 1 < members.size() ? ",\n" : "\n");
            }
            writeIndent (out, level);
            out << "}";
        }

        void writeValue (juce::MemoryOutputStream& out, const juce::var& v, int level)
        {
            if (v.isString())               writeString (out, v.toString());
            else if (v.isBool())            out << ((bool) v ? "true" : "false");
            else if (v.isInt() || v.isInt64()) out << juce::String ((juce::int64) v);
            else if (v.isDouble())          out << formatJsonNumber ((double) v);
            else if (auto* a = v.getArray()) writeArray (out, *a, level);
            else if (auto* o = v.getDynamicObject()) writeObject (out, o->getProperties(), level);
            else                            out << "null";
        }
    }

    bool parsePresetJson (const juce::String& text, juce::var& result)
    {
        result = juce::var();
        if (checkUntrustedText (text.toRawUTF8(), text.getNumBytesAsUTF8(), UntrustedFormat::json, maxPresetLibraryBytes).failed())
            return false;

        return juce::JSON::parse (text, result).wasOk();
    }

    juce::String formatJsonNumber (double value)
    {
        if (! std::isfinite (value))
            return "null";

        // A whole number is written with ".0"; only an exact whole number qualifies.
        if (exactlyEqual (value, std::floor (value)) && std::abs (value) < 1.0e15)
            return juce::String (value, 1);

        if (std::abs (value) >= 1.0e15 || std::abs (value) < 1.0e-15)
        {
            char buffer[40];
            std::snprintf (buffer, sizeof (buffer), "%.15e", value);
            return buffer;
        }

        auto text = juce::String (value, 15);
        text = text.trimCharactersAtEnd ("0");
        if (text.endsWithChar ('.'))
            text << '0';
        return text;
    }

    juce::String formatPresetJson (const juce::var& value)
    {
        juce::MemoryOutputStream out;
        writeValue (out, value, 0);
        out << "\n";
        return out.toString();
    }
}
