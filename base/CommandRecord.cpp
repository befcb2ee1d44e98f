/*
 * Looks up which typed data each command code carries, builds text payloads on the heap or from a
 * block pool, reads them back as strings, and frees records. A fixed table maps each code to its
 * TypedData, and both isKnown and typedDataOf go through findCode. Payload blocks are zero-filled
 * before any text is written. destroyCommandRecord either empties a pooled record and hands it
 * back to its pool, or deletes a heap record whose members free what they own.
 */
#include "base/CommandRecord.h"

#include "base/TextWriter.h"

#include <cstring>
#include <new>

namespace
{
using CommandCode::TypedData;

// One row of the table: a command code and the kind of typed data its records carry.
struct CodeInfo
{
    int32_t code;
    TypedData data;
};

// Every code of the table with what its records carry as typed data. Codes not listed carry none.
constexpr CodeInfo codeTable[] = {
    {502, TypedData::none},      {503, TypedData::none},           {504, TypedData::shape},
    {505, TypedData::none},      {506, TypedData::none},           {507, TypedData::none},
    {508, TypedData::none},      {509, TypedData::snapshotList},   {510, TypedData::shape},
    {511, TypedData::shape},     {512, TypedData::none},           {513, TypedData::none},
    {514, TypedData::none},      {515, TypedData::none},           {516, TypedData::none},
    {517, TypedData::none},      {518, TypedData::none},           {519, TypedData::none},
    {520, TypedData::none},      {521, TypedData::none},           {522, TypedData::none},
    {523, TypedData::generator}, {524, TypedData::generator},      {525, TypedData::none},
    {526, TypedData::none},      {527, TypedData::shape},          {528, TypedData::none},
    {529, TypedData::shape},     {530, TypedData::none},           {531, TypedData::none},
    {532, TypedData::none},      {533, TypedData::none},           {534, TypedData::none},
    {535, TypedData::none},      {536, TypedData::none},           {537, TypedData::none},
    {538, TypedData::none},      {539, TypedData::inputPositions}, {540, TypedData::none},
    {541, TypedData::none},      {542, TypedData::none},

    {1002, TypedData::none},     {1003, TypedData::none},          {1004, TypedData::none},
    {1005, TypedData::none},     {1006, TypedData::none},          {1007, TypedData::none},
    {1009, TypedData::none},     {1010, TypedData::borrowedText},  {1011, TypedData::borrowedText},
    {1012, TypedData::shape},    {1013, TypedData::shape},         {1014, TypedData::none},
    {1015, TypedData::none},     {1016, TypedData::none},          {1017, TypedData::none},
    {1018, TypedData::none},     {1019, TypedData::none},          {1020, TypedData::none},
    {1021, TypedData::none},     {1022, TypedData::none},          {1023, TypedData::shape},
    {1024, TypedData::shape},    {1025, TypedData::shape},         {1026, TypedData::generator},
    {1027, TypedData::none},     {1028, TypedData::none},          {1029, TypedData::shape},
    {1030, TypedData::shape},    {1031, TypedData::none},          {1032, TypedData::intArray},
    {1033, TypedData::none},     {1034, TypedData::none},          {1035, TypedData::none},
    {1036, TypedData::none},     {1037, TypedData::none},          {1038, TypedData::none},
    {1039, TypedData::none},     {1040, TypedData::none},          {1041, TypedData::none},
    {1042, TypedData::none},     {1043, TypedData::none},
};

// This counts rows only: 502..542 gives 41 codes, and 1002..1043 without 1008 gives 41 more.
static_assert (sizeof (codeTable) / sizeof (codeTable[0]) == 41 + 41, "41 codes each way");

// Linear scan of the 82 rows, where the first match wins; it neither allocates nor throws. Null
// for any code without a row, such as 1008 or 600.
const CodeInfo* findCode (int32_t code) noexcept
{
    for (const auto& info : codeTable)
        if (info.code == code)
            return &info;
    return nullptr;
}
} // namespace

bool CommandCode::isKnown (int32_t code) noexcept
{
    return findCode (code) != nullptr;
}

CommandCode::TypedData CommandCode::typedDataOf (int32_t code) noexcept
{
    const auto* info = findCode (code);
    // A code outside the table, such as 1008, reads as none, so its records are treated as
    // carrying no typed data.
    return info != nullptr ? info->data : TypedData::none;
}

//==============================================================================
CommandPayload CommandPayload::fromUtf8 (const char* text, size_t capacity) noexcept
{
    // Zero capacity gives an empty payload before any allocation; its data() is null and it
    // converts to false.
    if (capacity == 0)
        return {};

    // nothrow new turns running out of memory into an empty payload instead of an exception, which
    // the noexcept signature requires.
    std::unique_ptr<char[]> bytes (new (std::nothrow) char[capacity]);
    if (bytes == nullptr)
        return {};

    // Zeroing the whole block first leaves every byte after the written text at 0, so toString
    // finds a terminator whenever the text is shorter than the block.
    std::memset (bytes.get(), 0, capacity);
    TextWriter (bytes.get(), capacity).append (text);
    return CommandPayload (std::move (bytes), capacity);
}

CommandPayload CommandPayload::fromString (const juce::String& text, size_t capacity) noexcept
{
    return fromUtf8 (text.toRawUTF8(), capacity);
}

CommandPayload CommandPayload::fromUtf8 (const char* text, PayloadPool& pool) noexcept
{
    // take gives null when the pool is empty; the fallback is a heap block of the same 128 bytes,
    // so callers see the same capacity either way.
    auto* block = pool.take();
    if (block == nullptr)
        return fromUtf8 (text, PayloadBlock::capacity);

    // A block from the pool may still hold an earlier text, so it is cleared before the new one is
    // written.
    std::memset (block->bytes, 0, PayloadBlock::capacity);
    TextWriter (block->bytes, PayloadBlock::capacity).append (text);
    CommandPayload payload;
    // Setting pooled_ makes reset hand the block back to its pool instead of freeing it; bytes_
    // stays null.
    payload.pooled_ = block;
    payload.capacity_ = PayloadBlock::capacity;
    return payload;
}

juce::String CommandPayload::toString() const
{
    const char* bytes = data();
    if (bytes == nullptr)
        return {};

    // The search never goes past capacity_. For a 128-byte block holding "abc" followed by zeros,
    // end is at offset 3 and length is 3; with no zero byte at all, all 128 bytes are taken.
    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, capacity_));
    const size_t length = end != nullptr ? static_cast<size_t> (end - bytes) : capacity_;
    return juce::String::fromUTF8 (bytes, static_cast<int> (length));
}

//==============================================================================
void destroyCommandRecord (CommandRecord* record) noexcept
{
    // Owned typed data and the spare block carry their own deleters, made where their types are
    // complete; borrowed data (the texts of 1010 and 1011) has none. A record of a code outside
    // the table is freed like any other, never left to leak.
    if (record == nullptr)
        return;
    // A non-null home marks a record that came from a record pool. A heap record has none and is
    // deleted, and its members' destructors free what they own.
    if (record->home != nullptr)
    {
        // Emptied here (pooled data goes back to its own pool), then back to the record pool.
        record->typedData.reset();
        // The owning members are emptied before giveBack so the next taker does not inherit this
        // record's data, and that data is freed now rather than when the record is reused.
        record->payload = {};
        record->sparePointer.reset();
        record->home->giveBack (record);
        return;
    }
    delete record;
}
