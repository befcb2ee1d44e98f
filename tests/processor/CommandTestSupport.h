#pragma once

#include "processor/CommandExchange.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <vector>

/** Stands in for the shapes and generators records carry; counts how often it is freed. */
struct Probe
{
    explicit Probe (std::atomic<int>& counter) : deaths (counter) {}
    ~Probe() { ++deaths; }
    std::atomic<int>& deaths;
};

/** What the headless editor saw of one record. */
struct Received
{
    int32_t code;
    int32_t intValue;
    int32_t flagInt;
    float float0;
    float float1;
};

/** The preset slots of the built-in structure: every control a preset or a state keeps. */
constexpr int presetSlots = 29;

/** The state chunk `p` hands a host that saves now. */
inline juce::MemoryBlock stateOf (ZelmAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** The value of every preset slot's control of `p`'s rack, in slot order. */
inline std::vector<float> controlValues (ZelmAudioProcessor& p)
{
    std::vector<float> values;
    for (int slot = 0; slot < presetSlots; ++slot)
        if (const auto* g = p.getEngine()->findGeneratorByPresetNumber (slot))
            values.push_back (g->params->SG_GUI_POS_CURRENT_IN);
    return values;
}

/** A host thread that sets a parameter while the rack gives it a value of its own, stood in for by
    a listener of the rack's notification: the first notification sets `value` (unless it is
    negative), and `value` reads negative from then on. */
struct HostSettingDuringNotification : juce::AudioProcessorParameter::Listener
{
    HostSettingDuringNotification (juce::AudioProcessorParameter& p, float v)
        : parameter (p), value (v)
    {
    }
    void parameterValueChanged (int, float) override
    {
        if (value >= 0.0f)
            parameter.setValue (std::exchange (value, -1.0f));
    }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    float value;
};

/** A processor at 44.1 kHz (64-sample slices of 1.45 ms) in a throw-away home folder. */
class ProcessorFixture : public testing::Test
{
protected:
    TempHome home; // first: the processor must never see the real home
    ZelmAudioProcessor processor;
    juce::AudioBuffer<float> buffer{2, 64};
    juce::MidiBuffer midi;
    std::vector<Received> received;

    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 64);
        buffer.clear();
    }

    void runBlock() { processor.processBlock (buffer, midi); }

    /** The dispatcher of the headless editor: notes every record and marks it handled. */
    CommandExchange::Dispatcher recorder()
    {
        return [this] (CommandRecord& r)
        {
            received.push_back ({r.code, r.intValue, r.flagInt, r.float0, r.float1});
            r.active = false;
        };
    }

    size_t countReceived (int32_t code) const
    {
        size_t n = 0;
        for (const auto& r : received)
            n += r.code == code ? 1 : 0;
        return n;
    }

    const Received* lastReceived (int32_t code) const
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
};
