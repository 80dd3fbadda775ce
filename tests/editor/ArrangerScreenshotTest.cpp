#include "editor/ArrangerTabFixture.h"
#include "editor/Theme.h"

#include <cstdlib>

using zintolo::testing::ArrangerTabFixture;
using namespace zintolo;

namespace
{
    // Pictures of the Arranger tab for looking at by eye: a 6-bar arrangement on its second
    // page, with the arranger on and off, in both themes. Written only when
    // ZINTOLO_SCREENSHOT_DIR names a folder.
    class ArrangerScreenshots : public ArrangerTabFixture
    {
    protected:
        juce::Image shoot (bool dark, bool arrangerOn)
        {
            setParam (ids::theme, dark ? 1.0f : 0.0f);
            currentTheme = dark ? &darkTheme : &lightTheme;
            editor->applyTheme();
            setParam (ids::arpArrangerEnabled, arrangerOn ? 1.0f : 0.0f);
            roll->getPageBox().setSelectedId (2, juce::sendNotificationSync);
            runMessageLoop (250);   // the processor renders the preview on its timer
            roll->tick();
            return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        }
    };
}

TEST_F (ArrangerScreenshots, SixBarsOnPageTwoInBothThemesWithTheArrangerOnAndOff)
{
    const auto* dir = std::getenv ("ZINTOLO_SCREENSHOT_DIR");
    if (dir == nullptr)
        GTEST_SKIP() << "set ZINTOLO_SCREENSHOT_DIR to write the pictures";

    setBars (6);
    setParam (ids::arpChordType, 9.0f);
    setParam (ids::arpOctaves, 4.0f);
    placeMarker (1, 16);
    placeMarker (2, 64);
    placeMarker (3, 72);
    MarkerAction transpose;
    transpose.kind = ActionKind::transpose;
    transpose.transposeUnit = 0;
    transpose.transposeAmount = 5;
    store.markers[3].actions.push_back (transpose);
    store.markers[2].actions[0].sceneTarget = 16;
    store.markers[2].actions[0].transposeAmount = 3;
    markersEdited();
    roll->getPageBox().setSelectedId (2, juce::sendNotificationSync);

    const auto folder = juce::File (juce::String::fromUTF8 (dir));
    folder.createDirectory();
    for (const auto dark : { true, false })
        for (const auto on : { true, false })
        {
            const auto image = shoot (dark, on);
            const auto file = folder.getChildFile (juce::String ("arranger-") + (dark ? "dark" : "light")
                                                   + (on ? "-on" : "-off") + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat png;
            ASSERT_TRUE (png.writeImageToStream (image, out));
        }
}
