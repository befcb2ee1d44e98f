#include "../EffectRig.h"
#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/phase2/Phaser2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace phaser2_test
{
namespace
{

using mfx::pi::LfoParamBlock;
using mfx::pi::phase2::ApStage;
using mfx::pi::phase2::Phaser2;
using mfx::pi::phase2::Phaser2Desc;
using mfx_test::EffectRig;
using mfx_test::Signal;

TEST (Phaser2, ApCoefFromFreq)
{
    EffectRig<Phaser2> rig;
    rig.reset (44100);
    // The unrefined reciprocal estimate (relative error up to 1.5 x 2^-12) moves the
    // cotangent t by up to 3.7e-4 relative; d/dt (1 - t) / (1 + t) = -2 / (1 + t)^2 keeps
    // that below 5e-5 at 1000 Hz (t about 14) and below 2e-4 at a quarter of the rate (t
    // about 1).
    EXPECT_NEAR (rig.fx->ap_coef_from_freq (1000), -0.86679, 1e-4);
    EXPECT_NEAR (rig.fx->ap_coef_from_freq (44100 / 4.0f), 0.001, 3e-4);
}

TEST (Phaser2, SilentInputGivesPracticallySilentOutput)
{
    EffectRig<Phaser2> rig;
    rig.reset (48000);
    rig.queue_param_nat (Phaser2Desc::Param_FDBK_LEVEL, 0.995);
    rig.queue_param_nat (Phaser2Desc::Param_NBR_STAGES, 20);
    rig.queue_param_nat (Phaser2Desc::Param_PHASE_MIX, 1);
    const auto out = rig.process ({}, 48000);
    float peak = 0;
    for (const auto& o : out)
        for (float v : o)
            peak = std::max (peak, std::abs (v));
    // The saturation of the 0.1 bias rounds to a float residual of at most a few ulps of 0.1
    // (about 2e-8); the all-pass cells pass it with unity gain at 0 Hz and the feedback adds a
    // second-order share of it.
    EXPECT_LT (peak, 1e-7f);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (Phaser2, FeedbackSourceIsLimitedToTheCells)
{
    EffectRig<Phaser2> rig;
    rig.reset (44100);
    rig.queue_param_nat (Phaser2Desc::Param_FDBK_SRC, 40);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->get_nbr_cells(), 4);
    EXPECT_EQ (rig.fx->get_fdbk_tap(), 4);
    rig.fx->set_fdbk_tap (0);
    EXPECT_EQ (rig.fx->get_fdbk_tap(), 0);
    rig.fx->set_fdbk_tap (100);
    EXPECT_EQ (rig.fx->get_fdbk_tap(), 4);
}

TEST (Phaser2, PhaseSetOneActsAsZero)
{
    const Signal x = mfx_test::make_noise (8000, 9, 0.5f);
    EffectRig<Phaser2> a;
    EffectRig<Phaser2> b;
    a.reset (44100);
    b.reset (44100);
    b.queue_param (Phaser2Desc::Param_LFO_BASE + LfoParamBlock::Param_PHASE_SET, 1.0f);
    a.queue_param (Phaser2Desc::Param_LFO_BASE + LfoParamBlock::Param_PHASE_SET, 0.0f);
    EXPECT_EQ (a.process ({x, x}, 8000), b.process ({x, x}, 8000));
}

// One sample of silence through the chain of channel 0, from recorded memories, with the
// effect's own float steps (feedback 0).
std::vector<ApStage> step_silence (const std::vector<ApStage>& old, float mem_x, int nbr_cells)
{
    std::vector<ApStage> cells (static_cast<std::size_t> (nbr_cells));
    for (std::size_t i = 0; i < cells.size() && i < old.size(); ++i)
        cells[i] = old[i];
    const float coef = old.front().coef;
    const float u = 0.1f;
    const float u2 = u * u;
    float s = u + u2 * (0.016181728f * u2 - 0.18962963f) - 0.09810533f;
    float prev = mem_x;
    for (auto& st : cells)
    {
        const float y = (s - st.mem) * coef + prev;
        prev = st.mem;
        st.mem = y;
        s = y;
    }
    return cells;
}

TEST (Phaser2, StageChangesKeepOrTruncateTheCells)
{
    EffectRig<Phaser2> rig;
    rig.reset (44100);
    const Signal x = mfx_test::make_noise (1000, 11, 0.5f);
    rig.process ({x, x}, 1000);
    for (int stages : {5, 20, 1, 3})
    {
        const std::vector<ApStage> old = rig.fx->use_chain (0).stage_arr;
        const float mem_x = rig.fx->use_chain (0).mem_x;
        rig.queue_param_nat (Phaser2Desc::Param_NBR_STAGES, stages);
        rig.process ({}, 1);
        const auto expected = step_silence (old, mem_x, 2 * stages);
        const auto& cells = rig.fx->use_chain (0).stage_arr;
        ASSERT_EQ (cells.size(), expected.size()) << stages;
        EXPECT_EQ (rig.fx->use_chain (1).stage_arr.size(), expected.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ (cells[i].mem, expected[i].mem) << stages << " " << i;
        rig.process ({x, x}, 300);
    }
    EXPECT_EQ (rig.alloc_count, 0); // 40 cells reserved: raising to 20 stages never allocates
}

TEST (Phaser2, MixZeroGivesTheDryInput)
{
    EffectRig<Phaser2> rig (2, 3);
    rig.reset (96000);
    rig.queue_param_nat (Phaser2Desc::Param_PHASE_MIX, 0);
    rig.run_silence (2048);
    const Signal l = mfx_test::make_noise (3000, 12);
    const Signal r = mfx_test::make_noise (3000, 13);
    const auto out = rig.process ({l, r}, 3000, 50);
    EXPECT_EQ (out[0], l);
    EXPECT_EQ (out[1], r);
    EXPECT_EQ (out[2], l);
}

TEST (Phaser2, FullScaleNoiseStaysFinite)
{
    EffectRig<Phaser2> rig;
    rig.reset (44100);
    rig.queue_param_nat (Phaser2Desc::Param_FDBK_LEVEL, -0.995);
    rig.queue_param_nat (Phaser2Desc::Param_NBR_STAGES, 20);
    rig.queue_param_nat (Phaser2Desc::Param_SPEED, 100);
    rig.queue_param (Phaser2Desc::Param_LFO_BASE + LfoParamBlock::Param_WAVEFORM, 1.0f);
    const auto out =
        rig.process ({mfx_test::make_noise (44100, 1), mfx_test::make_noise (44100, 2)}, 44100, 37);
    for (const auto& o : out)
        for (float v : o)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (rig.alloc_count, 0);
}

struct LatchCase
{
    double rate;
    float feedback;    // normalised: 0.8 is +0.814, 0.9 is +0.918, 0 is -0.995
    bool module_knobs; // the rack module's knob defaults rather than the descriptor's
    unsigned seed;     // of the left noise; the right one uses seed + 100
};

std::ostream& operator<< (std::ostream& os, const LatchCase& c)
{
    return os << c.rate << " Hz, feedback knob " << c.feedback
              << (c.module_knobs ? ", module knobs" : "");
}

// The normalised knob defaults of the rack's type-80 module for parameters 0 to 17 (feedback
// aside): five stages fed back from the first cell, a 0.01 Hz sweep between 1280 and 320 Hz.
constexpr float module_knobs[18] = {0, 0.5f, 0, 0.2f, 0.6f, 0.4f, 0, 0, 0,
                                    0, 0,    0, 0,    0,    0,    0, 0, 0.5f};

class Phaser2Latch : public testing::TestWithParam<LatchCase>
{
};

// 0.6 s of full-scale noise used to leave the loop held at full scale for good at high feedback
// (the saturation pinned at its input clamp, or a tone), for some noise at 0.814 and for any
// at 0.85 and above.
TEST_P (Phaser2Latch, LoopDiesAwayOnceTheInputIsSilent)
{
    const auto& c = GetParam();
    EffectRig<Phaser2> rig;
    rig.reset (c.rate);
    if (c.module_knobs)
        for (int i = 0; i < 18; ++i)
            rig.queue_param (i, module_knobs[i]);
    else
        rig.queue_param_nat (Phaser2Desc::Param_PHASE_MIX, 1);
    rig.queue_param (Phaser2Desc::Param_FDBK_LEVEL, c.feedback);
    const int noise_len = int (0.6 * c.rate);
    rig.process (
        {mfx_test::make_noise (noise_len, c.seed), mfx_test::make_noise (noise_len, c.seed + 100)},
        noise_len);

    // Up to ten cells above 320 Hz delay the loop by 10 ms at most; a loop gain of at most
    // 0.96 takes 60 dB off within 170 passes, 1.7 s. After two seconds of silence the tail is
    // below -60 dBFS; half a second later only the rounding residue of the 0.1 bias (below
    // 1e-6) is left.
    rig.run_silence (int (2 * c.rate));
    const auto tail = rig.process ({}, int (0.5 * c.rate));
    for (const auto& ch : tail)
    {
        float peak = 0;
        for (float v : ch)
            peak = std::max (peak, std::abs (v));
        EXPECT_LT (peak, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P (
    HighFeedback, Phaser2Latch,
    testing::Values (LatchCase{48000, 0.8f, true, 17}, LatchCase{192000, 0.85f, true, 5},
                     LatchCase{88200, 1.0f, true, 5}, LatchCase{44100, 0.9f, false, 5},
                     LatchCase{96000, 1.0f, false, 5}, LatchCase{176400, 0.0f, false, 5}));

TEST (Phaser2, FeedbackIsContainedOnlyWhereTheLoopWouldGrow)
{
    // The saturation's gain from the silent point grows towards the input clamp's lower edge
    // and peaks there at sat_gain_max.
    float gain_max = 0;
    for (float d = -1.975f; d < -1e-3f; d += 1e-4f)
        gain_max = std::max (gain_max, Phaser2::saturate (0.1f + d) / d);
    EXPECT_NEAR (gain_max, Phaser2::sat_gain_max, 1e-4f);

    // Up to |feedback| 0.777 that gain keeps the loop below 0.96: no scaling anywhere.
    const float lim_low = Phaser2::loop_gain_max / 0.777f;
    for (float fb = -3.0f; fb <= 3.0f; fb += 0.001f)
        ASSERT_EQ (Phaser2::contain_feedback (fb, lim_low), fb) << fb;

    for (float feedback : {0.8f, 0.9f, 0.995f})
    {
        const float lim = Phaser2::loop_gain_max / feedback;
        for (float fb = -3.0f; fb <= 0.5f; fb += 0.001f)
        {
            if (std::abs (fb) < 1e-6f)
                continue; // the gain has no meaning at the silent point itself
            const float out = Phaser2::contain_feedback (fb, lim);
            const float sat = Phaser2::saturate (std::clamp (out + 0.1f, -1.875f, 1.875f));
            // Beyond the clamp's edge the gain is taken at the edge.
            const float at = std::max (fb, -1.975f);
            const float gain_in = Phaser2::saturate (at + 0.1f) / at;
            if (gain_in <= lim)
            {
                // The loop does not grow here: the sample passes untouched (beyond the input
                // clamp's edge it is taken at the edge, which the clamp gives anyway).
                ASSERT_EQ (out, std::max (fb, -1.975f)) << feedback << " " << fb;
                continue;
            }
            // What reaches the cells is at most lim times the fed-back sample: the loop gain
            // over the tap stays at 0.96. Float rounding of the scaling and of the
            // polynomial: a few ulps, 1e-5 relative covers it.
            ASSERT_LE (std::abs (sat), lim * std::abs (fb) * (1 + 1e-5f)) << feedback << " " << fb;
            ASSERT_LT (std::abs (out), std::abs (fb)) << feedback << " " << fb;
            ASSERT_LT (out, 0.0f);
        }
    }
}

} // namespace

namespace
{

TEST (LfoParamGroups, WaveformChoicesMapToLfoTypes)
{
    using L = mfx::dsp::ctrl::lfo::LfoModule;
    using mfx::pi::LfoParamGroups;
    const int expected[] = {L::Type_SINE,    L::Type_TRIANGLE,  L::Type_SQUARE,
                            L::Type_SAW,     L::Type_PARABOLA,  L::Type_TWO_PHASE,
                            L::Type_N_PHASE, L::Type_VARISLOPE, L::Type_NOISE_FLT2};
    for (int w = 0; w < LfoParamBlock::Waveform_NBR_ELT; ++w)
        EXPECT_EQ (LfoParamGroups::conv_waveform_to_type (w), expected[w]) << w;
    EXPECT_EQ (LfoParamGroups::conv_waveform_to_type (-1), L::Type_SINE);
    EXPECT_EQ (LfoParamGroups::conv_waveform_to_type (9), L::Type_SINE);
}

TEST (LfoParamGroups, EffectAppliesTheWaveformTarget)
{
    EffectRig<Phaser2> rig;
    rig.reset (44100);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->use_lfo().get_type(),
               mfx::dsp::ctrl::lfo::LfoModule::Type_TRIANGLE); // the default
    rig.queue_param_nat (Phaser2Desc::Param_LFO_BASE + LfoParamBlock::Param_WAVEFORM,
                         LfoParamBlock::Waveform_BIPHASE);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->use_lfo().get_type(), mfx::dsp::ctrl::lfo::LfoModule::Type_TWO_PHASE);
}

} // namespace
} // namespace phaser2_test
