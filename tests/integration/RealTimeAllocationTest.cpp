// The built deliverables under a host's real-time load, as a DAW drives them: blocks on an audio
// thread, automation of every parameter, state saves and restores from another thread, the editor
// open. Once the first blocks are done, no block may touch the heap.

#include "HostKit.h"
#include "ScreenInput.h"
#include "mfx/support/AllocationCounter.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace real_time_allocation_test
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;
/** How long the editor may take to come up or to draw: a bound for a failure only. */
constexpr int patienceMs = 120000;

struct LoadCase
{
    const char* name;
    const char* plugin;
    bool automation; // every parameter moves before every block
    bool states;     // a second thread saves, and now and then restores, the state
    bool editor;     // the editor is open on the message thread
};

std::string nameOf (const testing::TestParamInfo<LoadCase>& info)
{
    return std::string (info.param.name) +
           (juce::String (info.param.plugin).endsWith (".vst3") ? "Vst3" : "Vst2");
}

class RealTimeAllocations : public testing::TestWithParam<LoadCase>
{
protected:
    TempHome home;
};
} // namespace

TEST_P (RealTimeAllocations, NoBlockTouchesTheHeapAfterTheFirstOnes)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "heap calls cannot be counted in this build";
    const auto& c = GetParam();
    if (c.editor && std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor needs a display";

    juce::String error;
    auto plugin = hostkit::loadPlugin (juce::File (c.plugin), rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<screeninput::EditorWatch> watch;
    if (c.editor)
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        watch = std::make_unique<screeninput::EditorWatch> (*editor, [] (int ms)
                                                            { hostkit::pumpMessages (ms); });
        ASSERT_TRUE (watch->waitUntilShown (patienceMs)) << watch->getFailure();
    }

    // The editor takes the processor's records back to its pools on its own timer. A host whose
    // message thread is held up long enough lets the pools run dry, and the processor then falls
    // back to the heap, as it is made to: that is the machine's doing, not the product's. So
    // every so many blocks (well inside what the pools hold) the audio thread lets the editor
    // catch up: it waits, between blocks, until the editor has drawn twice of its own accord,
    // which its timers, the exchange among them, have then all run for.
    constexpr int catchUpEvery = 32;
    std::mutex catchUpLock;
    std::condition_variable catchUpDone;
    bool catchUpWanted = false;
    std::atomic<bool> catchUpFailed{false};
    const auto letTheEditorCatchUp = [&]
    {
        std::unique_lock<std::mutex> lock (catchUpLock);
        catchUpWanted = true;
        catchUpDone.wait (lock, [&] { return ! catchUpWanted; });
    };

    // 3 s of blocks: the periodic feeds (meters every 100 ms, band pictures every 20 ms) come
    // round many times after the 0.5 s of warm-up. With a second thread saving states the blocks
    // go on, counted alike, until it has saved more than ten times among them, however the
    // machine shares its time between the two threads.
    constexpr int warmUp = int (0.5 * rate) / blockSize;
    constexpr int total = int (3.5 * rate) / blockSize;
    constexpr int savesWanted = 11;
    std::atomic<int> saves{0};
    std::atomic<long> counted{0};
    std::atomic<long> allocations{0};
    std::atomic<long> frees{0};
    std::atomic<bool> done{false};
    const auto started = std::chrono::steady_clock::now();
    const auto moreBlocks = [&] (int n)
    {
        if (n < total)
            return true;
        // The time only bounds a run that would otherwise never end.
        return c.states && saves.load() < savesWanted &&
               std::chrono::steady_clock::now() - started < std::chrono::milliseconds (patienceMs);
    };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::minstd_rand noise (3);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            const auto parameters = plugin->getParameters();
            for (int n = 0; moreBlocks (n); ++n)
            {
                if (c.automation)
                    for (auto* p : parameters)
                        p->setValue (value (noise));
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 2.0f * value (noise) - 1.0f);
                if (n < warmUp)
                {
                    plugin->processBlock (buffer, midi);
                }
                else
                {
                    const mfx_test::AllocationCounter counter;
                    plugin->processBlock (buffer, midi);
                    allocations += counter.get_count();
                    frees += counter.get_free_count();
                    ++counted;
                }
                // A real-time host leaves the rest of the block's time to others.
                std::this_thread::sleep_for (std::chrono::microseconds (300));
                if (c.editor && n % catchUpEvery == catchUpEvery - 1)
                    letTheEditorCatchUp();
            }
            done = true;
        });

    std::thread states;
    std::atomic<bool> statesDone{! c.states};
    if (c.states)
        states = std::thread (
            [&]
            {
                juce::MemoryBlock last;
                while (! done.load())
                {
                    juce::MemoryBlock block;
                    plugin->getStateInformation (block);
                    if (++saves % 4 == 0 && last.getSize() > 0)
                        plugin->setStateInformation (last.getData(), (int)last.getSize());
                    last = block;
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
                statesDone = true;
            });

    while (! done.load())
    {
        bool wanted = false;
        {
            const std::lock_guard<std::mutex> lock (catchUpLock);
            wanted = catchUpWanted;
        }
        if (! wanted)
        {
            hostkit::pumpMessages (10);
            continue;
        }
        if (! watch->waitForDrawingOfItsOwn (2, patienceMs))
            catchUpFailed = true;
        {
            const std::lock_guard<std::mutex> lock (catchUpLock);
            catchUpWanted = false;
        }
        catchUpDone.notify_all();
    }
    audio.join();
    EXPECT_FALSE (catchUpFailed.load())
        << (watch != nullptr ? watch->getFailure() : juce::String());
    // JUCE's VST3 hosting takes the message thread's lock for a save: the save the state thread
    // may be in when the blocks end needs this thread to go on handling messages until it is done.
    while (! statesDone.load())
        hostkit::pumpMessages (10);
    if (states.joinable())
        states.join();

    // JUCE 7.0.5's VST3 client copies each input bus's channel mapping (a small vector) by value
    // while it maps the host's buffers, so every VST3 block makes exactly one heap allocation and
    // one free there, before and after our processBlock. Anything of ours would come on top. The
    // VST2 client has no such copy: there the count is zero.
    const long fromTheVst3Client = juce::String (c.plugin).endsWith (".vst3") ? counted.load() : 0L;
    EXPECT_GE (counted.load(), long (total - warmUp));
    EXPECT_EQ (allocations.load(), fromTheVst3Client) << counted.load() << " blocks counted";
    EXPECT_EQ (frees.load(), fromTheVst3Client);
    if (c.states)
        EXPECT_GE (saves.load(), savesWanted);

    if (editor != nullptr)
    {
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, RealTimeAllocations,
    testing::Values (LoadCase{"SteadyState", QUELLAR_VST3_PATH, false, false, false},
                     LoadCase{"SteadyState", QUELLAR_VST2_PATH, false, false, false},
                     LoadCase{"Automation", QUELLAR_VST3_PATH, true, false, false},
                     LoadCase{"Automation", QUELLAR_VST2_PATH, true, false, false},
                     LoadCase{"StateSavesAndRestores", QUELLAR_VST3_PATH, false, true, false},
                     LoadCase{"StateSavesAndRestores", QUELLAR_VST2_PATH, false, true, false},
                     LoadCase{"EditorOpen", QUELLAR_VST3_PATH, true, false, true},
                     LoadCase{"EditorOpen", QUELLAR_VST2_PATH, true, false, true}),
    nameOf);
} // namespace real_time_allocation_test
