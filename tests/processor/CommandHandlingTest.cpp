#include "CommandTestSupport.h"

#include "base/DataFolders.h"

namespace command_handling_test
{
using CommandHandlingTest = ProcessorFixture;

namespace
{
CommandRecordPtr makeRecord (int32_t code, int32_t intValue, bool active, std::atomic<int>& deaths)
{
    CommandRecordPtr record (new CommandRecord());
    record->sender = 1;
    record->code = code;
    record->active = active;
    record->intValue = intValue;
    record->typedData = CommandData::own (new Probe (deaths));
    return record;
}
} // namespace

TEST_F (CommandHandlingTest, OnlyActiveRecordsOfTheTableTakeEffectAndAllAreFreed)
{
    CommandExchange exchange (processor);
    std::atomic<int> deaths{0};

    CommandList fromEditor;
    fromEditor.push_back (makeRecord (CommandCode::editorHeight, 111, false, deaths)); // handled
    fromEditor.push_back (makeRecord (1100, 222, true, deaths));                       // foreign
    fromEditor.push_back (makeRecord (CommandCode::editorHeight, 480, true, deaths));
    fromEditor.push_back (makeRecord (CommandCode::viewValue, 3, true, deaths));
    fromEditor.push_back (makeRecord (1008, 4, true, deaths)); // in range, not in the table
    fromEditor.push_back (nullptr);
    fromEditor.push_back (makeRecord (CommandCode::inputLevel, 0, true, deaths)); // wrong way
    {
        const ZelmAudioProcessor::ExchangeScope scope (processor);
        ASSERT_TRUE (scope.isOpen());
        processor.deliverIncomingCommands (scope, fromEditor);
    }
    EXPECT_TRUE (fromEditor.empty());
    EXPECT_EQ (deaths, 3); // turned away at the door

    runBlock();
    EXPECT_EQ (processor.getEditorHeight(), 480);
    // The audio thread frees nothing: the handled records go with the next exchange, on the
    // message thread that made them.
    EXPECT_EQ (deaths, 3);
    ASSERT_TRUE (exchange.exchangeCommands ({}));
    EXPECT_EQ (processor.getNumQueuedCommands(), 0u);
    EXPECT_EQ (deaths, 6);
}

TEST_F (CommandHandlingTest, RecordsTravelBothWaysThroughTheExchange)
{
    CommandExchange exchange (processor);
    exchange.getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 600);
    processor.postCode (CommandCode::shapeEditorClosed);

    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    EXPECT_EQ (countReceived (CommandCode::shapeEditorClosed), 1u);
    EXPECT_EQ (processor.getEditorHeight(), 0); // handled at the next block

    runBlock();
    EXPECT_EQ (processor.getEditorHeight(), 600);

    // Records of the wrong direction never cross.
    processor.postCode (CommandCode::randomise);
    exchange.getOutgoing().postCode (CommandCode::layout);
    received.clear();
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    // (The rack's own feed records may arrive beside them; the wrong-way ones never do.)
    EXPECT_EQ (countReceived (CommandCode::randomise), 0u);
    EXPECT_EQ (countReceived (CommandCode::layout), 0u);
    EXPECT_EQ (processor.getNumQueuedCommands(), 0u);
}

TEST_F (CommandHandlingTest, StillActiveIncomingRecordsKeepTheirPlace)
{
    CommandExchange exchange (processor);
    exchange.getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 300);
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    exchange.getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 400);
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));

    // Both wait, in order: the later one wins.
    runBlock();
    EXPECT_EQ (processor.getEditorHeight(), 400);
}

//==============================================================================
TEST_F (CommandHandlingTest, WithoutAnEditorNothingAccumulatesOverManyPoolsOfRecords)
{
    std::atomic<int> deaths{0};
    int posted = 0;

    // A record posted before every block, for three times as many blocks as the record pool
    // holds: every block frees what is queued, so the pool never runs dry and nothing piles up;
    // no meter records are made at all. (A leak of one record a block would empty the pool a
    // third of the way through.)
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    const int blocks = 3 * (int) RealTimePools::recordCount;
    for (int b = 0; b < blocks; ++b)
    {
        processor.postData (0, CommandCode::morphSetShape, 0, 0, 0, b,
                            CommandData::own (new Probe (deaths)));
        ++posted;
        processor.processBlock (block, midi);
        ASSERT_EQ (processor.getNumQueuedCommands(), 0u) << "block " << b;
    }
    EXPECT_EQ (deaths, posted);
    EXPECT_EQ (processor.getPoolMisses(), 0);
}

TEST_F (CommandHandlingTest, RecordsQueuedWhenTheEditorGoesAreFreedUnhandled)
{
    std::atomic<int> deaths{0};
    {
        CommandExchange exchange (processor);
        exchange.getOutgoing().postDataInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 700,
                                            CommandData::own (new Probe (deaths)));
        ASSERT_TRUE (exchange.exchangeCommands (recorder()));
        processor.postData (0, CommandCode::morphSetShape, 0, 0, 0, 0,
                            CommandData::own (new Probe (deaths)));
    }

    runBlock();
    EXPECT_EQ (processor.getNumQueuedCommands(), 0u);
    EXPECT_EQ (deaths, 2);
    EXPECT_EQ (processor.getEditorHeight(), 0);
}

TEST_F (CommandHandlingTest, FlushHandsOverTheLastRecordsAndFreesTheEditorSide)
{
    std::atomic<int> deaths{0};
    CommandExchange exchange (processor);
    processor.postCode (CommandCode::shapeEditorClosed);
    exchange.getOutgoing().postDataInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 5,
                                        CommandData::own (new Probe (deaths)));

    exchange.flushCommands (recorder());
    EXPECT_EQ (countReceived (CommandCode::shapeEditorClosed), 1u);
    EXPECT_TRUE (exchange.getIncoming().empty());
    EXPECT_EQ (exchange.getOutgoing().getNumCommands(), 0u);
    EXPECT_EQ (deaths, 1);
}

TEST_F (CommandHandlingTest, SecondDispatcherSeesWhatTheFirstLeftAfterItSawEveryRecord)
{
    CommandExchange exchange (processor);
    processor.getEngine()->discardCommandsRecursive();
    processor.postInt (0, CommandCode::shapeChanged, 0, 0, 0, 0, 1);
    processor.postInt (0, CommandCode::highlight, 0, 0, 0, 0, 2);
    processor.postInt (0, CommandCode::shapeChanged, 0, 0, 0, 0, 3);

    // The first takes 513 only; the second everything left.
    std::vector<std::pair<int, int32_t>> calls;
    const auto first = [&] (CommandRecord& r)
    {
        calls.push_back ({1, r.intValue});
        r.active = r.code != CommandCode::highlight;
    };
    const auto second = [&] (CommandRecord& r)
    {
        calls.push_back ({2, r.intValue});
        r.active = false;
    };
    ASSERT_TRUE (exchange.exchangeCommands (first, second));
    const std::vector<std::pair<int, int32_t>> expected{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}};
    EXPECT_EQ (calls, expected);
    EXPECT_TRUE (exchange.getIncoming().empty());

    calls.clear();
    processor.postInt (0, CommandCode::shapeChanged, 0, 0, 0, 0, 4);
    exchange.flushCommands (first, second);
    EXPECT_EQ (calls, (std::vector<std::pair<int, int32_t>>{{1, 4}, {2, 4}}));
}

TEST_F (CommandHandlingTest, AnEditorFarBehindGivesUpTheOldestRecords)
{
    CommandExchange exchange (processor);
    // Only the records below wait: the rack's own first ones (layout, rack name) go.
    processor.getEngine()->discardCommandsRecursive();
    const int count = (int)CommandExchange::purgeThreshold + 1;
    for (int i = 0; i < count; ++i)
        processor.postInt (0, CommandCode::highlight, 0, 0, 0, 0, i);

    // A dispatcher that handles nothing leaves every record waiting.
    ASSERT_TRUE (exchange.exchangeCommands ([] (CommandRecord&) {}));
    const auto& kept = exchange.getIncoming();
    ASSERT_EQ (kept.size(), (size_t)count - CommandExchange::purgeWindow);
    EXPECT_EQ (kept.front()->intValue, (int)CommandExchange::purgeWindow);
    EXPECT_EQ (kept.back()->intValue, count - 1);
}

//==============================================================================
TEST_F (CommandHandlingTest, MetersArePostedOncePerHundredMillisecondsOfAudio)
{
    CommandExchange exchange (processor);

    // 689 slices of 64 samples at 44.1 kHz are 999.9 ms: the level passes 100 ms nine times.
    for (int b = 0; b < 689; ++b)
    {
        // The rack processes in place: every block starts from the same input again.
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, 0.5f);
            buffer.setSample (1, i, -0.25f);
        }
        runBlock();
        ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    }

    EXPECT_EQ (countReceived (CommandCode::inputLevel), 9u);
    EXPECT_EQ (countReceived (CommandCode::outputLevel), 9u);
    const auto* in = lastReceived (CommandCode::inputLevel);
    ASSERT_NE (in, nullptr);
    EXPECT_EQ (in->intValue, 0);
    EXPECT_EQ (in->float0, 0.5f);
    EXPECT_EQ (in->float1, 0.25f);
    EXPECT_EQ (lastReceived (CommandCode::outputLevel)->intValue, 1);
}

TEST_F (CommandHandlingTest, UncollectedMetersLeaveOneRecordWithTheLatestPeaks)
{
    CommandExchange exchange (processor);
    for (int b = 0; b < 689; ++b)
    {
        const float level = (float)b / 1000.0f;
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, level);
            buffer.setSample (1, i, -level / 2.0f);
        }
        runBlock();
    }

    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    ASSERT_EQ (countReceived (CommandCode::inputLevel), 1u);
    ASSERT_EQ (countReceived (CommandCode::outputLevel), 1u);

    // The ninth post came in slice 621 (over 900 ms), block 620.
    const auto* in = lastReceived (CommandCode::inputLevel);
    EXPECT_EQ (in->float0, 0.620f);
    EXPECT_EQ (in->float1, 0.310f);
}

TEST_F (CommandHandlingTest, MetersCanBeSwitchedOff)
{
    CommandExchange exchange (processor);
    processor.inputMeterOn = false;
    for (int b = 0; b < 200; ++b)
        runBlock();
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    EXPECT_EQ (countReceived (CommandCode::inputLevel), 0u);
    EXPECT_EQ (countReceived (CommandCode::outputLevel), 1u);
}

//==============================================================================
TEST_F (CommandHandlingTest, AnExchangeAfterALongPauseResyncsTheNextBlock)
{
    CommandExchange exchange (processor);
    runBlock();
    runBlock();
    EXPECT_FALSE (processor.wasLastBlockForced());

    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    EXPECT_FALSE (processor.resyncRequested.load());

    processor.lastBlockTime = juce::Time::getMillisecondCounter() - 5000;
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    EXPECT_TRUE (processor.resyncRequested.load());
    EXPECT_FALSE (processor.isExchanging.load());

    runBlock();
    EXPECT_TRUE (processor.wasLastBlockForced());
    EXPECT_FALSE (processor.resyncRequested.load());
    runBlock();
    EXPECT_FALSE (processor.wasLastBlockForced());
}

TEST_F (CommandHandlingTest, AfterALongPauseTheExchangeNeverGoesInBesideABlock)
{
    CommandExchange exchange (processor);
    exchange.getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 321);

    // A block that has been running for seconds: the exchange neither waits nor enters.
    processor.lastBlockTime = juce::Time::getMillisecondCounter() - 5000;
    processor.isProcessing = true;
    EXPECT_FALSE (exchange.exchangeCommands (recorder()));
    EXPECT_FALSE (processor.isExchanging.load());
    EXPECT_FALSE (processor.resyncRequested.load());
    processor.isProcessing = false;

    // The editor's record waited and goes with the next exchange.
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    runBlock();
    EXPECT_EQ (processor.getEditorHeight(), 321);
}

TEST_F (CommandHandlingTest, NoExchangeWhileSuspendedOrClosing)
{
    CommandExchange exchange (processor);
    processor.postCode (CommandCode::shapeEditorClosed);

    processor.suspendProcessing (true);
    EXPECT_FALSE (exchange.exchangeCommands (recorder()));
    processor.suspendProcessing (false);

    processor.isClosing = true;
    EXPECT_FALSE (exchange.exchangeCommands (recorder()));
    processor.isClosing = false;

    EXPECT_TRUE (received.empty());
    ASSERT_TRUE (exchange.exchangeCommands (recorder()));
    EXPECT_EQ (countReceived (CommandCode::shapeEditorClosed), 1u);
}
} // namespace command_handling_test
