/*
 * Compares two AlignedKernels function-pointer tables built by make_aligned_kernels, one with SSE
 * enabled and one with it forced off. Each AlignedCase calls one kernel with fixed arguments;
 * SseMatchesScalar runs it on both tables with fresh buffers and requires the destinations to
 * agree within 2e-6. Other tests check that both tables are fully filled and that the forced-off
 * table shares pointers with generic_kernels. They also check the one-time global set-up against
 * the processor's SSE support and the ramp step table. The last group runs small worked examples
 * on 16-byte aligned arrays against each table.
 */
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include "fstb/CpuFeatures.h"

#include "KernelTestBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace aligned_kernels_test
{
namespace
{

using mfx::dsp::mix::AlignedKernels;
using mfx_test::KernelBuffers;

// A function-local static: the table is built on first use and shared by every later test.
const AlignedKernels& sse_set()
{
    // true asks for the SSE bodies; the plain set below passes false.
    static const AlignedKernels set = mfx::dsp::mix::make_aligned_kernels (true);
    return set;
}

const AlignedKernels& plain_set()
{
    static const AlignedKernels set = mfx::dsp::mix::make_aligned_kernels (false);
    return set;
}

// One call of an aligned kernel with fixed arguments, on either set.
struct AlignedCase
{
    // Doubles as the generated test name, so it must contain only letters, digits and underscores.
    std::string name;
    // Receives the table to call through, the buffers and the sample count.
    std::function<void (const AlignedKernels&, KernelBuffers&, int)> run;
};

std::vector<AlignedCase> all_cases()
{
    std::vector<AlignedCase> cases;
    // Appends a case; names and callables are moved into the vector.
    const auto add = [&] (std::string name,
                          std::function<void (const AlignedKernels&, KernelBuffers&, int)> f) {
        cases.push_back ({std::move (name), std::move (f)});
    };

    add ("copy_1_1",
         [] (const AlignedKernels& k, KernelBuffers& b, int n) { k.copy_1_1 (b.d0(), b.s0(), n); });
    // Each gain-taking kernel is run at 0, at 1 and at a general gain, and the tag in the name
    // tells the three apart; vlrauto forms get equal begin and end gains here.
    for (float g : {0.0f, 1.0f, 0.7f})
    {
        // Maps 0 to the tag "0", 1 to "1" and anything else to "gain".
        const std::string tag = (g == 0.0f) ? "0" : (g == 1.0f) ? "1" : "gain";
        add ("copy_1_1_v_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.copy_1_1_v (b.d0(), b.s0(), n, g); });
        add ("copy_1_1_vlrauto_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.copy_1_1_vlrauto (b.d0(), b.s0(), n, g, g); });
        add ("copy_2_2_vlrauto_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.copy_2_2_vlrauto (b.d0(), b.d1(), b.s0(), b.s1(), n, g, g); });
        add ("copy_xfade_2_1_vlrauto_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.copy_xfade_2_1_vlrauto (b.d0(), b.s0(), b.s1(), n, g, g); });
        add ("mix_1_1_v_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.mix_1_1_v (b.d0(), b.s0(), n, g); });
        add ("mix_1_1_vlrauto_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.mix_1_1_vlrauto (b.d0(), b.s0(), n, g, g); });
        add ("scale_1_v_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.scale_1_v (b.d0(), n, g); });
        add ("scale_1_vlrauto_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.scale_1_vlrauto (b.d0(), n, g, g); });
        add ("scale_2_v_" + tag, [g] (const AlignedKernels& k, KernelBuffers& b, int n)
             { k.scale_2_v (b.d0(), b.d1(), n, g); });
    }

    // Differing begin and end gains make the vlr and vlrauto kernels ramp.
    constexpr float beg = 1.25f;
    constexpr float end = -0.5f;
    add ("copy_1_1_vlr", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_1_1_vlr (b.d0(), b.s0(), n, beg, end); });
    add ("copy_1_1_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_1_1_vlrauto (b.d0(), b.s0(), n, beg, end); });
    add ("copy_2_2_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_2_2_vlrauto (b.d0(), b.d1(), b.s0(), b.s1(), n, beg, end); });
    // Cross-fade position ramps from the first source at 0 to the second at 1.
    add ("copy_xfade_2_1_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_xfade_2_1_vlrauto (b.d0(), b.s0(), b.s1(), n, 0.0f, 1.0f); });
    add ("mix_1_1_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.mix_1_1_vlrauto (b.d0(), b.s0(), n, beg, end); });
    add ("scale_1_vlr", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.scale_1_vlr (b.d0(), n, beg, end); });
    add ("scale_1_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.scale_1_vlrauto (b.d0(), n, beg, end); });
    add ("scale_2_vlr", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.scale_2_vlr (b.d0(), b.d1(), n, beg, end); });

    add ("copy_2_1", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_2_1 (b.d0(), b.s0(), b.s1(), n); });
    add ("copy_2_2i", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_2_2i (b.d0(), b.s0(), b.s1(), n); });
    add ("mix_1_1",
         [] (const AlignedKernels& k, KernelBuffers& b, int n) { k.mix_1_1 (b.d0(), b.s0(), n); });
    add ("mix_2_1", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.mix_2_1 (b.d0(), b.s0(), b.s1(), n); });
    add ("clear", [] (const AlignedKernels& k, KernelBuffers& b, int n) { k.clear (b.d0(), n); });
    add ("add_sub_2_ip", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.add_sub_2_ip (b.d0(), b.d1(), n); });

    static constexpr float mat_a[4] = {0.5f, -0.25f, 1.5f, 0.75f};
    static constexpr float mat_b[4] = {-1.0f, 0.5f, 0.25f, 2.0f};
    // Equal to mat_a except the last entry, so only one coefficient ramps in the case that uses
    // it.
    static constexpr float mat_c[4] = {0.5f, -0.25f, 1.5f, 2.0f}; // one coefficient differs
    add ("mix_mat_2_2", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.mix_mat_2_2 (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a); });
    add ("copy_mat_2_2_vlrauto_const", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_mat_2_2_vlrauto (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_a); });
    add ("copy_mat_2_2_vlrauto_ramp", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_mat_2_2_vlrauto (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_b); });
    add ("copy_mat_2_2_vlrauto_one_coef", [] (const AlignedKernels& k, KernelBuffers& b, int n)
         { k.copy_mat_2_2_vlrauto (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_c); });

    // Five channels exceed the four source buffers, so c % 4 reuses them: 5 channels read s0, s1,
    // s2, s3, s0.
    for (int nbr_chn : {1, 2, 3, 5})
    {
        const auto srcs = [nbr_chn] (const KernelBuffers& b)
        {
            std::vector<const float*> v;
            for (int c = 0; c < nbr_chn; ++c)
            {
                v.push_back (b.s[size_t (c % 4)].data());
            }
            return v;
        };
        add ("sum_square_n_1_chn" + std::to_string (nbr_chn),
             [=] (const AlignedKernels& k, KernelBuffers& b, int n)
             {
                 const auto v = srcs (b);
                 // The small constant is added to each sum of squares.
                 k.sum_square_n_1 (b.d0(), v.data(), n, nbr_chn, 1e-9f);
             });
        add ("sum_square_n_1_v_chn" + std::to_string (nbr_chn),
             [=] (const AlignedKernels& k, KernelBuffers& b, int n)
             {
                 const auto v = srcs (b);
                 k.sum_square_n_1_v (b.d0(), v.data(), n, nbr_chn, 1e-9f, 0.5f);
             });
    }
    return cases;
}

void PrintTo (const AlignedCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlignedKernel : public testing::TestWithParam<AlignedCase>
{
};

// The SSE bodies and the scalar bodies (the set with SSE forced off) agree.
TEST_P (AlignedKernel, SseMatchesScalar)
{
    // Lengths below, at and just above four floats, plus a long odd length, reach both the vector
    // body and any leftover tail.
    for (int n : {1, 3, 4, 5, 64, 1025})
    {
        // Each table writes into its own buffers of n samples, so one run cannot affect the other.
        KernelBuffers with_sse{unsigned (n)};
        KernelBuffers without{unsigned (n)};
        GetParam().run (sse_set(), with_sse, n);
        GetParam().run (plain_set(), without, n);
        // The 2e-6 tolerance allows for rounding differences between the vector and scalar bodies;
        // the message names the case and length.
        mfx_test::expect_same_dst (with_sse, without, 2e-6f,
                                   GetParam().name + " n=" + std::to_string (n));
    }
}

// The name generator reuses the case name so each instance is identifiable in reports.
INSTANTIATE_TEST_SUITE_P (All, AlignedKernel, testing::ValuesIn (all_cases()),
                          [] (const testing::TestParamInfo<AlignedCase>& info)
                          { return info.param.name; });

// The static_assert pins the table at 23 function pointers, so the loop below covers every member
// and a new member stops compilation until this count changes.
constexpr int nbr_aligned = 23;
static_assert (sizeof (AlignedKernels) == nbr_aligned * sizeof (void (*)()));

const void* const* pointers (const AlignedKernels& set)
{
    // Views the table as an array of untyped pointers so the members can be checked by index.
    return reinterpret_cast<const void* const*> (&set);
}

TEST (AlignedKernels, BothSetsAreComplete)
{
    for (const AlignedKernels* set : {&sse_set(), &plain_set()})
    {
        for (int i = 0; i < nbr_aligned; ++i)
        {
            // A null slot would mean some kernel was left unset in that table.
            EXPECT_NE (pointers (*set)[i], nullptr) << i;
        }
    }
}

TEST (AlignedKernels, ForcedOffSetIsTheGenericOne)
{
    const AlignedKernels& p = plain_set();
    const auto& g = mfx::dsp::mix::generic_kernels;
    // Three members spread across the table stand in for the whole comparison.
    EXPECT_EQ (p.copy_1_1_vlr, g.copy_1_1_vlr);
    EXPECT_EQ (p.copy_mat_2_2_vlrauto, g.copy_mat_2_2_vlrauto);
    EXPECT_EQ (p.sum_square_n_1_v, g.sum_square_n_1_v);
}

TEST (AlignedKernels, SetUpFollowsTheProcessorAndHappensOnce)
{
    // After setup_aligned the flag read through this reference must be 1.
    int& flag = mfx::dsp::mix::ensure_aligned_setup();
    mfx::dsp::mix::setup_aligned (flag);
    EXPECT_EQ (flag, 1);

    // The global table must match, byte for byte, the set chosen by the processor's SSE support.
    const AlignedKernels& expected = fstb::CpuFeatures().sse ? sse_set() : plain_set();
    EXPECT_EQ (0,
               std::memcmp (&mfx::dsp::mix::aligned_kernels, &expected, sizeof (AlignedKernels)));

    // A second set-up with the flag raised changes nothing.
    const AlignedKernels before = mfx::dsp::mix::aligned_kernels;
    mfx::dsp::mix::setup_aligned (flag);
    EXPECT_EQ (0, std::memcmp (&mfx::dsp::mix::aligned_kernels, &before, sizeof (AlignedKernels)));
    // Each call of ensure_aligned_setup yields the same flag object.
    EXPECT_EQ (&mfx::dsp::mix::ensure_aligned_setup(), &flag);
}

TEST (AlignedKernels, RampStepTable)
{
    const auto& t = mfx::dsp::mix::ramp_step_table;
    // Entries follow 4 / n: 4/3 at index 3 and 4/1024 at index 1024; index 0 holds the same 4 as
    // index 1 rather than a quotient by zero.
    EXPECT_EQ (t[0], 4.0f);
    EXPECT_EQ (t[1], 4.0f);
    EXPECT_EQ (t[3], 4.0f / 3.0f);
    EXPECT_EQ (t[1024], 4.0f / 1024.0f);
}

class AlignedWorkedExamples : public testing::TestWithParam<bool>
{
protected:
    // true selects the SSE table, false the forced-off one.
    const AlignedKernels& set() const { return GetParam() ? sse_set() : plain_set(); }
};

TEST_P (AlignedWorkedExamples, ScaleRampOverFourSamples)
{
    // A ramp from 0 toward 1 over four samples gives k/4; the end value itself is never reached.
    alignas (16) float buf[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    set().scale_1_vlr (buf, 4, 0.0f, 1.0f);
    EXPECT_EQ (std::vector<float> (buf, buf + 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST_P (AlignedWorkedExamples, ScaleRampOverSixSamplesContinuesInTheTail)
{
    // Six is not a multiple of four, so the last two ramp samples come from the leftover path; the
    // trailing 7s must remain untouched.
    alignas (16) float buf[8] = {1, 1, 1, 1, 1, 1, 7, 7};
    set().scale_1_vlr (buf, 6, 0.0f, 1.0f);
    const float expected[8] = {0, 1.0f / 6, 2.0f / 6, 3.0f / 6, 4.0f / 6, 5.0f / 6, 7, 7};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (buf[i], expected[i], 1e-6) << i;
    }
}

TEST_P (AlignedWorkedExamples, CopyTwoToInterleaved)
{
    // Sized to 8 for alignment and padding; only the first five values are used.
    alignas (16) const float a[8] = {1, 2, 3, 4, 5};
    alignas (16) const float b[8] = {6, 7, 8, 9, 10};
    alignas (16) float d[12] = {};
    set().copy_2_2i (d, a, b, 5);
    EXPECT_EQ (std::vector<float> (d, d + 10), (std::vector<float>{1, 6, 2, 7, 3, 8, 4, 9, 5, 10}));
    // Only 2n = 10 floats may be written; the eleventh stays zero.
    EXPECT_EQ (d[10], 0.0f);
}

TEST_P (AlignedWorkedExamples, MixWithZeroGainIgnoresNaN)
{
    // 0 × NaN is NaN, so dst keeping 3 shows that a zero gain adds nothing rather than multiplying
    // the source in.
    alignas (16) const float src[8] = {std::numeric_limits<float>::quiet_NaN(), 1, 1, 1, 1};
    alignas (16) float dst[8] = {3, 3, 3, 3, 3};
    set().mix_1_1_v (dst, src, 5, 0.0f);
    set().mix_1_1_vlrauto (dst, src, 5, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (dst[i], 3.0f);
    }
}

// Runs every worked example once per table, named sse and plain.
INSTANTIATE_TEST_SUITE_P (SseOnAndOff, AlignedWorkedExamples, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& info)
                          { return info.param ? std::string ("sse") : std::string ("plain"); });

} // namespace
} // namespace aligned_kernels_test
