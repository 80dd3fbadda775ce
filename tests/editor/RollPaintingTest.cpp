#include "editor/ArrangerTabFixture.h"
#include "editor/EditorFont.h"
#include "editor/Theme.h"
#include "editor/arranger/RollPalette.h"
#include "core/ProcessorHarness.h"

#include <cmath>
#include <vector>

using zintolo::testing::ArrangerTabFixture;
using namespace zintolo;

// What the roll view paints, read back from the pixels of an image it paints into. The roll
// draws no background of its own, so on a transparent image every pixel with any alpha is
// something it drew: a grid line, a label, a note, the playhead or a flag.
namespace
{
    struct NoteSpec
    {
        double start;
        double length;
        int note;
        int bassIndex = -1;
    };

    class RollPaintingTest : public ArrangerTabFixture
    {
    protected:
        test::ManualPlayHead head;

        void SetUp() override
        {
            ArrangerTabFixture::SetUp();
            setParam (ids::root, 1.0f);   // C: a note's row is its pitch class
            head.playing = false;
            processor.setPlayHead (&head);
        }

        void TearDown() override
        {
            processor.setPlayHead (nullptr);
            ArrangerTabFixture::TearDown();
        }

        // Arrangement length, arranger switch and page, with whatever the processor renders
        // for them rendered before the test's own pattern replaces it.
        void arrange (int bars, bool arrangerOn, int page)
        {
            setBars (bars);
            setParam (ids::arpArrangerEnabled, arrangerOn ? 1.0f : 0.0f);
            runMessageLoop (100);
            roll->getPageBox().setSelectedId (page, juce::sendNotificationSync);
            ASSERT_EQ (roll->getGeometry().viewPage, page - 1);
        }

        // A held key and the transport playing at a 16th step (120 BPM at 48 kHz: 6000 samples
        // a step), or stopped there, through the processor as a host would run it.
        void transportAt (int step, bool playing)
        {
            processor.prepareToPlay (48000.0, 512);
            head.playing = playing;
            head.timeInSamples = (juce::int64) step * 6000;
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor.processBlock (audio, midi);
            runMessageLoop (100);   // the message thread renders the loop for the key
            midi.clear();
            processor.processBlock (audio, midi);
            ASSERT_EQ (processor.getCurrentStep(), playing ? step : -1);
        }

        // Replaces the preview the roll shows with a known loop, as the processor's own render
        // would publish it (on the message thread), and lets the roll take it in.
        void showPattern (const std::vector<NoteSpec>& notes, int length)
        {
            auto& buffers = const_cast<PatternBuffers&> (processor.getPreviewPattern());
            auto& pattern = buffers.beginWrite();
            for (const auto& n : notes)
            {
                PatternNote note;
                note.start = n.start;
                note.playLength = n.length;
                note.displayLength = n.length;
                note.note = n.note;
                note.bassIndex = n.bassIndex;
                note.step = (int) std::floor (n.start);
                pattern.notes.push_back (note);
            }
            pattern.length = length;
            buffers.publish();
            roll->tick();
        }

        juce::Image paintRoll() const
        {
            juce::Image image (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
            juce::Graphics g (image);
            roll->paintEntireComponent (g, true);
            return image;
        }

        const juce::Rectangle<int>& grid() const { return roll->getGeometry().grid; }
        double stepWidth() const { return roll->getGeometry().stepWidth(); }
        double rowHeight() const { return grid().getHeight() / 12.0; }
        double columnX (double column) const { return grid().getX() + column * stepWidth(); }
        // The middle of a pitch-class row (0 = the root, at the bottom): no horizontal line.
        int rowCentreY (int row) const { return (int) std::floor (grid().getY() + (11.5 - row) * rowHeight()); }

        // Sum of the alpha of the pixels x0..x1 - 1 of one line, in pixels of full cover.
        static double inkAcross (const juce::Image& image, int y, int x0, int x1)
        {
            double ink = 0.0;
            for (int x = x0; x < x1; ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();
            return ink;
        }

        // Ink in the few pixels a line at x (any thickness up to one pixel) touches.
        static double inkAround (const juce::Image& image, double x, int y)
        {
            const auto centre = (int) std::floor (x);
            return inkAcross (image, y, centre - 1, centre + 2);
        }
    };

    bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

//==============================================================================
// Vertical lines every four steps across the columns shown, the row lines as far as they go.
TEST_F (RollPaintingTest, GridLinesSpanTheColumnsThePageShows)
{
    struct Case { const char* what; int bars; bool arrangerOn; int patternLength; int page; int columns; };
    const Case cases[] {
        { "4 bars, arranger on", 4, true, 16, 1, 64 },
        { "6 bars on page 2: all 64 columns, though 32 steps belong to the arrangement", 6, true, 16, 2, 64 },
        { "arranger off, a 24-step pattern", 4, false, 24, 1, 24 },
        { "arranger off, a 40-step pattern", 4, false, 40, 1, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        arrange (c.bars, c.arrangerOn, c.page);
        showPattern ({}, c.patternLength);
        const auto image = paintRoll();
        const auto y = rowCentreY (5);

        for (int column = 0; column <= rollStepsPerPage; column += 4)
        {
            // Column 0 carries the start marker's stem as well, with or without a grid line.
            if (column == 0)
                continue;
            const auto ink = inkAround (image, columnX (column), y);
            if (column <= c.columns)
                EXPECT_GT (ink, 0.05) << "no line at column " << column;
            else
                EXPECT_EQ (ink, 0.0) << "a line at column " << column;
        }

        // The line between rows 5 and 6 runs to the last column shown and no further.
        const auto rowLineY = (int) std::floor (grid().getY() + 6.0 * rowHeight());
        const auto rowLineInk = [&] (double column) {
            double ink = 0.0;
            for (int dy = -1; dy <= 1; ++dy)
                ink += inkAcross (image, rowLineY + dy, (int) columnX (column), (int) columnX (column) + 3);
            return ink;
        };
        EXPECT_GT (rowLineInk (c.columns - 2.5), 0.05);
        if (c.columns < rollStepsPerPage)
            EXPECT_EQ (rowLineInk (c.columns + 1.5), 0.0);
    }
}

// The ruler names the bars of the page shown, each in its bar's first step; without the
// arranger it stops at the pattern's end. Compared with the numbers drawn on their own in the
// same font, colour and place (the grid's lines cross the ruler only outside the compared area).
TEST_F (RollPaintingTest, BarNumbersNameTheBarsOfThePageShown)
{
    struct Case { const char* what; int bars; bool arrangerOn; int patternLength; int page; std::vector<const char*> numbers; };
    const Case cases[] {
        { "4 bars", 4, true, 16, 1, { "1", "2", "3", "4" } },
        { "6 bars on page 2", 6, true, 16, 2, { "5", "6", "7", "8" } },
        { "16 bars on page 4", 16, true, 16, 4, { "13", "14", "15", "16" } },
        { "arranger off, a 24-step pattern", 4, false, 24, 1, { "1", "2", "", "" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        arrange (c.bars, c.arrangerOn, c.page);
        showPattern ({}, c.patternLength);
        const auto image = paintRoll();

        juce::Image expected (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (expected);
            if (! c.arrangerOn)
                g.beginTransparencyLayer (rollDimmedOpacity);
            g.setFont (editorFont (11.0f));
            g.setColour (currentTheme->text.withAlpha (rollLabelAlpha));
            for (int bar = 0; bar < 4; ++bar)
                g.drawText (c.numbers[(size_t) bar], juce::Rectangle<int> ((int) (16 * bar * stepWidth() + grid().getX()) + 3,
                                                                          grid().getY(), (int) (16 * stepWidth()), 12),
                            juce::Justification::centredLeft, false);
            if (! c.arrangerOn)
                g.endTransparencyLayer();
        }

        // Below the grid's top edge and above the first row line; from 2 pixels into the bar
        // to 2 pixels before its first beat line.
        const auto top = grid().getY() + 1;
        const auto bottom = juce::jmin (grid().getY() + 12, (int) std::floor (grid().getY() + rowHeight() - 0.5));
        for (int bar = 0; bar < 4; ++bar)
        {
            const auto left = (int) columnX (16 * bar) + 2;
            const auto right = (int) columnX (16 * bar + 4) - 2;
            int inked = 0, differing = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                {
                    const auto want = expected.getPixelAt (x, y), got = image.getPixelAt (x, y);
                    inked += want.getAlpha() > 0 ? 1 : 0;
                    differing += std::abs (want.getAlpha() - got.getAlpha()) > 3 ? 1 : 0;
                }
            EXPECT_EQ (inked > 0, *c.numbers[(size_t) bar] != 0) << "bar " << bar;
            EXPECT_EQ (differing, 0) << "bar " << bar << " should read \"" << c.numbers[(size_t) bar] << "\"";
        }
    }
}

// Each note sits on its pitch class's row from its start, in its octave's or bass colour, as
// long as its display length; cut at the grid's right edge, at least 2 pixels wide, and not
// drawn at all past the steps the page holds.
TEST_F (RollPaintingTest, NotesArePlacedSizedAndCutAtTheGridsEdge)
{
    arrange (4, true, 1);
    const std::vector<NoteSpec> notes {
        { 1.0, 1.0, 60 },                  // a one-step note on the root row, octave shade 2
        { 5.5, 0.01, 62 },                 // far shorter than a pixel: drawn 2 wide
        { 9.0, 2.0, 45 },                  // A below: row 9, octave shade 0
        { 13.0, 1.0, 36, 0 },              // the lowest bass note
        { 17.0, 1.0, 50, 1 },              // a further bass note
        { 60.0, 10.0, 64 },                // would run 6 steps past the page's end
    };
    showPattern (notes, 64);
    const auto image = paintRoll();
    const auto gridRight = grid().getRight();
    const auto dark = currentTheme->isDark;

    for (const auto& n : notes)
    {
        SCOPED_TRACE (n.start);
        PatternNote note;
        note.note = n.note;
        note.bassIndex = n.bassIndex;
        const auto colour = rollNoteColour (note, dark);
        const auto row = n.note % 12;
        const auto y = rowCentreY (row);
        const auto x = columnX (n.start) + 1.0;
        const auto width = juce::jmin (juce::jmax (n.length * stepWidth() - 2.0, 2.0), gridRight - x);

        // Its middle is the note's colour, fully covered; the rows above and below hold nothing.
        const auto middle = image.getPixelAt ((int) (x + width * 0.5), y);
        EXPECT_EQ (middle.getAlpha(), 255);
        EXPECT_TRUE (sameColour (middle, colour)) << middle.toDisplayString (false) << " for " << colour.toDisplayString (false);
        EXPECT_EQ (image.getPixelAt ((int) (x + width * 0.5), rowCentreY (row + 1)).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) (x + width * 0.5), rowCentreY (row - 1)).getAlpha(), 0);

        // Its width, where no grid line crosses it.
        if (n.start < 60.0)
            EXPECT_NEAR (inkAcross (image, y, (int) x - 2, (int) (x + width) + 3), width, 0.1);
    }

    EXPECT_NEAR (inkAcross (image, rowCentreY (2), (int) columnX (5.5) - 2, (int) columnX (5.5) + 5), 2.0, 0.1);

    // The long note ends at the grid's last line: past it the scan line is empty.
    const auto cutY = rowCentreY (64 % 12);
    EXPECT_EQ (image.getPixelAt (gridRight - 3, cutY).getAlpha(), 255);
    EXPECT_EQ (inkAcross (image, cutY, gridRight + 1, roll->getWidth()), 0.0);
}

TEST_F (RollPaintingTest, NotesBeyondTheArrangementOnItsLastPageAreNotDrawn)
{
    arrange (6, true, 2);
    showPattern ({ { 70.0, 1.0, 60 }, { 100.0, 1.0, 60 } }, 96);
    const auto image = paintRoll();
    const auto y = rowCentreY (0);

    EXPECT_EQ (image.getPixelAt ((int) columnX (6.5), y).getAlpha(), 255);          // step 70
    EXPECT_EQ (inkAcross (image, y, (int) columnX (36) + 2, (int) columnX (37) - 1), 0.0);   // step 100
}

// Without the arranger the roll shows the scene's own pattern, dimmed: at 85 % opacity rather
// than a faint 35 %, so the notes and their labels still read (the contrast pass of the
// editor's colours raised it). The colours themselves stay.
TEST_F (RollPaintingTest, WithTheArrangerOffTheRollIsDrawnAtEightyFivePercent)
{
    for (const auto dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        currentTheme = dark ? &darkTheme : &lightTheme;
        for (const auto on : { true, false })
        {
            arrange (4, on, 1);
            showPattern ({ { 2.0, 1.0, 67 } }, 16);
            const auto pixel = paintRoll().getPixelAt ((int) columnX (2.5), rowCentreY (7));
            PatternNote note;
            note.note = 67;
            EXPECT_NEAR (pixel.getAlpha(), on ? 255 : 217, 1) << (on ? "on" : "off");
            EXPECT_TRUE (sameColour (pixel, rollNoteColour (note, dark), 3)) << pixel.toDisplayString (false);
        }
    }
    currentTheme = &darkTheme;
}

// The playhead: the step under the play position, a rounded bar of the accent at 35 % reaching
// 3 pixels past the column on either side; only on the page that holds the step, and only
// while the transport plays.
TEST_F (RollPaintingTest, ThePlayheadMarksThePlayingStepOnItsPageOnly)
{
    struct Case { const char* what; int page; bool playing; int column; };
    const Case cases[] {
        { "step 70 on page 2", 2, true, 6 },
        { "step 70 while page 1 is shown", 1, true, -1 },
        { "stopped", 2, false, -1 },
    };

    const auto accent = currentTheme->accent;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        arrange (6, true, c.page);
        transportAt (70, c.playing);
        showPattern ({}, 96);
        const auto image = paintRoll();
        const auto y = rowCentreY (3);

        int lit = 0, first = -1, last = -1;
        for (int x = grid().getX(); x < grid().getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getAlpha() - 89) <= 2 && sameColour (p, accent, 3))
            {
                ++lit;
                first = first < 0 ? x : first;
                last = x;
            }
        }

        if (c.column < 0)
        {
            EXPECT_EQ (lit, 0);
            continue;
        }
        EXPECT_NEAR (first, columnX (c.column) - 3.0, 1.0);
        EXPECT_NEAR (last + 1, columnX (c.column + 1) + 3.0, 1.0);
        EXPECT_GE (lit, (int) stepWidth() + 4);

        // Over the grid's whole height and 3 pixels past it.
        const auto x = (int) columnX (c.column + 0.5);
        EXPECT_TRUE (sameColour (image.getPixelAt (x, grid().getY() - 2), accent, 3));
        EXPECT_TRUE (sameColour (image.getPixelAt (x, grid().getBottom() + 1), accent, 3));
        EXPECT_EQ (image.getPixelAt (x, grid().getBottom() + 4).getAlpha(), 0);
    }
}
