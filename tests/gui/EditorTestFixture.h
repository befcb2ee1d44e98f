#pragma once

// What the editor's GUI tests run in: a throw-away home, JUCE's GUI, the test clock and a dialog
// layer that records instead of showing; and, on top of it, a processor with the editor open.

#include "gui/DialogLayer.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

struct GuiTestEnvironment
{
    TempHome home; // first: nothing may see the real home
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    RecordingDialogLayer dialogs;
    DialogLayer::ScopedOverride useDialogs{dialogs};
};

/** A processor at 44.1 kHz with the product's editor open, on the test clock. The editor asks
    JUCE for the displays: without an X display these tests are skipped. */
class EditorOnProcessor : public testing::Test, protected GuiTestEnvironment
{
protected:
    std::unique_ptr<ZelmAudioProcessor> processor;
    std::unique_ptr<ZelmAudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer{2, 64};
    juce::MidiBuffer midi;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        processor = std::make_unique<ZelmAudioProcessor>();
        processor->prepareToPlay (44100.0, 64);
        buffer.clear();
        clock.set (100000);
        processor->lastBlockTime = clock.now();
        openEditor();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    void openEditor()
    {
        ZelmAudioProcessor::setEditorFactory (&createZelmEditor);
        editor.reset (static_cast<ZelmAudioProcessorEditor*> (processor->createEditor()));
    }

    /** Restores a host state's editor state ("LP" and "GUIH") as a project's state does, for the
        next editor to open with. */
    void restoreEditorState (const juce::String& name, int height)
    {
        juce::XmlElement data ("Preset_Data");
        data.setAttribute ("LP", name);
        data.setAttribute ("GUIH", height);
        processor->getEngine()->readPresetXml (&data, false);
    }

    /** One editor tick `ms` later on the test clock, with a block just begun. */
    void tick (uint32_t ms = 1)
    {
        clock.advance (ms);
        processor->lastBlockTime = clock.now();
        editor->tick (clock.now());
    }
};
