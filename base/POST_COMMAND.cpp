/*
 * Keeps an owner's outgoing command records in a list and offers posting and collecting that never
 * throw. Every poster funnels into post, which checks the code range, may refresh a pending record
 * of the same code and ids found by findActive, and otherwise takes a record from the attached
 * pool or the heap, fills it and appends it through pushRecord. collectCommands, takeCommands and
 * appendCommands move records between lists in order and then clear the source, so each record has
 * one owning list at a time. When an append fails, the record is freed.
 */
#include "base/POST_COMMAND.h"

#include <new>

namespace
{
// Room for a busy interval without growing on the audio thread.
constexpr size_t initialCapacity = 256;

/** Appends without throwing; frees the record when the list cannot grow. */
bool pushRecord (CommandList& list, CommandRecordPtr record) noexcept
{
    // push_back can throw only when growing the list fails; catching here is what lets post and
    // the transfer functions stay noexcept.
    try
    {
        list.push_back (std::move (record));
        return true;
    }
    catch (...)
    {
        return false; // record goes out of scope and is freed
    }
}
} // namespace

POST_COMMAND::POST_COMMAND()
{
    // clear() keeps capacity, so this reservation lasts across collections and up to 256 posts
    // between them append without reallocating.
    commands.reserve (initialCapacity);
}

POST_COMMAND::~POST_COMMAND() = default; // the records go with the list

CommandRecord* POST_COMMAND::post (uint8_t sender, int32_t code, bool replace, int32_t rackId,
                                   int32_t levelId, int32_t fxId, int32_t generatorId, float float0,
                                   float float1, float float2, int32_t intValue, int32_t flagInt,
                                   CommandData typedData, CommandPayload payload) noexcept
{
    // Debug builds stop on an out-of-range code; release builds still refuse it below, returning
    // null with nothing posted.
    jassert (CommandCode::isInRange (code));
    if (! CommandCode::isInRange (code))
        return nullptr;

    if (replace)
    {
        // Only the value fields and payload are overwritten; ids, sender and typed data of the
        // pending record stay. Two postValueUpdate calls for the same four ids before a collection
        // leave one morph-position record holding the second float0.
        if (auto* pending = findActive (code, rackId, levelId, fxId, generatorId))
        {
            pending->float0 = float0;
            pending->float1 = float1;
            pending->float2 = float2;
            pending->intValue = intValue;
            pending->flagInt = flagInt;
            pending->spareInt0 = 0;
            pending->payload = std::move (payload);
            // The pending record keeps its own typed data; what was handed in is freed here.
            return pending;
        }
    }

    // A pooled record lets posting on the audio thread skip allocation; the heap is the fallback
    // when no pool is set or the pool has none left.
    CommandRecordPtr record (recordPool != nullptr ? recordPool->take() : nullptr);
    if (record != nullptr)
    {
        // A pooled record comes back emptied; the fields no poster sets start at 0 again.
        record->reserved = 0;
        record->spareInt0 = 0;
        record->spareInt1 = 0;
    }
    else
    {
        // nothrow new yields null instead of throwing; the check below then drops the post, and
        // typedData and payload are freed with the parameters.
        record.reset (new (std::nothrow) CommandRecord());
    }
    if (record == nullptr)
        return nullptr;

    record->sender = sender;
    record->code = code;
    record->active = true;
    record->rackId = rackId;
    record->levelId = levelId;
    record->fxId = fxId;
    record->generatorId = generatorId;
    record->float0 = float0;
    record->float1 = float1;
    record->float2 = float2;
    record->intValue = intValue;
    record->flagInt = flagInt;
    record->typedData = std::move (typedData);
    record->payload = std::move (payload);

    // The raw pointer is taken before the move and stays valid because the list now owns the same
    // object; if the push fails the record is freed and null is returned.
    auto* posted = record.get();
    return pushRecord (commands, std::move (record)) ? posted : nullptr;
}

CommandRecord* POST_COMMAND::postInt (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                                      int32_t fxId, int32_t generatorId, int32_t intValue) noexcept
{
    return post (sender, code, false, rackId, levelId, fxId, generatorId, 0.0f, 0.0f, 0.0f,
                 intValue, 0);
}

CommandRecord* POST_COMMAND::postCode (int32_t code) noexcept
{
    return post (0, code, false, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f, 0, 0);
}

CommandRecord* POST_COMMAND::postCodeFromGui (int32_t code) noexcept
{
    return post (1, code, false, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f, 0, 0);
}

CommandRecord* POST_COMMAND::postValueUpdate (int32_t rackId, int32_t levelId, int32_t fxId,
                                              int32_t generatorId, float float0) noexcept
{
    // Replace mode keyed on the four ids, so each target has at most one pending morph position.
    return post (0, CommandCode::morphPosition, true, rackId, levelId, fxId, generatorId, float0,
                 0.0f, 0.0f, 0, 0);
}

CommandRecord* POST_COMMAND::postFloatInt (uint8_t sender, int32_t code, int32_t rackId,
                                           int32_t levelId, int32_t fxId, int32_t generatorId,
                                           int32_t intValue, float float0) noexcept
{
    return post (sender, code, false, rackId, levelId, fxId, generatorId, float0, 0.0f, 0.0f,
                 intValue, 0);
}

CommandRecord* POST_COMMAND::postTwoInts (uint8_t sender, int32_t code, int32_t rackId,
                                          int32_t levelId, int32_t fxId, int32_t generatorId,
                                          int32_t intValue, int32_t flagInt) noexcept
{
    return post (sender, code, false, rackId, levelId, fxId, generatorId, 0.0f, 0.0f, 0.0f,
                 intValue, flagInt);
}

CommandRecord* POST_COMMAND::replaceTwoFloats (int32_t code, int32_t intValue, float float0,
                                               float float1) noexcept
{
    // With every id 0 the lookup depends only on the code, so intValue does not separate records:
    // a later call overwrites the earlier intValue too.
    return post (0, code, true, 0, 0, 0, 0, float0, float1, 0.0f, intValue, 0);
}

CommandRecord* POST_COMMAND::postPayload (uint8_t sender, int32_t code, int32_t rackId,
                                          int32_t levelId, int32_t fxId, int32_t generatorId,
                                          CommandPayload payload) noexcept
{
    // Empty typed data is passed so the payload reaches the last parameter.
    return post (sender, code, false, rackId, levelId, fxId, generatorId, 0.0f, 0.0f, 0.0f, 0, 0,
                 {}, std::move (payload));
}

CommandRecord* POST_COMMAND::postDataInt (uint8_t sender, int32_t code, int32_t rackId,
                                          int32_t levelId, int32_t fxId, int32_t generatorId,
                                          int32_t intValue, CommandData typedData) noexcept
{
    return post (sender, code, false, rackId, levelId, fxId, generatorId, 0.0f, 0.0f, 0.0f,
                 intValue, 0, std::move (typedData));
}

CommandRecord* POST_COMMAND::postData (uint8_t sender, int32_t code, int32_t rackId,
                                       int32_t levelId, int32_t fxId, int32_t generatorId,
                                       CommandData typedData) noexcept
{
    return post (sender, code, false, rackId, levelId, fxId, generatorId, 0.0f, 0.0f, 0.0f, 0, 0,
                 std::move (typedData));
}

CommandRecord* POST_COMMAND::postLayoutValue (int32_t intValue, int32_t flagInt,
                                              float float0) noexcept
{
    return post (0, CommandCode::layout, false, 0, 0, 0, 0, float0, 0.0f, 0.0f, intValue, flagInt);
}

CommandRecord* POST_COMMAND::findActive (int32_t code, int32_t rackId, int32_t levelId,
                                         int32_t fxId, int32_t generatorId) const noexcept
{
    // Scans in list order, so the oldest matching active record is the one refreshed; null entries
    // are skipped.
    for (const auto& record : commands)
        if (record != nullptr && record->active && record->code == code &&
            record->hasIds (rackId, levelId, fxId, generatorId))
            return record.get();
    return nullptr;
}

void POST_COMMAND::collectCommands (CommandList& target) noexcept
{
    // Each entry is moved into pushRecord's parameter and left null here; a failed append frees
    // the record inside pushRecord, and the clear below drops the null slots and any record not
    // moved.
    for (auto& record : commands)
        if (record != nullptr && CommandCode::isInRange (record->code))
            pushRecord (target, std::move (record));

    // What was not moved (null entries, foreign codes) goes with the clear.
    commands.clear();
}

void POST_COMMAND::discardCommands() noexcept
{
    commands.clear();
}

void POST_COMMAND::takeCommands (CommandList& source) noexcept
{
    appendCommands (commands, source);
}

void appendCommands (CommandList& target, CommandList& source) noexcept
{
    // Moving into pushRecord's by-value parameter empties each source entry whether or not the
    // append succeeds, so clearing source afterwards frees nothing twice.
    for (auto& record : source)
        pushRecord (target, std::move (record));
    source.clear();
}
