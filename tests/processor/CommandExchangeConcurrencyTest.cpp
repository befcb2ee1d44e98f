#include "CommandTestSupport.h"

#include <thread>

namespace command_exchange_concurrency_test
{
namespace
{
/** Blocks on a second thread, as a host's audio thread runs them, until told to stop. */
class AudioThread
{
public:
    AudioThread (ZelmAudioProcessor& p, bool backToBack) : processor (p)
    {
        worker = std::thread ([this, backToBack] { run (backToBack); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepGoing = false;
        if (worker.joinable())
            worker.join();
    }

    int blocksDone() const { return blocks.load(); }

private:
    void run (bool backToBack)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        int n = 0;
        while (keepGoing.load())
        {
            for (int i = 0; i < 64; ++i)
            {
                buffer.setSample (0, i, (float)((n + i) % 100) / 100.0f);
                buffer.setSample (1, i, -0.5f);
            }
            processor.processBlock (buffer, midi);
            ++n;
            ++blocks;
            // A real-time host leaves gaps between blocks; an offline render may leave none.
            if (! backToBack)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    ZelmAudioProcessor& processor;
    std::atomic<bool> keepGoing{true};
    std::atomic<int> blocks{0};
    std::thread worker;
};

class ExchangeUnderLoad : public ProcessorFixture, public testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P (ExchangeUnderLoad, EveryRecordArrivesInOrderAndIsFreedOnce)
{
    std::atomic<int> deaths{0};
    int posted = 0;
    int lastHeight = 0;

    CommandExchange exchange (processor);
    {
        AudioThread audio (processor, GetParam());

        // Hammer the exchange from this thread while blocks run on the other, for long enough
        // that the level meters post many times.
        const auto start = std::chrono::steady_clock::now();
        int previousSeen = 0;
        for (int round = 0;
             round < 400 || audio.blocksDone() < 700 ||
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds (300);
             ++round)
        {
            for (int k = 0; k < 3; ++k)
            {
                lastHeight = round * 3 + k + 1;
                exchange.getOutgoing().postDataInt (1, CommandCode::editorHeight, 0, 0, 0, 0,
                                                    lastHeight,
                                                    CommandData::own (new Probe (deaths)));
                ++posted;
            }
            exchange.getOutgoing().postCodeFromGui (CommandCode::viewValue);
            ASSERT_TRUE (exchange.exchangeCommands (recorder()));

            // Heights only ever grow: records are handled in the order they were posted.
            const int seen = processor.getEditorHeight();
            ASSERT_GE (seen, previousSeen);
            ASSERT_LE (seen, lastHeight);
            previousSeen = seen;
        }

        audio.stop();
        EXPECT_GT (audio.blocksDone(), 0);
    }

    // One more block drains what the last exchange delivered.
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    runBlock();
    EXPECT_EQ (processor.getEditorHeight(), lastHeight);
    EXPECT_GT (countReceived (CommandCode::inputLevel), 0u);
    EXPECT_GT (countReceived (CommandCode::outputLevel), 0u);
    EXPECT_FALSE (processor.isExchanging.load());
    EXPECT_FALSE (processor.isProcessing.load());

    // The flush frees the records the last block handled, on this thread.
    exchange.flushCommands (recorder());
    EXPECT_TRUE (exchange.getIncoming().empty());
    EXPECT_EQ (deaths.load(), posted);
    EXPECT_EQ (processor.getNumQueuedCommands(), 0u);
}

INSTANTIATE_TEST_SUITE_P (Hosts, ExchangeUnderLoad, testing::Values (false, true),
                          [] (const testing::TestParamInfo<bool>& param) {
                              return param.param ? std::string ("BackToBack")
                                                 : std::string ("RealTime");
                          });
} // namespace command_exchange_concurrency_test
