#include "EditorTestFixture.h"
#include "base/DataFolders.h"
#include "gui/DialogLayer.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/EditorHeightFile.h"
#include "gui/editor/EditorSizing.h"
#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"
#include "processor/RackNode.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "support/Environment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace editor_test
{
namespace
{
struct Deaths
{
    explicit Deaths (int& counter) : count (counter) {}
    ~Deaths() { ++count; }
    int& count;
};

class EditorFixture : public EditorOnProcessor
{
protected:
    /** Takes the shape editor's tool panel away: then nothing on the editor side takes the
        processor's 502 records ("shape changed"), and they wait in the incoming list. */
    void leaveShapeChangesUnclaimed()
    {
        editor->getMainPanel()->getShapeEditor()->toolPanel.reset();
    }
};

constexpr int32_t unclaimedCode = CommandCode::shapeChanged;

TEST_F (EditorFixture, BuiltInStructureSizesTheWindow)
{
    const auto b = ZelmAudioProcessorEditor::smallestUserArea();
    const auto expected = EditorSizing::initialLayout (b.getHeight(), b.getWidth(),
                                                       processor->getEngine()->aspectRatio, -1);
    EXPECT_EQ (editor->getWidth(), expected.width);
    EXPECT_EQ (editor->getHeight(), expected.height);
    EXPECT_EQ (editor->getMainPanel()->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getBoundsConstrainer().getMinimumHeight(), 200);
}

TEST_F (EditorFixture, HeightReportsGoToTheProcessorAndTheFileOnlyInRange)
{
    const auto folder = getPreferencesFolder();
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), editor->getHeight());
    // The height the editor opened at is none the user chose: the file is left as it was.
    EXPECT_FALSE (EditorHeightFile::location (folder).exists());

    editor->setSize (editor->getWidth(), 300);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), 300);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "300");

    editor->setSize (editor->getWidth(), 1200);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), 1200);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "300");

    // A size below the smallest, which a host's window passes through as it embeds the editor,
    // is no height of the user's: neither reported nor remembered.
    editor->setSize (1, 1);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), 1200);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "300");

    // The next editor takes the remembered height.
    editor.reset();
    openEditor();
    // Limited by the tallest display the desktop reports, and by the widest (none known under
    // a busy virtual display: then the minimum holds).
    EXPECT_EQ (editor->getHeight(), EditorSizing::fitHostHeight (
                                        1200, editor->getBoundsConstrainer().getFixedAspectRatio(),
                                        ZelmAudioProcessorEditor::tallestUserAreaHeight(),
                                        ZelmAudioProcessorEditor::widestUserAreaWidth()));
}

TEST_F (EditorFixture, HostStateHeightIsLimited)
{
    editor.reset();
    const int tallest = ZelmAudioProcessorEditor::tallestUserAreaHeight();
    const int widest = ZelmAudioProcessorEditor::widestUserAreaWidth();
    for (const int guih : {1, 250, 100000})
    {
        restoreEditorState ("Restored", guih);
        openEditor();
        const int minWidth = editor->getBoundsConstrainer().getMinimumWidth();
        // 250 x 3.87 fits any real display; 100000 fits none: the window then takes the
        // display's height or width, whichever it reaches first.
        if (guih <= 250)
            EXPECT_EQ (editor->getHeight(), juce::jlimit (200, juce::jmax (200, tallest), guih))
                << guih;
        EXPECT_GE (editor->getHeight(), 200) << guih;
        EXPECT_LE (editor->getHeight(), juce::jmax (200, tallest)) << guih;
        EXPECT_LE (editor->getWidth(), juce::jmax (minWidth, widest)) << guih;
        EXPECT_GT (editor->getWidth(), 0);
        editor.reset();
    }
}

TEST_F (EditorFixture, RunningNeedsABlockWithinASecond)
{
    clock.advance (5);
    processor->lastBlockTime = clock.now() - 1000;
    EXPECT_TRUE (editor->exchangeCommands());
    processor->lastBlockTime = clock.now() - 1001;
    EXPECT_FALSE (editor->exchangeCommands());
    EXPECT_TRUE (editor->didLastExchangeRun());

    processor->lastBlockTime = clock.now();
    processor->isClosing = true;
    EXPECT_FALSE (editor->exchangeCommands());
    EXPECT_FALSE (editor->didLastExchangeRun());
    processor->isClosing = false;
}

TEST_F (EditorFixture, ABlockThatBeganDuringTheExchangeCountsAsRunning)
{
    // The exchange may wait for a gap between blocks; a block that begins meanwhile is later
    // than the time the tick took, which is no pause.
    clock.advance (5);
    processor->lastBlockTime = clock.now() + 3;
    EXPECT_TRUE (editor->exchangeCommands());
}

TEST_F (EditorFixture, RestoredHostStateHeightIsKeptForTheNextSave)
{
    editor.reset();
    restoreEditorState ("Restored", 300);
    openEditor();
    tick();
    tick();
    processor->processBlock (buffer, midi);
    // The window took the restored height, so it reports no new one: the processor keeps the
    // height itself, and the next state saves it.
    ASSERT_EQ (editor->getHeight(), EditorSizing::limitHostHeight (
                                        300, ZelmAudioProcessorEditor::tallestUserAreaHeight()));
    EXPECT_EQ (processor->getEditorHeight(), editor->getHeight());

    // A host that holds the window at 1 x 1 for a moment while it embeds it (Ardour's VST3
    // window) gives it no size of the user's: the restored state stays, and so does the file.
    const auto opened = editor->getBounds();
    const auto heightFile = EditorHeightFile::location (getPreferencesFolder());
    const bool hadFile = heightFile.existsAsFile();
    const auto fileBefore = heightFile.loadFileAsString();
    editor->setSize (1, 1);
    tick();
    tick();
    editor->setBounds (opened);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEngine()->getRestoredEditorState().getHeight(), 300);
    EXPECT_EQ (processor->getEditorHeight(), opened.getHeight());
    EXPECT_EQ (heightFile.existsAsFile(), hadFile);
    EXPECT_EQ (heightFile.loadFileAsString(), fileBefore);

    // The user's own size ends the restored height; the restored name stays.
    editor->setSize (editor->getWidth(), opened.getHeight() + 20);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEngine()->getRestoredEditorState().getHeight(), 0);
    EXPECT_EQ (processor->getEngine()->getRestoredEditorState().getName(), "Restored");
    EXPECT_EQ (processor->getEditorHeight(), opened.getHeight() + 20);
}
TEST_F (EditorFixture, ASizeTheHostGivesAsTheEditorIsFirstShownIsAskedBackAndNotTheUsers)
{
    // A host may give the window a size of its own as it embeds the editor: Ardour's VST3 window
    // takes its own bar from the height the view asked for, and when its window manager is slow
    // it passes the view through 1 x 1 and that size again after the editor has asked for its
    // own. For a second after it first sees such a size the editor asks for its own back, three
    // times at most; no size of that time is reported or remembered, whether the host follows
    // or keeps its size, or gives its size more often than the editor asks and then follows the
    // last request (as Ardour does when it lays its window out again and again). The sizes after
    // it are the user's.
    enum class Host
    {
        follows,
        keepsItsSize,
        givesItsSizeAgain,
        followsAfterTheRequestsRanOut
    };
    const auto heightFile = EditorHeightFile::location (getPreferencesFolder());
    for (const auto host : {Host::follows, Host::keepsItsSize, Host::givesItsSizeAgain,
                            Host::followsAfterTheRequestsRanOut})
    {
        SCOPED_TRACE ((int)host);
        editor.reset();
        heightFile.deleteFile();
        restoreEditorState ("Restored", 300);
        openEditor();
        const auto own = editor->getLocalBounds();
        ASSERT_EQ (own.getHeight(), 300);
        editor->addToDesktop (0);
        editor->setVisible (true);
        const auto hostsSize = [&] { editor->setSize (own.getWidth(), own.getHeight() - 34); };
        hostsSize();
        tick();
        EXPECT_EQ (editor->getLocalBounds(), own);
        for (int step = 0; step < 5; ++step)
        {
            if (host == Host::keepsItsSize || (host == Host::givesItsSizeAgain && step == 2) ||
                (host == Host::followsAfterTheRequestsRanOut && step < 3))
            {
                editor->setSize (1, 1);
                tick();
                hostsSize();
            }
            if (host == Host::followsAfterTheRequestsRanOut && step == 3)
                editor->setSize (own.getWidth(), own.getHeight());
            tick (20);
        }
        tick (1000);
        tick();
        processor->processBlock (buffer, midi);
        if (host == Host::keepsItsSize)
            EXPECT_EQ (editor->getHeight(), own.getHeight() - 34);
        else
            EXPECT_EQ (editor->getLocalBounds(), own);
        EXPECT_EQ (processor->getEditorHeight(), 300);
        EXPECT_EQ (processor->getEngine()->getRestoredEditorState().getHeight(), 300);
        EXPECT_FALSE (heightFile.exists());

        editor->setSize (own.getWidth(), 350);
        tick();
        tick();
        processor->processBlock (buffer, midi);
        EXPECT_EQ (processor->getEditorHeight(), 350);
        EXPECT_EQ (heightFile.loadFileAsString(), "350");
        EXPECT_EQ (processor->getEngine()->getRestoredEditorState().getName(), "Restored");
    }
}

TEST_F (EditorFixture, AnEditorOpenedAtItsRestoredOrDefaultHeightLeavesTheHeightFileAlone)
{
    // The height file gives a new editor without a height of its own the user's last one, and
    // every instance shares it: an editor opened at its restored or default height writes
    // nothing there, even when the host's answer to its request for its own size comes after a
    // tick that was late (the message thread busy) and so after the second it asks in. Its
    // height still reaches the processor, for the host state.
    enum class Host
    {
        follows,
        keepsItsSize,
        followsAfterASlowTick
    };
    const auto folder = getPreferencesFolder();
    const auto heightFile = EditorHeightFile::location (folder);
    for (const bool fileHeld : {true, false})
        for (const int restored : {445, 0})
            for (const auto host : {Host::follows, Host::keepsItsSize, Host::followsAfterASlowTick})
            {
                SCOPED_TRACE (juce::String (fileHeld ? "file 300" : "no file") + ", restored " +
                              juce::String (restored) + ", host " + juce::String ((int)host));
                editor.reset();
                processor = std::make_unique<ZelmAudioProcessor>();
                processor->prepareToPlay (44100.0, 64);
                processor->lastBlockTime = clock.now();
                heightFile.deleteFile();
                if (fileHeld)
                    EditorHeightFile::save (folder, 300);
                if (restored > 0)
                    restoreEditorState ("Restored", restored);
                openEditor();
                const auto own = editor->getLocalBounds();
                if (restored > 0)
                    ASSERT_EQ (own.getHeight(), restored);
                editor->addToDesktop (0);
                editor->setVisible (true);
                const auto hostsSize = [&]
                { editor->setSize (own.getWidth(), own.getHeight() - 34); };
                hostsSize();
                tick();
                EXPECT_EQ (editor->getLocalBounds(), own);
                hostsSize();
                if (host == Host::followsAfterASlowTick)
                {
                    tick (1500);
                    editor->setSize (own.getWidth(), own.getHeight());
                }
                else if (host == Host::follows)
                {
                    tick (20);
                    EXPECT_EQ (editor->getLocalBounds(), own);
                }
                for (int step = 0; step < 4 && host == Host::keepsItsSize; ++step)
                {
                    tick (20);
                    hostsSize();
                }
                tick (1000);
                tick();
                tick();
                processor->processBlock (buffer, midi);
                EXPECT_EQ (heightFile.exists(), fileHeld);
                if (fileHeld)
                    EXPECT_EQ (heightFile.loadFileAsString(), "300");
                if (host != Host::keepsItsSize)
                {
                    EXPECT_EQ (editor->getLocalBounds(), own);
                    EXPECT_EQ (processor->getEditorHeight(), own.getHeight());
                }
                else if (restored > 0)
                    EXPECT_EQ (processor->getEditorHeight(), restored);

                // The user's own height goes to the file as before.
                editor->setSize (own.getWidth(), 350);
                tick();
                tick();
                processor->processBlock (buffer, midi);
                EXPECT_EQ (processor->getEditorHeight(), 350);
                EXPECT_EQ (heightFile.loadFileAsString(), "350");
            }
}

TEST_F (EditorFixture, AHeightBroughtDownToFitTheScreenIsNotRemembered)
{
    // 1000 rows at the window's ratio are wider than the test display: the window opens lower,
    // but neither the height file nor the processor takes that height. A host's 1000 alike.
    editor.reset();
    const auto folder = getPreferencesFolder();
    EditorHeightFile::save (folder, 1000);
    openEditor();
    if (editor->getHeight() >= 1000)
        GTEST_SKIP() << "the display is wide enough for 1000 rows";
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");
    EXPECT_EQ (processor->getEditorHeight(), 0);

    // A size the user then gives the window is remembered as before.
    editor->setSize (editor->getWidth(), 300);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "300");
    EXPECT_EQ (processor->getEditorHeight(), 300);

    editor.reset();
    EditorHeightFile::save (folder, 1000);
    restoreEditorState ("Restored", 1000);
    openEditor();
    ASSERT_LT (editor->getHeight(), 1000);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), 1000);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");

    // A host that then makes the window taller, from its own size kept on a larger screen, is
    // asked for the height of the width once; the host's height it insists on is its own, and
    // so is the same size coming again late, before the host follows the request: neither is
    // reported nor remembered.
    const int width = editor->getWidth(), fitted = editor->getHeight();
    const double ratio = editor->getBoundsConstrainer().getFixedAspectRatio();
    const int asked = EditorSizing::heightToAskFor (width, fitted + 100, ratio);
    editor->setSize (width, fitted + 100);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (editor->getHeight(), asked);
    EXPECT_EQ (processor->getEditorHeight(), 1000);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");
    editor->setSize (width, fitted + 100);
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (editor->getHeight(), fitted + 100);
    EXPECT_EQ (processor->getEditorHeight(), 1000);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");
    editor->setSize (width, asked); // the request followed at last
    tick();
    tick();
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getEditorHeight(), 1000);
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");

    // Another size from the host is asked back alike.
    editor->setSize (width, fitted + 60);
    tick();
    tick();
    EXPECT_EQ (editor->getHeight(), EditorSizing::heightToAskFor (width, fitted + 60, ratio));
    EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(), "1000");
}

TEST_F (EditorFixture, AVst2HostIsToldTheSizeOfAWidthTheScreenLimitsOnceShown)
{
    // A VST2 host never says how large it made its window, and one acts only on a size other
    // than the last it was given: an editor whose width the screen limits passes through
    // another size and back, once, when it is first shown. Each size it takes is one the
    // wrapper hands the host.
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        int storedHeight;
        bool fitted, told;
    };
    using P = juce::AudioProcessor;
    const Case cases[] = {{P::wrapperType_VST, 1000, true, true},
                          {P::wrapperType_VST3, 1000, true, false},
                          {P::wrapperType_VST, 300, false, false}};

    struct Sizes : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                taken.push_back (c.getBounds().withZeroOrigin());
        }
        std::vector<juce::Rectangle<int>> taken;
    };

    const auto folder = getPreferencesFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.wrapper) + " " + juce::String (c.storedHeight));
        editor.reset();
        P::setTypeOfNextNewPlugin (c.wrapper);
        processor = std::make_unique<ZelmAudioProcessor>();
        P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
        processor->prepareToPlay (44100.0, 64);
        processor->lastBlockTime = clock.now();
        EditorHeightFile::save (folder, c.storedHeight);
        openEditor();
        if (c.fitted && editor->getHeight() >= c.storedHeight)
            GTEST_SKIP() << "the display is wide enough for " << c.storedHeight << " rows";
        if (! c.fitted)
            ASSERT_EQ (editor->getHeight(), c.storedHeight);
        const auto opened = editor->getLocalBounds();

        Sizes sizes;
        editor->addComponentListener (&sizes);
        tick();
        EXPECT_TRUE (sizes.taken.empty()) << "told before it is shown";

        editor->addToDesktop (0);
        editor->setVisible (true);
        tick();
        tick();
        processor->processBlock (buffer, midi);
        editor->removeComponentListener (&sizes);
        if (c.told)
        {
            ASSERT_EQ (sizes.taken.size(), 2u);
            EXPECT_NE (sizes.taken[0], opened);
            EXPECT_EQ (sizes.taken[1], opened);
        }
        else
            EXPECT_TRUE (sizes.taken.empty());
        EXPECT_EQ (editor->getLocalBounds(), opened);
        // The size told is the screen's: neither reported nor remembered.
        EXPECT_EQ (processor->getEditorHeight(), c.fitted ? 0 : c.storedHeight);
        EXPECT_EQ (EditorHeightFile::location (folder).loadFileAsString(),
                   juce::String (c.storedHeight));
    }
}

TEST_F (EditorFixture, OverlongIncomingListDropsTheOldestThreeThousand)
{
    for (const size_t count : {size_t{3100}, size_t{3101}})
    {
        editor.reset();
        openEditor();
        leaveShapeChangesUnclaimed();
        tick(); // the editor's own opening records
        const size_t before = editor->getExchange().getIncoming().size();
        for (size_t i = 0; i < count - before; ++i)
            processor->postCode (unclaimedCode);
        tick();
        EXPECT_EQ (editor->getExchange().getIncoming().size(), count > 3100 ? count - 3000 : count)
            << count;
    }
}

TEST_F (EditorFixture, EveryEditorSideRecordIsFreedOnce)
{
    int consumed = 0, waiting = 0;
    leaveShapeChangesUnclaimed();
    tick();
    processor->postData (0, CommandCode::openCopyShape, -1, -1, -1, -1,
                         CommandData::own (new Deaths (consumed)));
    processor->postData (0, unclaimedCode, -1, -1, -1, -1, CommandData::own (new Deaths (waiting)));
    tick();
    tick();
    EXPECT_EQ (consumed, 1); // handled: the exchange frees it at once
    EXPECT_EQ (waiting, 0);  // still waiting for its panel, held on the editor side
    editor.reset();
    EXPECT_EQ (consumed, 1);
    EXPECT_EQ (waiting, 1);
}

TEST_F (EditorFixture, MainPanelSeesEveryRecordBeforeTheShapeEditor)
{
    tick(); // the opening records

    // A chop answers "shape 1 changed" ahead of the generator copy that rebuilds the previews:
    // the flash must land on the rebuilt preview.
    auto generator = std::make_unique<ShapeGenerator>();
    generator->shapes.clear();
    for (int i = 0; i < 3; ++i)
    {
        auto shape = std::make_unique<Shape>();
        shape->segments.push_back (ShapeSegment{});
        generator->shapes.push_back (std::move (shape));
    }
    generator->rebuildMorphPairs();
    processor->postInt (0, CommandCode::shapeChanged, 1, 2, 3, 4, 1);
    processor->post (0, CommandCode::openGeneratorCopy, false, 1, 2, 3, 4, 0.7f, 0.0f, 0.0f, 0, 48,
                     CommandData::own (generator.release()));
    tick();

    auto* frame = editor->getMainPanel()->getShapeEditor();
    ASSERT_TRUE (frame->isVisible());
    auto* preview = dynamic_cast<ZELM_SHAPE_PREVIEW_CONTAINER*> (frame->toolPanel->getPreview (1));
    ASSERT_NE (preview, nullptr);
    EXPECT_FLOAT_EQ (preview->flashLevel, 1.0f);
}

// The product takes no configuration from the environment: a variable that names a generator
// does not make a new editor ask the processor to open it.
TEST_F (EditorFixture, ANewEditorAsksToOpenNoGeneratorWhateverTheEnvironmentSays)
{
    editor.reset();
    const testenv::ScopedVariable ids ("QUELLAR_OPEN_SHAPE_EDITOR", "0 29 0 0");
    openEditor();
    for (const auto& record : editor->getExchange().getOutgoing().getCommands())
        EXPECT_NE (record->code, CommandCode::openGenerator);
    tick();
    processor->processBlock (buffer, midi);
    tick();
    EXPECT_FALSE (editor->getMainPanel()->getShapeEditor()->isVisible());
}

TEST_F (EditorFixture, DisplayChangePulsesForTwoHundredMilliseconds)
{
    auto* panel = editor->getMainPanel();
    // The tick that sees the new display counts its own time too.
    editor->watchDisplay (12345, 1);
    EXPECT_TRUE (panel->isDisplayChanged());
    editor->watchDisplay (12345, 150);
    EXPECT_TRUE (panel->isDisplayChanged());
    editor->watchDisplay (12345, 49);
    EXPECT_TRUE (panel->isDisplayChanged()); // exactly 200 ms: not yet negative
    editor->watchDisplay (12345, 1);
    EXPECT_FALSE (panel->isDisplayChanged());
    EXPECT_EQ (editor->getDisplayCountdown(), -1);
    editor->watchDisplay (12345, 500);
    EXPECT_FALSE (panel->isDisplayChanged());
}

TEST_F (EditorFixture, PreferenceTogglesReachTheNewEditor)
{
    editor.reset();
    processor->writePreferenceFlag (8, true);
    processor->writePreferenceFlag (9, true);
    openEditor();
    EXPECT_TRUE (editor->getMainPanel()->getPreferenceToggle (8));
    EXPECT_TRUE (editor->getMainPanel()->getViewPreference (9));
    EXPECT_TRUE (dialogs.requests.empty()); // no notice when the editor opens
}
} // namespace
} // namespace editor_test
