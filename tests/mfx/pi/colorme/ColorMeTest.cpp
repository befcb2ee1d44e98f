/*
 * Drives the ColorMe effect through EffectRig and checks its observable behaviour. Resonance 1
 * must pass audio through bit for bit. The defaults must give the expected gain and counts. Tones
 * must peak at the selected vowel's formants, and the morph ends must pick the first and last slot
 * in use. Fewer formants must zero the unused sections. A vowel change must act at once, while the
 * morph glides. A separate parameterised test feeds FormantFilter blocks of several sizes and
 * compares the result with one sample per call.
 */
#include "../EffectRig.h"

#include "mfx/pi/colorme/ColorMe.h"
#include "mfx/pi/colorme/FormantFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace color_me_test
{
namespace
{

using mfx::pi::colorme::ColorMe;
using mfx::pi::colorme::ColorMeDesc;
using mfx::pi::colorme::FormantFilter;
using mfx_test::EffectRig;

// Parameter index of a zero-based slot's vowel type. Slot 0 gives 6 and slot 1 gives 8, as the
// description test checks.
constexpr int vowel_type (int slot)
{
    return ColorMeDesc::get_vowel_base (slot) + ColorMeDesc::VowelParam_TYPE;
}

TEST (ColorMe, ResonanceOneIsTransparent)
{
    EffectRig<ColorMe> rig;
    EXPECT_EQ (rig.reset (44100), 0);
    rig.queue_param_nat (ColorMeDesc::Param_RESO, 1);
    // The reported latency holds: an impulse comes out where it went in.
    EXPECT_EQ (mfx_test::find_peak (rig.process ({mfx_test::make_impulse (256, 10)}, 256)[0]), 10);
    // Two seeds make the channels differ, so swapped or mixed channels would fail the exact
    // comparison.
    const auto in_l = mfx_test::make_noise (1000, 1);
    const auto in_r = mfx_test::make_noise (1000, 2);
    const auto out = rig.process ({in_l, in_r}, 1000);
    EXPECT_EQ (rig.fx->get_gain(), 1.0f);
    // bw = 0: each section returns x + 0 * band, exactly x.
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (out[0][std::size_t (i)], in_l[std::size_t (i)]);
        ASSERT_EQ (out[1][std::size_t (i)], in_r[std::size_t (i)]);
    }
}

TEST (ColorMe, DefaultsGiveTheCompensatingGain)
{
    EffectRig<ColorMe> rig;
    rig.reset (48000);
    rig.run_block (64);
    // A handful of float operations on values near 1e3: a few ulp.
    EXPECT_NEAR (rig.fx->get_gain(), 910.0 / 2881.0, 1e-6);
    EXPECT_EQ (rig.fx->get_nbr_formants(), 3);
    EXPECT_EQ (rig.fx->get_nbr_vowels(), 2);
}

TEST (ColorMe, PeaksAtTheFormantsOfTheVowel)
{
    const double fs = 44100;
    EffectRig<ColorMe> rig;
    rig.reset (fs);
    rig.queue_param_nat (vowel_type (0), 3); // "a"
    rig.run_block (64);
    const int len = 4410; // 10 Hz bins
    for (int i = 0; i < 3; ++i)
    {
        const float formant = ColorMe::get_formant (0, 3, i);
        EXPECT_EQ (rig.fx->get_formant_freq (i), formant);
        double g[3];
        // Probes the formant and points a ratio of 1.15 on either side of it. The response must be
        // strictly larger at the formant itself.
        const double freqs[3] = {formant / 1.15, formant, formant * 1.15};
        for (int j = 0; j < 3; ++j)
        {
            // Each probe is snapped to the len-sample analysis grid and run for three windows of
            // len samples.
            const double f = mfx_test::snap_to_bin (freqs[j], fs, len);
            const auto in = mfx_test::make_sine (f, fs, 3 * len, 0.1);
            rig.queue_clear();
            const auto out = rig.process ({in, in}, 3 * len);
            g[j] = std::abs (mfx_test::measure_response (in, out[0], len, f, fs));
        }
        EXPECT_GT (g[1], g[0]) << formant;
        EXPECT_GT (g[1], g[2]) << formant;
    }
    // Across all the queued changes and processing, nothing was allocated.
    EXPECT_EQ (rig.alloc_count, 0);
}

struct MorphCase
{
    int nbr_vowels;
    double morph;
    int slot; // slot whose vowel the morph selects
};

std::ostream& operator<< (std::ostream& os, const MorphCase& c)
{
    return os << c.nbr_vowels << " vowels, morph " << c.morph;
}

class ColorMeMorph : public testing::TestWithParam<MorphCase>
{
};

// Morph 0 must select slot 0, and morph 1 must select slot nbr_vowels - 1. For example, 3 vowels
// with morph 1 gives slot 2, type 7, set 0. Slots 0 and 1 are left as the effect starts them,
// taken here as types 0 and 1 on set 0.
TEST_P (ColorMeMorph, EndsSelectTheFirstAndLastSlotInUse)
{
    const auto& c = GetParam();
    EffectRig<ColorMe> rig;
    rig.reset (44100);
    rig.queue_param_nat (ColorMeDesc::Param_NBR_VOWELS, c.nbr_vowels);
    rig.queue_param_nat (ColorMeDesc::Param_MORPH, c.morph);
    rig.queue_param_nat (vowel_type (2), 7); // slot 3: "ou"
    rig.queue_param_nat (vowel_type (3), 9); // slot 4: "o"
    // Slot 4 alone gets set 2, so the last case also checks that the set follows the slot.
    rig.queue_param_nat (ColorMeDesc::get_vowel_base (3) + ColorMeDesc::VowelParam_SET, 2);
    const int types[4] = {0, 1, 7, 9};
    const int sets[4] = {0, 0, 0, 2};
    rig.run_block (64);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (rig.fx->get_formant_freq (i),
                   ColorMe::get_formant (sets[c.slot], types[c.slot], i));
}

INSTANTIATE_TEST_SUITE_P (Slots, ColorMeMorph,
                          testing::Values (MorphCase{2, 0, 0}, MorphCase{2, 1, 1},
                                           MorphCase{3, 1, 2}, MorphCase{4, 1, 3},
                                           MorphCase{4, 0, 0}));

// A bandwidth of 0 makes a section pass its input unchanged, as the resonance-one test relies on.
// With two formants, section 2 of filter 0 and section 3 of filter 1 are zero, while section 1 is
// not.
TEST (ColorMe, TwoFormantsLeaveTheThirdSectionPassing)
{
    EffectRig<ColorMe> rig;
    rig.reset (44100);
    rig.queue_param_nat (ColorMeDesc::Param_NBR_FORMANTS, 2);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->get_nbr_formants(), 2);
    EXPECT_NE (rig.fx->use_filter (0).get_bw (1), 0.0f);
    EXPECT_EQ (rig.fx->use_filter (0).get_bw (2), 0.0f);
    EXPECT_EQ (rig.fx->use_filter (1).get_bw (3), 0.0f);
}

TEST (ColorMe, VowelChangeActsAtOnceMorphGlides)
{
    EffectRig<ColorMe> rig;
    rig.reset (44100);
    rig.run_block (64);
    rig.queue_param_nat (vowel_type (0), 4); // "u"
    rig.queue_param_nat (ColorMeDesc::Param_MORPH, 1);
    // The morph glides over 441 samples (10 ms at 44.1 kHz), while the new vowel in slot 0 applies
    // at once. After this block the formant sits 64/441 of the way from "u" to slot 1's vowel.
    rig.run_block (64);
    // Morph moved by 64 / 441 of the way: formant 1 is 1/7 or so from "u" towards "é".
    const float f_u = ColorMe::get_formant (0, 4, 0);
    const float f_e = ColorMe::get_formant (0, 1, 0);
    const float f = rig.fx->get_formant_freq (0);
    EXPECT_NEAR (f, f_u + (64.0f / 441.0f) * (f_e - f_u), 1.0f);
    // 64 + 384 = 448 samples is past 441, so the glide has ended exactly on slot 1's formant.
    rig.run_silence (64 * 6);
    EXPECT_EQ (rig.fx->get_formant_freq (0), f_e);
}

// Pipelined blocks against one sample at a time (the plain cascade).
class FormantFilterPipeline : public testing::TestWithParam<int>
{
};

// Block sizes of 3, 5 and 7 leave remainders, and 64 runs long blocks. The plain filter is fed one
// sample per call.
TEST_P (FormantFilterPipeline, EqualsThePlainCascade)
{
    const int block = GetParam();
    alignas (16) FormantFilter piped;
    alignas (16) FormantFilter plain;
    const float freqs[4] = {300, 1200, 2900, 5000};
    for (int j = 0; j < 4; ++j)
    {
        // Four sections with distinct centre frequencies, q = 4, and a fourth argument of 1.5 + j,
        // so that every section differs. Both filters get the same coefficients.
        const double theta = 3.14159265358979323846 * freqs[j] / 44100;
        const float u = float (std::sin (2 * theta));
        const float w = float (2 * std::sin (theta) * std::sin (theta));
        const float q = 4;
        const float v = 1 / (u / q + 2);
        for (auto* f : {&piped, &plain})
            f->set_coefs (j, u * v, -(w + u / q) * v, w * v, 1.5f + float (j));
    }
    const auto in = mfx_test::make_noise (1000, 11);
    std::vector<float> out_piped (in);
    std::vector<float> out_plain (in.size());
    for (int pos = 0; pos < 1000; pos += block)
    {
        const int n = std::min (block, 1000 - pos);
        // The piped filter runs in place on a copy of the input, and the plain one runs out of
        // place, so both buffer layouts are covered.
        piped.process_block (out_piped.data() + pos, out_piped.data() + pos, n); // in place
    }
    for (int i = 0; i < 1000; ++i)
        plain.process_block (&out_plain[std::size_t (i)], &in[std::size_t (i)], 1);
    for (int i = 0; i < 1000; ++i)
    {
        // The same float operations in the same order per section; only a compiler fusing
        // multiply-adds in one path and not the other could differ, by a few ulp of values
        // below 100.
        ASSERT_NEAR (out_piped[std::size_t (i)], out_plain[std::size_t (i)], 1e-4f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, FormantFilterPipeline, testing::Values (3, 4, 5, 7, 64));

} // namespace
} // namespace color_me_test
