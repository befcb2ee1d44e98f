#include "mfx/pi/dist3/soft_knee.h"

#include <gtest/gtest.h>

namespace soft_knee_test
{
namespace
{

TEST (SoftKnee, BelowInsideAndAboveTheKnee)
{
    struct Case
    {
        float x;
        float thr;
        float y;
    };
    // Every value here is exact in float: the knee arithmetic uses quarters and halves.
    const Case cases[] = {{0.5f, 1.0f, 0.5f},  {0.75f, 1.0f, 0.75f}, {1.0f, 1.0f, 0.9375f},
                          {1.25f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f},   {-3.0f, 1.0f, -3.0f},
                          {2.0f, 2.0f, 1.875f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (mfx::pi::dist3::soft_knee (c.x, c.thr), c.y) << c.x << " " << c.thr;
    }
}

} // namespace
} // namespace soft_knee_test
