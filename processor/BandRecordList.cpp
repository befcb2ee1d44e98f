/*
 * Moves preallocated records from spare into records as generators register them, and skips any
 * registration that repeats an existing record's four ids.
 */
#include "processor/BandRecordList.h"

BandRecordList::BandRecordList()
{
    // Every record is built here, so spare starts with capacity records and records starts empty
    // with room for all of them.
    records.reserve (capacity);
    spare.reserve (capacity);
    for (int i = 0; i < capacity; ++i)
        spare.push_back (std::make_unique<WaveformFeedRecord>());
}

void BandRecordList::registerBandRecord (int32_t fx, int32_t fxGenerator, int32_t level,
                                         int32_t generator) noexcept
{
    // A linear scan: a registration that matches all four ids of an existing record adds nothing.
    for (const auto& r : records)
        if (r != nullptr && r->fxId == fx && r->parameterIndex == fxGenerator &&
            r->levelId == level && r->generatorId == generator)
            return;

    if (spare.empty())
        return;

    // Both lists hold their full capacity: moving one record over allocates nothing.
    auto record = std::move (spare.back());
    spare.pop_back();
    record->fxId = fx;
    record->parameterIndex = fxGenerator;
    record->levelId = level;
    record->generatorId = generator;
    records.push_back (std::move (record));
}
