#include "../EffectRig.h"
#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/phase2/Phaser2.h"

#include <gtest/gtest.h>

#include <cmath>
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
