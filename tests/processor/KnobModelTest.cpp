// The knob value record: the values a new record starts from and the shape it owns.

#include "processor/KnobModel.h"
#include "shapegen/Shape.h"

#include <gtest/gtest.h>

namespace knob_model_test
{
TEST (KnobModel, StartsAtRest)
{
    KnobModel model;
    EXPECT_EQ (model.value, 0.0f);
    EXPECT_EQ (model.liveValue, 0.0f);
    EXPECT_EQ (model.style, 0);
    EXPECT_EQ (model.defaultValue, 0.0f);
    EXPECT_EQ (model.getId(), 0);
    for (auto word : model.header)
        EXPECT_EQ (word, 0);
    for (auto id : model.ids)
        EXPECT_EQ (id, -1);
    for (auto id : model.moreIds)
        EXPECT_EQ (id, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (model.getColour (i), 0u);
    EXPECT_EQ (model.ranges, (std::array<float, 6>{{0.1f, 1.0f, 0.1f, 1.0f, 0.5f, 100.0f}}));
    EXPECT_EQ (model.flagByte, 0);
    EXPECT_EQ (model.getShape(), nullptr);
}

TEST (KnobModel, IdAndColoursLiveInTheirBlocks)
{
    KnobModel model;
    model.setId (42);
    EXPECT_EQ (model.header[3], 42);
    model.setColour (2, 0xff52a8f1u);
    EXPECT_EQ (model.colourBlock[2], 0xff52a8f1u);
    model.setColour (3, 0xffffffffu); // outside the three colours: ignored
    EXPECT_EQ (model.getColour (3), 0u);
}

TEST (KnobModel, OwnsItsShape)
{
    // The sanitizer build checks that the shape and its segments are freed with the record.
    auto model = std::make_unique<KnobModel>();
    auto shape = std::make_unique<Shape>();
    auto* raw = shape.get();
    model->setShape (std::move (shape));
    EXPECT_EQ (model->getShape(), raw);
    model->setShape (std::make_unique<Shape>());
    EXPECT_NE (model->getShape(), nullptr);
    model.reset();
}
} // namespace knob_model_test
