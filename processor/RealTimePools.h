#pragma once

#include "base/CommandRecord.h"
#include "base/ObjectPool.h"
#include "processor/GuiFeedSnapshot.h"
#include "shapegen/Shape.h"

/** A shape and a trail kept in a pool. */
struct PooledShape : Shape, PoolLink
{
};

struct PooledTrail : GuiFeedTrail, PoolLink
{
};

/** What the audio thread hands to an attached editor, made up front by the processor: records,
    label payloads, the shapes of snapshot updates and band pictures, and trails. An editor's
    exchange gives them back as it frees the records (any thread); the audio thread takes them
    again. When a pool runs dry (an editor far behind) posts fall back to the heap.

    Sizes: the editor keeps up to about 3100 records before it purges; label texts are most of
    them under automation. Shapes and trails are one pending per generator or band at the
    processor, plus those the editor still keeps. */
struct RealTimePools
{
    static constexpr size_t recordCount = 4096;
    static constexpr size_t payloadCount = 4096;
    static constexpr size_t shapeCount = 256;
    static constexpr size_t shapeSegments = 96;
    static constexpr size_t trailCount = 256;

    RecordPool records{recordCount};
    PayloadPool payloads{payloadCount};
    ObjectPool<PooledShape> shapes{shapeCount,
                                   [] (PooledShape& s) { s.segments.reserve (shapeSegments); }};
    ObjectPool<PooledTrail> trails{trailCount};

    /** A copy of `source` (its display values included) for a record: from the pool when it has
        one (within the reserved room nothing is allocated), else from the heap. Null only when
        the heap has no memory either. */
    CommandData copyShape (const Shape& source) noexcept;

    /** A trail for a record, zeroed: from the pool when it has one, else from the heap. */
    GuiFeedTrail* takeTrail (CommandData& holder) noexcept;

    /** Takes that found a pool empty, all pools together. */
    long getMisses() const noexcept
    {
        return records.getMisses() + payloads.getMisses() + shapes.getMisses() + trails.getMisses();
    }
};
