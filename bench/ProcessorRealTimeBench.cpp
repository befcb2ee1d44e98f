// The whole processor at host pace: 32-sample blocks at 44.1 kHz (0.726 ms each) issued in real
// time on an audio thread for 30 s, while a second thread saves the host state every 20 ms and a
// headless editor exchange runs every 1 ms, with host automation of every parameter now and then.
// Reported (counters): the longest block, the blocks over their real-time budget, the longest
// time a block waited for a message-side hold, the longest hold, and the longest state copy a
// block made for a save. The wall time is the 30 s of pacing and says nothing by itself.

#include "processor/CommandExchange.h"
#include "processor/ZelmAudioProcessor.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 44100.0;
constexpr int blockSize = 32;

void BM_ProcessorAtHostPace (benchmark::State& state)
{
    const bool saves = state.range (0) != 0;
    const bool exchange = state.range (1) != 0;
    const int seconds = static_cast<int> (state.range (2));

    for (auto _ : state)
    {
        TempHome home;
        ZelmAudioProcessor processor;
        processor.prepareToPlay (rate, blockSize);

        const auto budget = std::chrono::duration<double> (blockSize / rate);
        const int blocks = static_cast<int> (seconds * rate / blockSize);
        std::atomic<bool> done{false};
        double longestBlock = 0.0;
        bool realTime = false;
        int overBudget = 0;

        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                std::minstd_rand noise (3);
                std::uniform_real_distribution<float> value (0.0f, 1.0f);
                // As a host runs its audio thread, where the system allows it.
                sched_param priority{};
                priority.sched_priority = 70;
                realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority) == 0;

                const auto start = Clock::now();
                for (int n = 0; n < blocks; ++n)
                {
                    std::this_thread::sleep_until (
                        start + std::chrono::duration_cast<Clock::duration> (budget * n));
                    if (n % 64 == 0)
                        for (const auto& entry : processor.getHostParameters())
                            if (entry != nullptr && entry->parameter() != nullptr)
                                entry->parameter()->setValue (value (noise));
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (ch, i, value (noise) * 2.0f - 1.0f);

                    const auto t0 = Clock::now();
                    processor.processBlock (buffer, midi);
                    const std::chrono::duration<double> took = Clock::now() - t0;
                    longestBlock = std::max (longestBlock, took.count());
                    overBudget += took > budget ? 1 : 0;
                }
                done = true;
            });

        std::thread saver (
            [&]
            {
                while (saves && ! done.load())
                {
                    juce::MemoryBlock block;
                    processor.getStateInformation (block);
                    benchmark::DoNotOptimize (block.getData());
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));
                }
            });

        {
            std::unique_ptr<CommandExchange> editor;
            if (exchange)
                editor = std::make_unique<CommandExchange> (processor);
            while (! done.load())
            {
                if (editor != nullptr)
                    editor->exchangeCommands ([] (CommandRecord& r) { r.active = false; });
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            if (editor != nullptr)
                editor->flushCommands ({});
        }
        audio.join();
        saver.join();

        state.counters["blocks"] = blocks;
        state.counters["fifo_priority"] = realTime ? 1 : 0;
        state.counters["budget_us"] = budget.count() * 1.0e6;
        state.counters["longest_block_us"] = longestBlock * 1.0e6;
        state.counters["blocks_over_budget"] = overBudget;
        state.counters["longest_block_wait_us"] = processor.getLongestBlockWaitMicros();
        state.counters["longest_hold_us"] = processor.getLongestHoldMicros();
        state.counters["longest_state_copy_us"] = processor.getLongestStateCopyMicros();
        state.counters["pool_misses"] = static_cast<double> (processor.getPoolMisses());
    }
}
} // namespace

// Arguments: state saves every 20 ms, editor exchange every 1 ms, seconds of audio.
BENCHMARK (BM_ProcessorAtHostPace)
    ->Args ({0, 0, 30})
    ->Args ({1, 0, 30})
    ->Args ({0, 1, 30})
    ->Args ({1, 1, 30})
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();
