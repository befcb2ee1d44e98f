// The audio thread's side of the processor under the load a host and an editor put on it: no heap
// calls inside processBlock once the first blocks are done, saves that never hold a block off, and
// locks that cannot deadlock however the message-side users meet.

#include "CommandTestSupport.h"

#include "fxchain/FxSlot.h"
#include "mfx/support/AllocationCounter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <thread>

namespace real_time_safety_test
{
namespace
{
using Clock = std::chrono::steady_clock;

/** Runs blocks on its own thread as a host's audio thread does, with a hook before each block
    (host automation arrives there), and counts the heap calls made inside processBlock once the
    first blocks are done.

    With `maxAhead` above 0 it keeps pace with an attached editor's exchange: a block starts only
    while fewer than `maxAhead` blocks are done that the exchange has not yet drained (see
    `drained`). However slow or busy the machine, what the blocks post then never exceeds what
    `maxAhead` blocks post, so the processor's pools never run dry; a real editor keeps up the
    same way, by running more often than blocks come. */
class CountingAudioThread
{
public:
    CountingAudioThread (ZelmAudioProcessor& p, int blockSize, int blocks, int warmUpBlocks,
                         std::function<void (int)> beforeBlock, int maxAhead = 0)
        : processor (p), size (blockSize), total (blocks), warmUp (warmUpBlocks), ahead (maxAhead),
          hook (std::move (beforeBlock))
    {
        worker = std::thread ([this] { run(); });
    }

    ~CountingAudioThread() { join(); }

    void join()
    {
        if (worker.joinable())
            worker.join();
    }

    bool isDone() const { return done.load(); }
    /** Until this is called the thread goes on past its blocks (for at most a minute), so that
        the threads beside it get their turns however coarse the platform's sleeps are (Windows
        rounds short sleeps to its timer ticks). */
    void release() { released = true; }
    long allocations() const { return allocs.load(); }
    long frees() const { return freed.load(); }
    int blocksDone() const { return blocks.load(); }

    /** The exchange has taken, and freed, every record of the first `count` blocks: read
        blocksDone before an exchange and report it here once the exchange has succeeded. */
    void drained (int count) { drainedBlocks = count; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, size);
        juce::MidiBuffer midi;
        std::minstd_rand noise (7);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes (1);
        for (int n = 0;
             n < total || (! released.load() && std::chrono::steady_clock::now() < giveUp); ++n)
        {
            if (ahead > 0)
                while (n - drainedBlocks.load() >= ahead)
                    std::this_thread::sleep_for (std::chrono::microseconds (50));
            if (hook)
                hook (n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (ch, i, (float)(noise() % 2001) / 1000.0f - 1.0f);

            if (n >= warmUp)
            {
                const mfx_test::AllocationCounter counter;
                processor.processBlock (buffer, midi);
                allocs += counter.get_count();
                freed += counter.get_free_count();
            }
            else
            {
                processor.processBlock (buffer, midi);
            }
            ++blocks;
            // A real-time host leaves gaps between blocks.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        done = true;
    }

    ZelmAudioProcessor& processor;
    const int size;
    const int total;
    const int warmUp;
    const int ahead;
    std::function<void (int)> hook;
    std::atomic<long> allocs{0};
    std::atomic<long> freed{0};
    std::atomic<int> blocks{0};
    std::atomic<int> drainedBlocks{0};
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread worker;
};

struct LoadCase
{
    const char* name;
    int blockSize;
    bool automation; // every host parameter moves before every block
    bool exchange;   // a headless editor exchange runs every millisecond
    bool states;     // a second thread saves (and now and then restores) the state
};

class RealTimeLoad : public ProcessorFixture, public testing::WithParamInterface<LoadCase>
{
};
} // namespace

TEST_P (RealTimeLoad, NoHeapCallsInsideBlocksAfterTheFirstOnes)
{
    // Under the sanitizers heap calls cannot be counted; the load still runs (for the thread
    // checks), the counts are not asserted.
    const bool counting = mfx_test::AllocationCounter::is_available();

    const auto& c = GetParam();
    processor.prepareToPlay (44100.0, c.blockSize);

    std::unique_ptr<CommandExchange> exchange;
    if (c.exchange)
        exchange = std::make_unique<CommandExchange> (processor);

    std::mt19937 random (5);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::function<void (int)> automate;
    if (c.automation)
        automate = [&] (int)
        {
            for (const auto& entry : processor.getHostParameters())
                if (entry != nullptr && entry->parameter() != nullptr)
                    entry->parameter()->setValue (value (random));
        };

    // Long enough for every periodic feed (meters every 100 ms, band shapes every 20 ms) to
    // come round many times after the warm-up.
    const int blocks = (c.blockSize <= 64 ? 6000 : 1200) / (counting ? 1 : 4);
    const int warmUp = (c.blockSize <= 64 ? 400 : 80) / (counting ? 1 : 4);
    // An editor that keeps up: under automation a block posts a few dozen records at most (a
    // label text per moved parameter; meters and pictures replace their pending ones), so 16
    // blocks stay far inside the 4096 records and payloads the pools hold. The audio thread
    // waits for the exchange rather than run ahead of it, so a slow or busy machine that stalls
    // the exchange stalls the blocks too, and the count below does not depend on its speed.
    constexpr int blocksAheadOfTheEditor = 16;
    CountingAudioThread audio (processor, c.blockSize, blocks, warmUp, automate,
                               c.exchange ? blocksAheadOfTheEditor : 0);

    std::atomic<bool> stopStates{false};
    std::thread states;
    std::atomic<int> saves{0};
    if (c.states)
        states = std::thread (
            [&]
            {
                juce::MemoryBlock last;
                while (! stopStates.load())
                {
                    juce::MemoryBlock block;
                    processor.getStateInformation (block);
                    if (++saves % 4 == 0 && last.getSize() > 0)
                        processor.setStateInformation (last.getData(), (int)last.getSize());
                    last = block;
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });

    int exchanges = 0;
    while (! audio.isDone())
    {
        if (exchange != nullptr)
        {
            // Every record of the blocks done by now goes with this exchange, and is freed in it
            // (the recorder handles them all).
            const int done = audio.blocksDone();
            if (exchange->exchangeCommands (recorder()))
            {
                ++exchanges;
                audio.drained (done);
            }
            received.clear();
        }
        if ((! c.exchange || exchanges > 100) && (! c.states || saves.load() > 10))
            audio.release();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    audio.join();
    stopStates = true;
    if (states.joinable())
        states.join();
    if (exchange != nullptr)
        exchange->flushCommands (recorder());

    // The pools hold what an editor that keeps up needs: no post ever found them empty, and no
    // block touched the heap.
    EXPECT_EQ (processor.getPoolMisses(), 0);
    if (counting)
    {
        EXPECT_EQ (audio.allocations(), 0) << (blocks - warmUp) << " blocks counted";
        EXPECT_EQ (audio.frees(), 0);
    }
    if (c.exchange)
        EXPECT_GT (exchanges, 100);
    if (c.states)
        EXPECT_GT (saves.load(), 10);
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, RealTimeLoad,
    testing::Values (LoadCase{"SteadyState64", 64, false, false, false},
                     LoadCase{"SteadyState512", 512, false, false, false},
                     LoadCase{"Automation512", 512, true, false, false},
                     LoadCase{"Automation32", 32, true, false, false},
                     LoadCase{"ExchangeAttached64", 64, false, true, false},
                     LoadCase{"AutomationWithExchange64", 64, true, true, false},
                     LoadCase{"StateSavesAndRestores64", 64, true, false, true},
                     LoadCase{"Everything32", 32, true, true, true}),
    [] (const testing::TestParamInfo<LoadCase>& info) { return std::string (info.param.name); });

//==================================================================================================
namespace
{
/** A host's audio thread as JUCE's wrappers run it: the callback lock held around each block,
    no block while processing is suspended. */
class WrapperAudioThread
{
public:
    explicit WrapperAudioThread (ZelmAudioProcessor& p) : processor (p)
    {
        worker = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 32);
                juce::MidiBuffer midi;
                while (! stopping.load())
                {
                    {
                        const juce::ScopedLock callback (processor.getCallbackLock());
                        buffer.clear();
                        if (! processor.isSuspended())
                            processor.processBlock (buffer, midi);
                    }
                    ++blocks;
                    std::this_thread::sleep_for (std::chrono::microseconds (150));
                }
            });
    }

    ~WrapperAudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
    }

    int blocksDone() const { return blocks.load(); }

private:
    ZelmAudioProcessor& processor;
    std::atomic<bool> stopping{false};
    std::atomic<int> blocks{0};
    std::thread worker;
};

/** Waits for a worker; a deadlock cannot be recovered from, so it ends the run loudly. */
void finishOrAbort (std::future<void>& work, const char* what)
{
    if (work.wait_for (std::chrono::seconds (60)) != std::future_status::ready)
    {
        std::fprintf (stderr, "%s did not finish: deadlock\n", what);
        std::abort();
    }
    work.get();
}

juce::AudioProcessorParameter* thresholdParameter (ZelmAudioProcessor& p)
{
    // A band threshold: a float parameter whose control the preset carries.
    for (const auto& entry : p.getHostParameters())
        if (entry != nullptr && ! entry->isChoice && juce::String (entry->name).contains ("Thr"))
            return entry->parameter();
    return nullptr;
}

float normalisedValueOf (ZelmAudioProcessor& p, const juce::String& name)
{
    for (const auto& entry : p.getHostParameters())
        if (entry != nullptr && juce::String (entry->name) == name)
            return entry->parameter()->getValue();
    return -1.0f;
}
} // namespace

class RealTimeThreads : public ProcessorFixture
{
};

TEST_F (RealTimeThreads, EditorFlushesAndStateRestoresOnTwoThreadsNeverDeadlock)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    WrapperAudioThread audio (processor);
    while (audio.blocksDone() < 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // Both sides go on for a while and until blocks have run beside them, however busy the
    // machine is.
    const int blocksBefore = audio.blocksDone();
    const auto until = Clock::now() + std::chrono::milliseconds (1500);
    const auto goOn = [&]
    { return Clock::now() < until || audio.blocksDone() < blocksBefore + 20; };

    auto editors = std::async (std::launch::async,
                               [&]
                               {
                                   while (goOn())
                                   {
                                       CommandExchange exchange (processor);
                                       exchange.getOutgoing().postInt (1, CommandCode::editorHeight,
                                                                       0, 0, 0, 0, 500);
                                       exchange.exchangeCommands ({});
                                       exchange.flushCommands ({});
                                   }
                               });
    auto restores =
        std::async (std::launch::async,
                    [&]
                    {
                        while (goOn())
                        {
                            processor.setStateInformation (state.getData(), (int)state.getSize());
                            juce::MemoryBlock saved;
                            processor.getStateInformation (saved);
                        }
                    });

    finishOrAbort (editors, "the editor thread");
    finishOrAbort (restores, "the state thread");
    audio.stop();

    EXPECT_GE (audio.blocksDone(), blocksBefore + 20);
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (processor.isExchanging.load());
}

TEST_F (RealTimeThreads, SavesWhileBlocksRunNeverHoldABlockOff)
{
    WrapperAudioThread audio (processor);
    while (audio.blocksDone() < 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // Back to back, as an autosave storm would: for a while, and for many saves however slow
    // the machine.
    const auto until = Clock::now() + std::chrono::milliseconds (400);
    int saves = 0;
    juce::MemoryBlock first;
    processor.getStateInformation (first);
    while (Clock::now() < until || saves < 100)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        ASSERT_EQ (block, first); // nothing changes: every copy reads the same
        ++saves;
    }
    audio.stop();

    // No save raised the hand-shake flag: no block ever waited, and nothing was held.
    EXPECT_EQ (processor.getLongestBlockWaitMicros(), 0.0);
    EXPECT_EQ (processor.getLongestHoldMicros(), 0.0);
    EXPECT_GT (processor.getLongestStateCopyMicros(), 0.0);
}

struct PendingValueCase
{
    const char* name;
    bool blocksRanBefore;
};

class PendingHostValues : public ProcessorFixture,
                          public testing::WithParamInterface<PendingValueCase>
{
};

TEST_P (PendingHostValues, ASaveWithoutABlockSinceTheHostSetAValueKeepsIt)
{
    auto* threshold = thresholdParameter (processor);
    ASSERT_NE (threshold, nullptr);
    const auto name = threshold->getName (128);

    if (GetParam().blocksRanBefore)
        for (int i = 0; i < 10; ++i)
            runBlock();

    // 0.37 lies on the parameter's 0.01 % grid; the preset keeps values to 1e-5.
    threshold->setValueNotifyingHost (0.37f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    ZelmAudioProcessor fresh;
    ASSERT_NE (normalisedValueOf (fresh, name), 0.37f);
    fresh.setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_NEAR (normalisedValueOf (fresh, name), 0.37f, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Cases, PendingHostValues,
                          testing::Values (PendingValueCase{"NoBlockYet", false},
                                           PendingValueCase{"AfterBlocks", true}),
                          [] (const testing::TestParamInfo<PendingValueCase>& info)
                          { return std::string (info.param.name); });

//==================================================================================================
namespace
{
/** Every node below `node`, and the node itself, with its slot when it has one. */
void forEachNode (RackNode& node, const std::function<void (RackNode&)>& visit)
{
    visit (node);
    for (auto& child : node.children)
        if (child != nullptr)
            forEachNode (*child, visit);
}

/** Whether every node and slot of the tree posts from `records` (what the processor's pools
    hand out) and counts the processor's attached editors. */
testing::AssertionResult treePostsFromPools (ZelmAudioProcessor& p)
{
    auto* root = p.getEngine();
    if (root == nullptr)
        return testing::AssertionFailure() << "no rack";
    auto* records = root->getRecordPool();
    if (records == nullptr)
        return testing::AssertionFailure() << "the root posts from the heap";
    int nodes = 0;
    int slots = 0;
    std::string faults;
    forEachNode (*root,
                 [&] (RackNode& node)
                 {
                     ++nodes;
                     if (node.getRecordPool() != records || node.pools != root->pools ||
                         node.attachedEditors != root->attachedEditors)
                         faults += " node " + std::to_string (nodes);
                     if (node.slot != nullptr)
                     {
                         ++slots;
                         if (node.slot->getRecordPool() != records)
                             faults += " slot of node " + std::to_string (nodes);
                     }
                 });
    if (slots == 0)
        return testing::AssertionFailure() << "the structure has no module to check";
    if (! faults.empty())
        return testing::AssertionFailure() << "from the heap:" << faults;
    return testing::AssertionSuccess() << nodes << " nodes, " << slots << " slots";
}
} // namespace

TEST_F (RealTimeThreads, EveryNodeAndSlotPostsFromTheProcessorsPools)
{
    EXPECT_TRUE (treePostsFromPools (processor));
}
} // namespace real_time_safety_test
