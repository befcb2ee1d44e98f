#include "mfx/dsp/shape/simple_shapers.h"

#include <gtest/gtest.h>

#include <vector>

namespace simple_shapers_test
{
namespace
{

struct Case
{
    float x;
    float y;
};

TEST (SimpleShapers, ClipCubic15)
{
    using mfx::dsp::shape::clip_cubic_15;
    // a - (4/27) a^3 at a = 1.5: 1.5 - 0.5 = 1; float rounding of 4/27 and the cube leaves a
    // few ulps.
    const Case cases[] = {{1.5f, 1.0f},   {10.0f, 1.0f}, {-10.0f, -1.0f},
                          {-1.5f, -1.0f}, {0.0f, 0.0f},  {0.75f, 0.6875f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR (clip_cubic_15 (c.x), c.y, 4e-7f) << c.x;
    }
}

TEST (SimpleShapers, AsymQuad)
{
    // a + c a^2, c = 0.1 below 0 and -0.25 from 0 on, a = x clamped to [-5, 2]; values exact
    // up to one rounding of 0.1.
    const Case cases[] = {{-10.0f, -2.5f}, {-5.0f, -2.5f}, {-1.0f, -0.9f}, {0.0f, 0.0f},
                          {1.0f, 0.75f},   {2.0f, 1.0f},   {7.0f, 1.0f},   {0.5f, 0.4375f}};
    std::vector<float> buf;
    for (const auto& c : cases)
    {
        buf.push_back (c.x);
    }
    mfx::dsp::shape::shape_asym_quad_block (buf.data(), int (buf.size()));
    for (size_t i = 0; i < buf.size(); ++i)
    {
        EXPECT_NEAR (buf[i], cases[i].y, 3e-7f) << cases[i].x;
    }
}

TEST (SimpleShapers, ClipBlockWorksOnWholeGroupsOfFour)
{
    std::vector<float> src = {-3.0f, -0.5f, 0.25f, 2.0f, 5.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> dst (8, 9.0f);
    mfx::dsp::shape::clip_block (dst.data(), src.data(), 5);
    const std::vector<float> expected = {-1.0f, -0.5f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ (dst, expected);
}

TEST (SimpleShapers, MantissaShapers)
{
    // 1.5 has the mantissa fraction 0.5: squared 0.25, bent 0.5 - (215/32) 0.25^2 = 0.080078125;
    // both exact in the 15-bit integer arithmetic. Sign and exponent stay: -6 = -1.5 * 4.
    std::vector<float> src = {1.5f, -6.0f, 1.0f, 0.0f};
    std::vector<float> sq (4);
    std::vector<float> bend (4);
    mfx::dsp::shape::process_mant_square (sq.data(), src.data(), 4);
    mfx::dsp::shape::process_mant_bend (bend.data(), src.data(), 4);
    EXPECT_EQ (sq, (std::vector<float>{1.25f, -5.0f, 1.0f, 0.0f}));
    EXPECT_EQ (bend, (std::vector<float>{1.080078125f, -4.3203125f, 1.0f, 0.0f}));
}

} // namespace
} // namespace simple_shapers_test
