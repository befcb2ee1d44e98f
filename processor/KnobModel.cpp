/*
 * Sets a knob record's id arrays to -1 at construction, keeps its three colour slots within
 * bounds, and frees its shape through a deleter that releases the segments before deleting the
 * shape.
 */
#include "processor/KnobModel.h"

#include "shapegen/Shape.h"

KnobModel::KnobModel()
{
    ids.fill (-1);
    moreIds.fill (-1);
}

KnobModel::~KnobModel() = default;

uint32_t KnobModel::getColour (int index) const noexcept
{
    // Indices outside 0..2 read as 0, and writes to them are ignored.
    return index >= 0 && index < 3 ? colourBlock[(size_t)index] : 0u;
}

void KnobModel::setColour (int index, uint32_t argb) noexcept
{
    if (index >= 0 && index < 3)
        colourBlock[(size_t)index] = argb;
}

void KnobModel::setShape (std::unique_ptr<Shape> newShape) noexcept
{
    shape.reset (newShape.release());
}

void KnobModel::ShapeDeleter::operator() (Shape* s) const noexcept
{
    if (s == nullptr)
        return;
    s->freeSegments();
    delete s;
}
