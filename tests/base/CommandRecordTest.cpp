/*
 * Tests the command code table, who frees the data that command records carry, how POST_COMMAND
 * posts, replaces and hands over records, and how text payloads are cut. Probe objects count their
 * destructor calls, so a test can check that owned data dies exactly once and borrowed data never.
 * Posting forms are checked by reading back the fields they fill. Replacing posts are checked by
 * the record count and by which handed-in probe has died.
 */
#include "base/CommandRecord.h"
#include "base/POST_COMMAND.h"

#include <gtest/gtest.h>

#include <cstring>

namespace command_record_test
{
namespace
{
/** Stands in for the shapes, generators and snapshot lists records carry; counts its deaths. */
struct Probe
{
    // The counter is held by reference, so it must outlive the probe; each test declares it before
    // the probes.
    explicit Probe (int& counter) : deaths (counter) {}
    ~Probe() { ++deaths; }
    int& deaths;
};

std::vector<int32_t> allTableCodes()
{
    std::vector<int32_t> codes;
    // 1100 lies above the last known code, 1043, so this scan collects the whole table.
    for (int32_t code = 0; code < 1100; ++code)
        if (CommandCode::isKnown (code))
            codes.push_back (code);
    return codes;
}
} // namespace

TEST (CommandCodeTable, HoldsBothDirectionsWithoutGaps)
{
    const auto codes = allTableCodes();
    // The count, both ends and the two unknown codes together pin the layout: 542 is bound for the
    // editor, 543 is unknown, and 1008 is unknown even though it lies among the codes bound for
    // the processor.
    ASSERT_EQ (codes.size(), 82u);
    EXPECT_EQ (codes.front(), 502);
    EXPECT_EQ (codes.back(), 1043);
    EXPECT_FALSE (CommandCode::isKnown (1008));
    EXPECT_FALSE (CommandCode::isKnown (543));
    EXPECT_TRUE (CommandCode::isToEditor (542));
    EXPECT_FALSE (CommandCode::isToEditor (1002));
    EXPECT_TRUE (CommandCode::isToProcessor (1002));
    EXPECT_EQ (CommandCode::typedDataOf (509), CommandCode::TypedData::snapshotList);
    EXPECT_EQ (CommandCode::typedDataOf (1026), CommandCode::TypedData::generator);
    EXPECT_EQ (CommandCode::typedDataOf (1010), CommandCode::TypedData::borrowedText);
}

//==============================================================================
class RecordRelease : public testing::TestWithParam<int32_t>
{
};

TEST_P (RecordRelease, FreesEverythingItOwnsExactlyOnce)
{
    int dataDeaths = 0;
    int spareDeaths = 0;
    {
        POST_COMMAND list;
        // Every table code is posted with owned data and a payload, then given a spare pointer by
        // hand; the record must free all of them whatever its code.
        auto* record = list.post (0, GetParam(), false, 1, 2, 3, 4, 0.0f, 0.0f, 0.0f, 0, 0,
                                  CommandData::own (new Probe (dataDeaths)),
                                  CommandPayload::fromUtf8 ("label", 128));
        ASSERT_NE (record, nullptr);
        record->sparePointer = CommandData::own (new Probe (spareDeaths));
        // Nothing is freed while the list still holds the record.
        EXPECT_EQ (dataDeaths, 0);
    }
    // Exactly one death each shows the list's destruction freed both probes and neither twice.
    EXPECT_EQ (dataDeaths, 1);
    EXPECT_EQ (spareDeaths, 1);
}

INSTANTIATE_TEST_SUITE_P (EveryCode, RecordRelease, testing::ValuesIn (allTableCodes()));

TEST (CommandRecordOwnership, CodesOutsideTheTableAreFreedNotLeaked)
{
    int deaths = 0;
    // A record built directly, outside POST_COMMAND, still frees its typed data on reset even with
    // a code outside the table.
    CommandRecordPtr stray (new CommandRecord());
    stray->code = 1100;
    stray->typedData = CommandData::own (new Probe (deaths));
    stray.reset();
    EXPECT_EQ (deaths, 1);

    // Posting one is refused; what was handed in is freed at once.
    POST_COMMAND list;
    EXPECT_EQ (list.post (0, 1100, false, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          CommandData::own (new Probe (deaths))),
               nullptr);
    EXPECT_EQ (deaths, 2);
    EXPECT_EQ (list.getNumCommands(), 0u);
}

TEST (CommandRecordOwnership, BorrowedDataStaysWithItsOwner)
{
    int deaths = 0;
    Probe productName (deaths);
    {
        POST_COMMAND list;
        // The borrowed pointer is dropped with the list without being deleted, so the stack probe
        // dies only once, at the end of the test.
        list.postData (1, CommandCode::loadPresetFile, 0, 0, 0, 0,
                       CommandData::borrow (&productName));
    }
    EXPECT_EQ (deaths, 0);
}

TEST (CommandRecordOwnership, DataIsOnlyHandedOutAsItsOwnType)
{
    int deaths = 0;
    auto data = CommandData::own (new Probe (deaths));
    // get and release return null for any type but the one the data was made with, and a failed
    // release leaves the data owned.
    EXPECT_EQ (data.get<int>(), nullptr);
    EXPECT_EQ (data.release<float>(), nullptr);
    EXPECT_TRUE (data.isOwned());

    // A receiver that keeps the data takes it out; the record no longer frees it.
    std::unique_ptr<Probe> kept (data.release<Probe>());
    ASSERT_NE (kept, nullptr);
    // After release the data converts to false, so the later reset frees nothing.
    EXPECT_FALSE (data);
    data.reset();
    EXPECT_EQ (deaths, 0);
    kept.reset();
    EXPECT_EQ (deaths, 1);
}

TEST (CommandRecordOwnership, ArraysGoWithDeleteArray)
{
    // ASan would report a mismatched delete here.
    POST_COMMAND list;
    list.postDataInt (1, CommandCode::reorderMorphSet, 0, 0, 0, 0, 4,
                      CommandData::ownArray (new int[4]{3, 2, 1, 0}));
    list.postData (1, CommandCode::inputPositions, 0, 0, 0, 0,
                   CommandData::ownArray (new float[18]()));
    // get<int> on array data gives a pointer to the first element, so index 0 reads the first
    // value posted, 3.
    EXPECT_EQ (list.getCommands()[0]->typedData.get<int>()[0], 3);
}

//==============================================================================
TEST (PostCommand, TwoMeterPostsLeaveOneRecordWithTheSecondPair)
{
    POST_COMMAND list;
    // Records are matched on code and id: the second inputLevel post overwrites the first, while
    // outputLevel adds a second record.
    list.replaceTwoFloats (CommandCode::inputLevel, 0, 0.1f, 0.2f);
    list.replaceTwoFloats (CommandCode::inputLevel, 0, 0.3f, 0.4f);
    list.replaceTwoFloats (CommandCode::outputLevel, 1, 0.5f, 0.6f);

    ASSERT_EQ (list.getNumCommands(), 2u);
    const auto& input = *list.getCommands()[0];
    EXPECT_EQ (input.code, CommandCode::inputLevel);
    EXPECT_EQ (input.float0, 0.3f);
    EXPECT_EQ (input.float1, 0.4f);
    EXPECT_TRUE (input.hasIds (0, 0, 0, 0));
}

TEST (PostCommand, ReplaceKeepsTypedDataAndSwapsPayload)
{
    int kept = 0;
    int handedIn = 0;
    POST_COMMAND list;
    list.post (0, CommandCode::labelText, true, 1, 2, 3, 4, 0, 0, 0, 7, 0,
               CommandData::own (new Probe (kept)), CommandPayload::fromUtf8 ("old", 128));
    // Same code and ids: the record's ints, floats and payload are replaced, but its original
    // typed data stays, and the probe handed in is freed at once.
    auto* record =
        list.post (0, CommandCode::labelText, true, 1, 2, 3, 4, 0.5f, 0, 0, 8, 1,
                   CommandData::own (new Probe (handedIn)), CommandPayload::fromUtf8 ("new", 128));
    ASSERT_EQ (list.getNumCommands(), 1u);
    EXPECT_EQ (record->intValue, 8);
    EXPECT_EQ (record->flagInt, 1);
    EXPECT_EQ (record->payload.toString(), "new");
    EXPECT_EQ (handedIn, 1);
    EXPECT_EQ (kept, 0);
    EXPECT_NE (record->typedData.get<Probe>(), nullptr);
}

TEST (PostCommand, InactiveOrCollectedRecordsAreNotReplaced)
{
    POST_COMMAND list;
    CommandList sent;
    list.postValueUpdate (1, 0, 2, 3, 0.25f);
    // Collecting moves the record out, so the next post with the same ids adds a new record and
    // leaves the sent one at 0.25.
    list.collectCommands (sent);
    list.postValueUpdate (1, 0, 2, 3, 0.5f);
    ASSERT_EQ (list.getNumCommands(), 1u);
    EXPECT_EQ (list.getCommands()[0]->float0, 0.5f);
    EXPECT_EQ (sent[0]->float0, 0.25f);

    // Clearing active has the same effect: the next post adds a record, and findActive returns
    // only that one.
    list.getCommands()[0]->active = false;
    list.postValueUpdate (1, 0, 2, 3, 0.75f);
    EXPECT_EQ (list.getNumCommands(), 2u);
    EXPECT_EQ (list.findActive (CommandCode::morphPosition, 1, 0, 2, 3)->float0, 0.75f);
    // findActive needs every id to match; changing only the last id finds nothing.
    EXPECT_EQ (list.findActive (CommandCode::morphPosition, 1, 0, 2, 4), nullptr);
}

TEST (PostCommand, CollectMovesInOrderAndEmptiesTheSource)
{
    POST_COMMAND list;
    CommandList target;
    list.collectCommands (target);
    EXPECT_TRUE (target.empty());

    // collectCommands appends, so the record already in the target stays first and the three posts
    // follow in posting order.
    target.emplace_back (new CommandRecord());
    target.back()->code = CommandCode::layout;
    list.postCode (CommandCode::morphSetFollows);
    list.postInt (0, CommandCode::shapeChanged, 1, 2, 3, 4, 5);
    list.postCodeFromGui (CommandCode::randomise);
    list.collectCommands (target);

    EXPECT_EQ (list.getNumCommands(), 0u);
    ASSERT_EQ (target.size(), 4u);
    EXPECT_EQ (target[1]->code, CommandCode::morphSetFollows);
    // postCode leaves rackId at -1, and postCodeFromGui marks the sender as 1.
    EXPECT_EQ (target[1]->rackId, -1);
    EXPECT_EQ (target[2]->intValue, 5);
    EXPECT_EQ (target[3]->code, CommandCode::randomise);
    EXPECT_EQ (target[3]->sender, 1);
}

TEST (PostCommand, PostingFormsFillTheirFields)
{
    POST_COMMAND list;
    const auto* layout = list.postLayoutValue (2, 1, 6.5f);
    EXPECT_EQ (layout->code, CommandCode::layout);
    EXPECT_EQ (layout->intValue, 2);
    EXPECT_EQ (layout->flagInt, 1);
    EXPECT_EQ (layout->float0, 6.5f);
    EXPECT_TRUE (layout->hasIds (0, 0, 0, 0));

    const auto* speed = list.postFloatInt (0, CommandCode::shapeSpeed, 1, 2, 3, 4, 5, 0.125f);
    EXPECT_EQ (speed->intValue, 5);
    EXPECT_EQ (speed->float0, 0.125f);
    // postFloatInt leaves reserved at 0 and the record active.
    EXPECT_EQ (speed->reserved, 0);
    EXPECT_TRUE (speed->active);

    const auto* name = list.postPayload (0, CommandCode::rackName, 0, 0, 0, 0,
                                         CommandPayload::fromString ("QORV Quellar", 128));
    EXPECT_EQ (name->payload.toString(), "QORV Quellar");
    // capacity reports the block size asked for, not the length of the text.
    EXPECT_EQ (name->payload.capacity(), 128u);
}

//==============================================================================
TEST (CommandPayload, TextIsCutAtACharacterAndTerminated)
{
    // "aé" is three bytes; a block of three holds "a" and the terminator, never half an "é".
    const auto payload = CommandPayload::fromUtf8 ("a\xC3\xA9", 3);
    ASSERT_TRUE (payload);
    EXPECT_STREQ (payload.data(), "a");

    // A block of zero bytes has no room even for the terminator, so no payload is made.
    EXPECT_FALSE (CommandPayload::fromUtf8 ("x", 0));
}

TEST (CommandPayload, UnterminatedBlockIsReadOnlyToItsEnd)
{
    std::unique_ptr<char[]> bytes (new char[4]);
    std::memcpy (bytes.get(), "ABCD", 4);
    // Four bytes without a terminator: toString must stop at the block's end rather than read past
    // it.
    const CommandPayload payload (std::move (bytes), 4);
    EXPECT_EQ (payload.toString(), "ABCD");
}
} // namespace command_record_test
