#pragma once

#include "../EditorTestFixture.h"
#include "gui/DialogLayer.h"
#include "gui/MillisecondClock.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "processor/RackNode.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

/** The view with the GUI commands it posts to its parent recorded, each with the hover text it
    carried. */
class RecordingMainView : public ZELM_OPENGL_FINAL_FX
{
public:
    std::vector<int> guiCommands;
    std::vector<juce::String> hoverTexts;

    int count (int code) const
    {
        return (int)std::count (guiCommands.begin(), guiCommands.end(), code);
    }

protected:
    void sendGuiCommand (int code) override
    {
        guiCommands.push_back (code);
        hoverTexts.push_back (hoverHelpText);
    }
};

/** What a host sees of one parameter: every value and every gesture, in order. */
struct ParameterRecorder : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        char kind; ///< 'v' value, 'b' gesture begins, 'e' gesture ends
        float value;
    };
    std::vector<Event> events;

    void parameterValueChanged (int, float value) override { events.push_back ({'v', value}); }
    void parameterGestureChanged (int, bool starting) override
    {
        events.push_back ({starting ? 'b' : 'e', 0.0f});
    }

    std::vector<float> values() const
    {
        std::vector<float> v;
        for (const auto& e : events)
            if (e.kind == 'v')
                v.push_back (e.value);
        return v;
    }

    /** The gesture marks only, e.g. "be". */
    std::string gestures() const
    {
        std::string s;
        for (const auto& e : events)
            if (e.kind != 'v')
                s += e.kind;
        return s;
    }
};

/** A real processor with the built-in structure, and a main view of 1000 x 400 pixels holding the
    processor's snapshot list and bound to its host parameters. JUCE asks X for the displays:
    without an X display these tests are skipped. */
class MainViewFixture : public testing::Test, protected GuiTestEnvironment
{
protected:
    std::unique_ptr<ZelmAudioProcessor> processor;
    std::unique_ptr<RecordingMainView> view;
    ParameterRecorder recorder;
    juce::AudioProcessorParameter* listened = nullptr;

    static constexpr int W = 1000;
    static constexpr int H = 400;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        processor = std::make_unique<ZelmAudioProcessor>();
        clock.set (100000);
        view = std::make_unique<RecordingMainView>();
        view->setSize (W, H);
    }

    void TearDown() override
    {
        if (listened != nullptr)
            listened->removeListener (&recorder);
        view.reset();
        processor.reset();
    }

    /** The processor's snapshot list, as the exchange hands it over. */
    std::unique_ptr<GuiFeedSnapshotList> snapshotList()
    {
        auto* engine = processor->getEngine();
        engine->discardCommands();
        engine->postSnapshotList();
        CommandList posted;
        engine->collectCommands (posted);
        for (auto& r : posted)
            if (r->code == CommandCode::snapshotList)
                return std::unique_ptr<GuiFeedSnapshotList> (
                    r->typedData.release<GuiFeedSnapshotList>());
        return nullptr;
    }

    void loadBoxes()
    {
        view->setSnapshots (snapshotList());
        view->syncBoundParameters (&processor->getHostParameters());
    }

    GuiFeedSnapshot& box (int index) { return *(*view->boxes)[(size_t)index]; }

    HostParameterEntry* entryOf (int index)
    {
        const int h = box (index).hostParameterIndex;
        const auto& list = processor->getHostParameters();
        return h >= 0 && h < (int)list.size() ? list[(size_t)h].get() : nullptr;
    }

    /** The first box of a kind whose host parameter is of the given sort (float or choice). */
    int findBox (int32_t kind, bool choice)
    {
        for (int i = 0; i < (int)view->boxes->size(); ++i)
            if (box (i).kind == kind)
                if (auto* e = entryOf (i); e != nullptr && e->isChoice == choice)
                    return i;
        return -1;
    }

    void listenTo (int index)
    {
        listened = entryOf (index)->parameter();
        listened->addListener (&recorder);
    }

    /** The centre of box index in view pixels. */
    juce::Point<float> centreOf (int index)
    {
        const auto& b = box (index);
        return {(b.bounds[0] + b.bounds[2] * 0.5f) * W, (b.bounds[1] + b.bounds[3] * 0.5f) * H};
    }

    juce::MouseEvent mouse (juce::Point<float> at, juce::Point<float> down,
                            juce::ModifierKeys mods = {}, int clicks = 1)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, view.get(), view.get(), juce::Time(), down,
                                 juce::Time(), clicks, at != down);
    }

    juce::MouseEvent mouse (juce::Point<float> at) { return mouse (at, at); }

    static void setLabel (GuiFeedSnapshot& b, const char* text)
    {
        std::memset (b.label, 0, sizeof (b.label));
        std::strncpy (b.label, text, sizeof (b.label) - 1);
    }
};
