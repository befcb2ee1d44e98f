// The whole processor's block on the built-in structure, as a host without an editor runs it:
// 48 kHz stereo, tone bursts over a noise floor with every band gating (thresholds at 30 %, as
// `quellar-host bench` sets them), in 64- and 512-sample blocks, with the host parameters still
// or automated (the eight band thresholds move every block). The "realtime" counter is seconds of
// audio per second of processing.

#include "processor/ZelmAudioProcessor.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

const char* const thresholdNames[] = {"SUB Thr", "LOW Thr",      "LOW MID Thr", "MID LOW Thr",
                                      "MID Thr", "MID HIGH Thr", "HIGH Thr",    "HIGHER Thr"};

/** Tone bursts over noise: 300 ms bursts every 600 ms, alternating 220 and 660 Hz at half scale,
    the same in both channels, over noise peaking at about -54 dBFS, different in each; four
    bursts. */
juce::AudioBuffer<float> burstsOverNoise()
{
    const int period = static_cast<int> (0.6 * rate);
    const int burst = period / 2;
    const int fade = static_cast<int> (0.005 * rate);
    const int n = 4 * period;
    juce::AudioBuffer<float> audio (2, n);
    std::mt19937 gen (1234);
    std::uniform_real_distribution<float> noise (-0.002f, 0.002f);
    for (int i = 0; i < n; ++i)
    {
        const int k = i % period;
        const double freq = (i / period) % 2 == 0 ? 220.0 : 660.0;
        const double env =
            k < burst ? std::min (1.0, std::min (k, burst - k) / static_cast<double> (fade)) : 0.0;
        const double tone = 0.5 * env * std::sin (2.0 * M_PI * freq * i / rate);
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, static_cast<float> (tone) + noise (gen));
    }
    return audio;
}

juce::AudioProcessorParameter* findParameter (const ZelmAudioProcessor& processor, const char* name)
{
    for (const auto& entry : processor.getHostParameters())
        if (entry != nullptr && std::strcmp (entry->name, name) == 0)
            return entry->parameter();
    return nullptr;
}

void BM_ProcessorBlock (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    const bool automated = state.range (1) != 0;

    TempHome home;
    ZelmAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);

    std::vector<juce::AudioProcessorParameter*> thresholds;
    for (const char* name : thresholdNames)
        if (auto* p = findParameter (processor, name))
        {
            p->setValue (0.3f);
            thresholds.push_back (p);
        }
    if (thresholds.size() != std::size (thresholdNames))
    {
        state.SkipWithError ("the built-in structure lacks a band threshold");
        return;
    }

    const auto input = burstsOverNoise();
    const int inputLength = input.getNumSamples() / blockSize * blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // One second to settle, outside the measurement.
    for (int i = 0; i < static_cast<int> (rate); i += blockSize)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    int position = 0;
    long blocks = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, position, blockSize);
        position = (position + blockSize) % inputLength;

        if (automated)
        {
            // A slow sweep of every band threshold around its setting, a new value each block.
            const float v = 0.3f + 0.1f * std::sin (0.01f * static_cast<float> (blocks));
            for (auto* p : thresholds)
                p->setValue (v);
        }
        ++blocks;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * blockSize / rate, benchmark::Counter::kIsRate);
}
} // namespace

// Arguments: block size, automation of the band thresholds (1) or none (0).
BENCHMARK (BM_ProcessorBlock)
    ->ArgNames ({"block", "automated"})
    ->Args ({64, 0})
    ->Args ({64, 1})
    ->Args ({512, 0})
    ->Args ({512, 1})
    ->Unit (benchmark::kMicrosecond);
