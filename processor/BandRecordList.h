#pragma once

#include "fxchain/WaveformFeedRecord.h"
#include "shapegen/SliceRecords.h"

#include <cstdint>

/** The processor's band-display records: the mirror generators register them while they are
    evaluated, the product module fills them, the rack's feed posts them. Every record is
    allocated up front, so registering one on the audio thread never allocates; once all are
    in use, further registrations are ignored. Audio thread after construction. */
class BandRecordList : public BandRecordRegistry
{
public:
    /** More records than any structure asks for: eight bands per product module. */
    static constexpr int capacity = 128;

    BandRecordList();

    BandRecordList (const BandRecordList&) = delete;
    BandRecordList& operator= (const BandRecordList&) = delete;

    void registerBandRecord (int32_t fx, int32_t fxGenerator, int32_t level,
                             int32_t generator) noexcept override;

    /** Records in the order they were registered. */
    WaveformFeedList records;

private:
    WaveformFeedList spare;
};
