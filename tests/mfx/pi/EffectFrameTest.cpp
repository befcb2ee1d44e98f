#include "EffectRig.h"

#include "mfx/pi/wah1/Wah.h"

#include <gtest/gtest.h>

#include <cmath>

namespace effect_frame_test
{
namespace
{

using mfx::pi::wah1::Wah;
using mfx::pi::wah1::WahDesc;
using mfx_test::EffectRig;

// The frame's steps, observed through the plain wah: two parameters with 0.01 s ramps,
// frequency default given normalised, selectivity default given in natural units.
class EffectFrame : public testing::Test
{
protected:
    EffectFrame() { rig.reset (44100); }

    float freq_nat (double nrm) const
    {
        return float (
            rig.fx->use_desc().use_desc_set().get_param_info (0, 0).conv_nrm_to_nat (nrm));
    }

    EffectRig<Wah> rig;
};

TEST_F (EffectFrame, ReadBackGivesDefaultsNormalised)
{
    EffectRig<Wah> fresh;
    EXPECT_EQ (fresh.fx->get_state(), 0);
    EXPECT_DOUBLE_EQ (fresh.fx->get_param_val (0, WahDesc::Param_FREQ), 0.5);
    EXPECT_DOUBLE_EQ (fresh.fx->get_param_val (0, WahDesc::Param_Q),
                      fresh.to_nrm (WahDesc::Param_Q, 5));
    // Out-of-range indexes never reach past the states.
    EXPECT_EQ (fresh.fx->get_param_val (0, 2), 0.0);
    EXPECT_EQ (fresh.fx->get_param_val (0, -1), 0.0);
    fresh.reset (48000);
    EXPECT_EQ (fresh.fx->get_state(), 1);
}

TEST_F (EffectFrame, RampReachesTargetOnTheSeventhBlock)
{
    rig.run_silence (64); // the block after reset jumps; ramps act from here on
    const float start = rig.fx->get_freq();
    rig.queue_param (WahDesc::Param_FREQ, 1.0f);
    float prev = start;
    for (int block = 1; block <= 7; ++block)
    {
        rig.run_block (64);
        // The read-back is the target at once.
        EXPECT_EQ (rig.fx->get_param_val (0, WahDesc::Param_FREQ), 1.0);
        const float f = rig.fx->get_freq();
        if (block < 7)
        {
            // 0.01 s at 44100 Hz is 441 samples: 6 blocks of 64 fall short of it.
            EXPECT_GT (f, prev) << "block " << block;
            EXPECT_LT (f, 3840.0f * 0.999f) << "block " << block;
        }
        else
            EXPECT_FLOAT_EQ (f, freq_nat (1.0));
        prev = f;
    }
}

TEST_F (EffectFrame, FirstBlockAfterResetJumps)
{
    rig.queue_param (WahDesc::Param_FREQ, 0.25f);
    rig.run_block (64);
    EXPECT_FLOAT_EQ (rig.fx->get_freq(), freq_nat (0.25f));
}

TEST_F (EffectFrame, LaterEventWinsAndAllParametersApply)
{
    rig.queue_param (WahDesc::Param_FREQ, 0.1f);
    rig.queue_param (WahDesc::Param_Q, 0.8f);
    rig.queue_param (WahDesc::Param_FREQ, 0.7f);
    rig.run_block (64); // reset block: jumps
    EXPECT_DOUBLE_EQ (rig.fx->get_param_val (0, WahDesc::Param_FREQ), double (0.7f));
    EXPECT_DOUBLE_EQ (rig.fx->get_param_val (0, WahDesc::Param_Q), double (0.8f));
    EXPECT_FLOAT_EQ (rig.fx->get_freq(), freq_nat (0.7f));
    EXPECT_FLOAT_EQ (
        rig.fx->get_sel(),
        float (rig.fx->use_desc().use_desc_set().get_param_info (0, 1).conv_nrm_to_nat (0.8f)));
}

TEST_F (EffectFrame, EmptyBlockAppliesEventsButAdvancesNoRamp)
{
    rig.run_silence (64);
    const float start = rig.fx->get_freq();
    rig.queue_param (WahDesc::Param_FREQ, 1.0f);
    rig.run_block (0);
    EXPECT_EQ (rig.fx->get_param_val (0, WahDesc::Param_FREQ), 1.0);
    EXPECT_EQ (rig.fx->get_freq(), start);
    // The ramp is still under way: six more blocks fall short, the seventh lands.
    for (int block = 1; block <= 7; ++block)
    {
        rig.run_block (64);
        if (block < 7)
            EXPECT_LT (rig.fx->get_freq(), 3840.0f * 0.999f) << block;
        EXPECT_GT (rig.fx->get_freq(), start) << block;
    }
    EXPECT_FLOAT_EQ (rig.fx->get_freq(), freq_nat (1.0));
}

struct ChannelCase
{
    int nbr_src;
    int nbr_dst;
};

std::ostream& operator<< (std::ostream& os, const ChannelCase& c)
{
    return os << c.nbr_src << " in, " << c.nbr_dst << " out";
}

class EffectFrameChannels : public testing::TestWithParam<ChannelCase>
{
};

TEST_P (EffectFrameChannels, ExtraDestinationsCopyDestinationZero)
{
    const auto& c = GetParam();
    EffectRig<Wah> rig (c.nbr_src, c.nbr_dst);
    rig.reset (44100);
    const auto l = mfx_test::make_noise (300, 1);
    const auto r = mfx_test::make_noise (300, 2);
    const auto out = rig.process ({l, r, l}, 300, 64, 7.0f);

    EffectRig<Wah> mono (1, 1);
    mono.reset (44100);
    const auto ref = mono.process ({l}, 300);
    const int n = std::min (c.nbr_src, c.nbr_dst);
    for (int i = 0; i < 300; ++i)
    {
        // Same coefficients and input, same operations: equal results.
        ASSERT_EQ (out[0][std::size_t (i)], ref[0][std::size_t (i)]);
        for (int d = n; d < c.nbr_dst; ++d)
            ASSERT_EQ (out[std::size_t (d)][std::size_t (i)], out[0][std::size_t (i)]);
    }
    EXPECT_EQ (rig.alloc_count, 0);
}

INSTANTIATE_TEST_SUITE_P (Rule, EffectFrameChannels,
                          testing::Values (ChannelCase{1, 1}, ChannelCase{1, 2}, ChannelCase{2, 3},
                                           ChannelCase{3, 3}, ChannelCase{2, 2}));

// The rig's own measuring tools.
TEST (EffectRigTools, SingleBinDftReadsAmplitudeAndPhase)
{
    const double fs = 48000;
    const double f = mfx_test::snap_to_bin (1000, fs, 4800);
    const auto s = mfx_test::make_sine (f, fs, 4800, 0.5, 0.3);
    const auto x = mfx_test::dft_bin (s, 0, 4800, f, fs);
    // Whole periods in the window: only float rounding of the samples (1e-7) remains.
    EXPECT_NEAR (std::abs (x), 0.5, 1e-5);
    EXPECT_NEAR (std::arg (x), 0.3 - 1.5707963267948966, 1e-4);
    EXPECT_EQ (mfx_test::find_peak (mfx_test::make_impulse (100, 37, -2)), 37);
}

} // namespace
} // namespace effect_frame_test
