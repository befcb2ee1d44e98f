/*
 * Hands out shapes and trails for records, a free pooled one first and the heap otherwise; when
 * the heap fails too, copyShape returns empty data and takeTrail null.
 */
#include "processor/RealTimePools.h"

#include <new>

CommandData RealTimePools::copyShape (const Shape& source) noexcept
{
    if (auto* pooled = shapes.take())
    {
        try
        {
            pooled->assign (source);
        }
        catch (const std::bad_alloc&)
        {
            // assign can allocate past the reserved room; when that fails, the copy still goes
            // out, with no segments but with the source's bandData.
            pooled->segments.clear();
        }
        pooled->bandData = source.bandData;
        return CommandData::pooled<Shape> (pooled);
    }

    try
    {
        return CommandData::own (new Shape (source));
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

GuiFeedTrail* RealTimePools::takeTrail (CommandData& holder) noexcept
{
    if (auto* pooled = trails.take())
    {
        static_cast<GuiFeedTrail&> (*pooled) = GuiFeedTrail();
        holder = CommandData::pooled<GuiFeedTrail> (pooled);
        return pooled;
    }

    auto* trail = new (std::nothrow) GuiFeedTrail();
    holder = CommandData::own (trail);
    return trail;
}
