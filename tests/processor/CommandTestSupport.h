#pragma once

#include "processor/CommandExchange.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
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
