#pragma once

#include "fstb/AllocAlign.h"

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace mfx_test
{

/** Four sources and four destinations, 16-byte aligned, each long enough for four-lane frames
    of the longest block; filled with reproducible noise (destinations too, so that mix kernels
    and untouched lanes show). */
struct KernelBuffers
{
    static constexpr int max_spl = 1025;
    static constexpr size_t buf_len = size_t (max_spl) * 4 + 8;

    using Buf = std::vector<float, fstb::AllocAlign<float, 16>>;

    explicit KernelBuffers (unsigned seed = 1)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        for (auto* arr : {&s, &d})
        {
            for (auto& b : *arr)
            {
                b.resize (buf_len);
                for (auto& x : b)
                {
                    x = dist (gen);
                }
            }
        }
    }

    float* d0() { return d[0].data(); }
    float* d1() { return d[1].data(); }
    float* d2() { return d[2].data(); }
    float* d3() { return d[3].data(); }
    const float* s0() const { return s[0].data(); }
    const float* s1() const { return s[1].data(); }
    const float* s2() const { return s[2].data(); }
    const float* s3() const { return s[3].data(); }

    std::array<Buf, 4> s;
    std::array<Buf, 4> d;
};

/** Every destination of a equals b's within tol (absolute, plus relative to the value). */
inline void expect_same_dst (const KernelBuffers& a, const KernelBuffers& b, float tol,
                             const std::string& what)
{
    for (size_t c = 0; c < a.d.size(); ++c)
    {
        for (size_t i = 0; i < a.d[c].size(); ++i)
        {
            const float x = a.d[c][i];
            const float y = b.d[c][i];
            if (std::isnan (x) || std::isnan (y))
            {
                ASSERT_EQ (std::isnan (x), std::isnan (y))
                    << what << " dst " << c << " [" << i << "]";
                continue;
            }
            ASSERT_NEAR (x, y, tol * (1.0f + std::abs (y)))
                << what << " dst " << c << " [" << i << "]";
        }
    }
}

} // namespace mfx_test
