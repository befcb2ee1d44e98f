/*
 * Tests the dist2 stage. Each shaper type is checked against a reference on a fixed sweep: a
 * formula, the same ShaperBag table, or the same stateful class. Table types must hold their end
 * values outside their range, and chosen inputs must map exactly. Whole Stage objects are checked
 * for gain compensation and for first-block behaviour after construction, reset and clear. The
 * filter designs must stay stable at very low corners. Each shaper run uses a fresh StageChn at
 * four times 44.1 kHz, so stateful types and their references start from the same zero state.
 */
#include "../EffectRig.h"
#include "mfx/dsp/dyn/time_to_coef.h"
#include "mfx/pi/cdsp/ShaperBag.h"
#include "mfx/pi/dist2/Stage.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace stage_test
{
namespace
{

using mfx::pi::cdsp::ShaperBag;
using mfx::pi::dist2::Stage;
using mfx::pi::dist2::StageChn;
using mfx_test::AlignedBuffer;

constexpr double base_rate = 44100;
// The shaper channel and every stateful reference run at this rate, so the per-sample slew step,
// the 1 ms smoothing coefficient and the stateful classes line up sample for sample.
constexpr double over_rate = 4 * base_rate;

// memcpy reads the float's bit pattern without breaking aliasing rules; from_bits is the inverse.
uint32_t bits_of (float x)
{
    uint32_t b = 0;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

float from_bits (uint32_t b)
{
    float x = 0;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

/** Inputs from -300 to 300, dense around the knees, a multiple of 4 long. */
std::vector<float> make_sweep()
{
    // The sizes add up to 2400 + 151 + 2 = 2553 values, so the loop below pads with three values
    // of 0.5 to reach 2556.
    std::vector<float> s;
    for (int i = -1200; i < 1200; ++i)
        s.push_back (float (i) / 200); // -6 .. 6
    for (int i = -75; i <= 75; ++i)
        s.push_back (float (i) * 4); // -300 .. 300
    // Tiny magnitudes of both signs probe how each type treats values near zero.
    s.push_back (1e-20f);
    s.push_back (-3e-9f);
    while (s.size() % 4 != 0)
        s.push_back (0.5f);
    return s;
}

std::unique_ptr<StageChn> make_chn()
{
    // Each run gets its own channel, so state never carries over between types or tests.
    auto chn = std::make_unique<StageChn>();
    chn->set_shaper_rate (over_rate, Stage::slew_rate);
    return chn;
}

std::vector<float> run_shape (int type, const std::vector<float>& in)
{
    auto chn = make_chn();
    // Shape works in place on the aligned copy, and the result is copied back out.
    AlignedBuffer buf (in.begin(), in.end());
    Stage::shape (*chn, type, buf.data(), int (buf.size()));
    return {buf.begin(), buf.end()};
}

// Reference of each type: a value per input with its tolerance, or a whole run (stateful
// types). Tolerances: exact for bit operations, clamps, tables (the stage reads the same
// tables) and the same stateful classes; the hardware reciprocal and reciprocal square-root
// estimates are within 1.5 x 2^-12 relative (3.7e-4), which reaches the outputs of types 4
// and 14 at most once (relative) and type 5 as an absolute error below that figure (the
// error term is x d (2 - 2 d) with |x d| <= 0.5); type 1 is a ninth-power polynomial of
// values within [-1, 1], a few float roundings of results below 1.3.
struct TypeRef
{
    // Index passed to Stage::shape, and also the position of this entry in the list from
    // type_refs.
    int type;
    const char* name;
    // Maps the whole input run to the expected output, so stateful references can keep state
    // across samples.
    std::function<std::vector<float> (const std::vector<float>&)> ref;
    double abs_tol;
    double rel_tol;
};

template <class T> std::vector<float> table_ref (const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    // Runs the same ShaperBag block function over the whole input.
    T::process_block (out.data(), in.data(), int (in.size()));
    return out;
}

template <class F> std::vector<float> each (const std::vector<float>& in, F fnc)
{
    std::vector<float> out;
    // Calls fnc on each sample in order, which lets lambdas that capture state by reference act as
    // filters.
    for (float x : in)
        out.push_back (fnc (x));
    return out;
}

uint32_t exp_field (float x)
{
    // The biased 8-bit exponent field; 0 means zero or subnormal.
    return (bits_of (x) >> 23) & 0xFF;
}

float half_exp (float x, bool flip)
{
    const uint32_t b = bits_of (x);
    const uint32_t e = exp_field (x);
    // Exponent fields 0 and 1 (zero, subnormals, the smallest normals) give 0.
    if (e <= 1)
        return 0;
    // Keeps sign and mantissa and sets the exponent field to floor(e / 2) + 63. For 2 x FLT_MIN, e
    // = 2 gives 64, as a point case expects; for 16, e = 131 gives 128, which is 2.
    uint32_t r = (b & 0x807FFFFFu) | (((e >> 1) + 63) << 23);
    // With flip, odd exponent fields also invert the sign; 1.0 has field 127, so type 21 maps it
    // to -0.5.
    if (flip && (e & 1) != 0)
        r ^= 0x80000000u;
    return from_bits (r);
}

std::vector<TypeRef> type_refs()
{
    using V = std::vector<float>;
    std::vector<TypeRef> r;
    // Entries must be pushed in type order, because the test indexes this list by type.
    r.push_back ({0, "Arcsinh", table_ref<ShaperBag::ShaperAsinh>, 0, 0});
    r.push_back ({1, "Asym 1",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       // Shift by 0.2, clamp to [-1, 1], shape, then shift back.
                                       // From x = 0.8 up, the output is 1 - 1/9 - 0.2, about
                                       // 0.6889; from x = -1.2 down, it is -1 + 0.5 - 0.2 = -0.7.
                                       const double u = std::clamp (double (x) + 0.2, -1.0, 1.0);
                                       const double y =
                                           (u < 0) ? u + u * u / 2 : u - std::pow (u, 9) / 9;
                                       return float (y - 0.2);
                                   });
                  },
                  2e-6, 0});
    r.push_back ({2, "Prog 1", table_ref<ShaperBag::ShaperProgClip1>, 0, 0});
    r.push_back ({3, "Prog 2", table_ref<ShaperBag::ShaperProgClip2>, 0, 0});
    // x / (1 + |x|) in double: 1 maps to 0.5, and 300 to about 0.99668. The tiny abs_tol keeps the
    // tolerance nonzero where the expected value is 0, so the approximate comparison is still used
    // there.
    r.push_back ({4, "Prog 3",
                  [] (const V& in)
                  { return each (in, [] (float x) { return float (x / (1.0 + std::abs (x))); }); },
                  1e-30, 4e-4});
    r.push_back ({5, "Sudden",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       const double a = std::abs (double (x));
                                       // Linear up to 0.5, then 1 - 0.25 / |x| with the input's
                                       // sign; both pieces give 0.5 at 0.5, and x = 1 gives 0.75.
                                       return float (a <= 0.5 ? x
                                                              : std::copysign (1 - 0.25 / a, x));
                                   });
                  },
                  4e-4, 0});
    r.push_back ({6, "Hardclip",
                  [] (const V& in)
                  { return each (in, [] (float x) { return std::clamp (x, -1.0f, 1.0f); }); },
                  0, 0});
    r.push_back ({7, "Puncher 1", table_ref<ShaperBag::ShaperPuncherB0>, 0, 0});
    r.push_back ({8, "Puncher 2", table_ref<ShaperBag::ShaperPuncherB1>, 0, 0});
    r.push_back ({9, "Puncher 3", table_ref<ShaperBag::ShaperPuncherA>, 0, 0});
    r.push_back ({10, "Overshoot", table_ref<ShaperBag::ShaperOvershoot>, 0, 0});
    r.push_back ({11, "Bitcrush",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x) {
                                       // Under the default rounding mode, nearbyint rounds ties to
                                       // even: 0.13 x 4 = 0.52 becomes 0.25, and 0.12 x 4 = 0.48
                                       // becomes 0.
                                       return std::nearbyint (4 * std::clamp (x, -1.0f, 1.0f)) / 4;
                                   });
                  },
                  0, 0});
    r.push_back ({12, "Slew rate",
                  [] (const V& in)
                  {
                      // Rises and falls of at most 628.31854 per second at four times the rate.
                      const float step = float (Stage::slew_rate * (1.0 / over_rate));
                      // Starts at 0, like a fresh channel.
                      float y = 0;
                      return each (in,
                                   [&] (float x)
                                   {
                                       // A drop larger than one step falls by exactly one step.
                                       // Otherwise the output rises by at most one step but never
                                       // past x, so a small drop lands on x exactly: from y = 0, x
                                       // = -0.001 gives -0.001.
                                       if (x < y - step)
                                           y -= step;
                                       else
                                           y = std::min (y + step, x);
                                       return y;
                                   });
                  },
                  0, 0});
    r.push_back ({13, "Lopsided", table_ref<ShaperBag::ShaperLopsided>, 0, 0});
    r.push_back ({14, "Porridge",
                  [] (const V& in)
                  {
                      // Scaled to RMS 1 wherever the 1 ms mean square is above 1.
                      const float coef = mfx::dsp::dyn::time_to_coef (float (over_rate), 0.001f);
                      float ms = 0;
                      return each (in,
                                   [&] (float x)
                                   {
                                       ms += (x * x - ms) * coef;
                                       // Only divides while the smoothed power is above 1, so
                                       // quiet passages pass through bit for bit.
                                       return (ms > 1) ? float (x / std::sqrt (double (ms))) : x;
                                   });
                  },
                  1e-30, 4e-4});
    r.push_back ({15, "SmartE 1", table_ref<ShaperBag::ShaperSmartE1>, 0, 0});
    r.push_back ({16, "SmartE 2", table_ref<ShaperBag::ShaperSmartE2>, 0, 0});
    r.push_back ({17, "Attract",
                  [] (const V& in)
                  {
                      // A fresh instance at the same rate has the same starting state as the one
                      // in the new channel.
                      mfx::pi::cdsp::OverloadStage st;
                      st.set_sample_freq (over_rate);
                      V out (in.size());
                      st.process_block (out.data(), in.data(), int (in.size()));
                      return out;
                  },
                  0, 0});
    r.push_back ({18, "RandWalk",
                  [] (const V& in)
                  {
                      // The atan table comes first, and then the glide stage runs in place on its
                      // output.
                      V out = table_ref<ShaperBag::ShaperAtan> (in);
                      mfx::pi::cdsp::RandomGlideStage st;
                      st.set_sample_freq (over_rate);
                      st.process_block (out.data(), out.data(), int (out.size()));
                      return out;
                  },
                  0, 0});
    r.push_back ({19, "Sq Root",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       if (exp_field (x) <= 1)
                                           return 0.0f;
                                       // An arithmetic shift halves the biased exponent and copies
                                       // the sign into bit 30. Clearing bit 30 and adding 127 <<
                                       // 22 restores the bias. For 16 (0x41800000), the shift
                                       // gives 0x20C00000, and adding gives 0x40800000, which is
                                       // 4. For -0.25, the same steps give -0.5.
                                       const uint32_t b = uint32_t (int32_t (bits_of (x)) >> 1);
                                       return from_bits ((b & ~(1u << 30)) + (127u << 22));
                                   });
                  },
                  0, 0});
    r.push_back ({20, "Belt",
                  [] (const V& in)
                  { return each (in, [] (float x) { return half_exp (x, false); }); },
                  0, 0});
    r.push_back ({21, "Bad mood",
                  [] (const V& in)
                  { return each (in, [] (float x) { return half_exp (x, true); }); },
                  0, 0});
    r.push_back ({22, "Bounce",
                  [] (const V& in)
                  {
                      mfx::pi::cdsp::InertiaStage st;
                      st.set_sample_freq (over_rate);
                      V out (in.size());
                      st.process_block (out.data(), in.data(), int (in.size()));
                      return table_ref<ShaperBag::ShaperTanh> (out);
                  },
                  0, 0});
    r.push_back ({23, "Light 1",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       const uint32_t b = bits_of (x);
                                       // The top 15 mantissa bits. Their square is below 2^30, so
                                       // after the shift by 7 it fits the 23-bit mantissa. The
                                       // mantissa fraction f becomes roughly f squared: 1.5 has f
                                       // = 0.5 and maps to 1.25.
                                       const uint32_t q = (b & 0x7FFFFFu) >> 8;
                                       return from_bits ((b & ~0x7FFFFFu) | ((q * q) >> 7));
                                   });
                  },
                  0, 0});
    r.push_back ({24, "Light 2",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       const uint32_t b = bits_of (x);
                                       const uint32_t m = b & 0x7FFFFFu;
                                       uint32_t q = m >> 8;
                                       // With f the top mantissa bits as a fraction, this computes
                                       // f - f squared on a 15-bit scale. For 1.5: q = 16384
                                       // becomes 8192, t = 16384, and m becomes 4194304 - 3522560
                                       // = 671744, so 1.5 maps to 1.080078125.
                                       q = q - ((q * q) >> 15);
                                       const uint32_t t = (q * q) >> 12;
                                       return from_bits ((b & ~0x7FFFFFu) | (m - 215 * t));
                                   });
                  },
                  0, 0});
    r.push_back ({25, "Light 3",
                  [] (const V& in)
                  {
                      return each (in,
                                   [] (float x)
                                   {
                                       // Zero is returned as it is, keeping its sign.
                                       if (x == 0)
                                           return x;
                                       int e = 0;
                                       std::frexp (x, &e);
                                       // frexp gives |x| = m x 2^e with m in [0.5, 1), so 2^(e-1)
                                       // is the largest power of two not above |x|: 3 maps to 2,
                                       // and -0.7 to -0.5.
                                       return std::copysign (std::ldexp (1.0f, e - 1), x);
                                   });
                  },
                  0, 0});
    r.push_back ({26, "Tanh", table_ref<ShaperBag::ShaperTanh>, 0, 0});
    r.push_back ({27, "Tanh+lin", table_ref<ShaperBag::ShaperTanhLin>, 0, 0});
    r.push_back ({28, "Break", table_ref<ShaperBag::ShaperBreakLin>, 0, 0});
    r.push_back ({29, "Asym 2", table_ref<ShaperBag::ShaperAsym2>, 0, 0});
    return r;
}

class StageType : public testing::TestWithParam<int>
{
};

TEST_P (StageType, MatchesItsFormulaOrTableOnASweep)
{
    const TypeRef ref = type_refs()[std::size_t (GetParam())];
    // Catches a type_refs list whose order no longer matches the type numbers.
    ASSERT_EQ (ref.type, GetParam());
    const std::vector<float> in = make_sweep();
    const std::vector<float> out = run_shape (ref.type, in);
    const std::vector<float> exp = ref.ref (in);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // Absolute and relative parts are added, so relative types still get a small floor near
        // zero.
        const double tol = ref.abs_tol + ref.rel_tol * std::abs (double (exp[i]));
        if (tol == 0)
            ASSERT_EQ (out[i], exp[i]) << ref.name << " at x = " << in[i];
        else
            ASSERT_NEAR (out[i], exp[i], tol) << ref.name << " at x = " << in[i];
    }
}

// One instance per type, from 0 up to but not including nbr_types.
INSTANTIATE_TEST_SUITE_P (AllThirty, StageType, testing::Range (0, Stage::nbr_types));

struct ClampCase
{
    int type;
    float min;
    float max;
    float val_min;
    float val_max;
};

template <class T> ClampCase clamp_case (int type, float min, float max)
{
    // The same table the stage reads, so the end values compare exactly.
    const auto& t = T::build_table();
    return {type, min, max, t.val_min, t.val_max};
}

TEST (StageTableTypes, HoldTheEndValuesOutsideTheRange)
{
    const ClampCase cases[] = {
        clamp_case<ShaperBag::ShaperAsinh> (0, -256, 256),
        clamp_case<ShaperBag::ShaperProgClip1> (2, -20, 20),
        clamp_case<ShaperBag::ShaperProgClip2> (3, -20, 20),
        clamp_case<ShaperBag::ShaperPuncherB0> (7, -20, 20),
        clamp_case<ShaperBag::ShaperPuncherB1> (8, -20, 20),
        clamp_case<ShaperBag::ShaperPuncherA> (9, -8, 8),
        clamp_case<ShaperBag::ShaperOvershoot> (10, -8, 8),
        clamp_case<ShaperBag::ShaperLopsided> (13, -8, 8),
        clamp_case<ShaperBag::ShaperSmartE1> (15, -16, 16),
        clamp_case<ShaperBag::ShaperSmartE2> (16, -8, 8),
        clamp_case<ShaperBag::ShaperTanh> (26, -8, 8),
        clamp_case<ShaperBag::ShaperTanhLin> (27, -8, 8),
        clamp_case<ShaperBag::ShaperBreakLin> (28, -8, 8),
        clamp_case<ShaperBag::ShaperAsym2> (29, -256, 8),
    };
    for (const ClampCase& c : cases)
    {
        // The first four inputs are below the range and the last four at or above it, including
        // max itself and plus and minus 1e30.
        const std::vector<float> in = {c.min - 0.01f, c.min - 1, c.min * 10, -1e30f,
                                       c.max,         c.max + 1, c.max * 10, 1e30f};
        const std::vector<float> out = run_shape (c.type, in);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ (out[i], c.val_min) << "type " << c.type << " at " << in[i];
        for (std::size_t i = 4; i < 8; ++i)
            EXPECT_EQ (out[i], c.val_max) << "type " << c.type << " at " << in[i];
    }
}

struct PointCase
{
    int type;
    float x;
    float y;
};

class StagePoint : public testing::TestWithParam<PointCase>
{
};

TEST_P (StagePoint, MapsExactly)
{
    const PointCase c = GetParam();
    // Four identical inputs, like the sweep's multiple-of-four length; only the first output is
    // checked.
    const std::vector<float> out = run_shape (c.type, {c.x, c.x, c.x, c.x});
    EXPECT_EQ (out[0], c.y) << "type " << c.type << " x " << c.x;
}

INSTANTIATE_TEST_SUITE_P (Cases, StagePoint,
                          testing::Values (
                              // Steps of 0.25 after the clamp.
                              PointCase{11, 0.13f, 0.25f}, PointCase{11, 0.12f, 0.0f},
                              PointCase{11, -0.13f, -0.25f}, PointCase{11, 5.0f, 1.0f},
                              // Exponent fields 0 (zero, subnormal) and 1 give 0.
                              PointCase{19, 0.0f, 0.0f}, PointCase{19, 1e-40f, 0.0f},
                              PointCase{19, FLT_MIN, 0.0f}, PointCase{19, -1.5f * FLT_MIN, 0.0f},
                              PointCase{20, 1e-40f, 0.0f}, PointCase{20, FLT_MIN, 0.0f},
                              PointCase{20, -1.9f * FLT_MIN, 0.0f}, PointCase{21, -1e-40f, 0.0f},
                              PointCase{21, FLT_MIN, 0.0f}, PointCase{21, 1.5f * FLT_MIN, 0.0f},
                              // Just above: exponent field 2 is halved to 64.
                              PointCase{20, 2 * FLT_MIN, from_bits (64u << 23)},
                              // Square root on the bits is exact on even powers of two.
                              PointCase{19, 16.0f, 4.0f}, PointCase{19, -0.25f, -0.5f},
                              // Outside 0 to 29 nothing changes.
                              PointCase{-1, 0.7f, 0.7f}, PointCase{30, -3.5f, -3.5f},
                              PointCase{1000, 250.0f, 250.0f}));

// A small 1 kHz sine through a hard-clipping stage that stays below the clip: the stage is
// linear and its gain is gain x 8 x compensation. The filters and resamplers shape 1 kHz by far
// less than 1e-4 (the corners are 30 Hz and 20480 Hz, a fast-cotangent error of 1 % moves
// that by 4 %; the half-band passbands are flat well beyond 1e-4), so 1e-3 relative holds on
// any processor.
struct GainCase
{
    float gain;
    // The overall linear gain expected from the stage at 1 kHz.
    double expected;
};

class StageGain : public testing::TestWithParam<GainCase>
{
};

TEST_P (StageGain, CompensatesGainsBelowOneOnly)
{
    const GainCase c = GetParam();
    const double fs = 48000;
    const int len = 9600;
    // The response is measured over 4800 samples at the snapped frequency.
    const double freq = mfx_test::snap_to_bin (1000, fs, 4800);
    auto st = std::make_unique<Stage>();
    // The maximum block size is 64, and the loop feeds 9600 / 64 = 150 blocks.
    st->reset (fs, 64);
    // Type 6 is the hard clip. At gain 10, the internal peak is 0.01 x 80 = 0.8, still below the
    // clip, and compensation 1/8 brings the output gain to 10.
    st->set_type (6);
    st->set_hpf_freq (30);
    st->set_lpf_freq (20480);
    st->set_gain (c.gain);
    const mfx_test::Signal in = mfx_test::make_sine (freq, fs, len, 0.01);
    mfx_test::Signal out (std::size_t (len), 0.0f);
    AlignedBuffer src (64);
    AlignedBuffer dst (64);
    for (int pos = 0; pos < len; pos += 64)
    {
        std::copy_n (in.begin() + pos, 64, src.begin());
        const float* s[1] = {src.data()};
        float* d[1] = {dst.data()};
        st->process_block (d, s, 64, 1);
        std::copy_n (dst.begin(), 64, out.begin() + pos);
    }
    // Only the magnitude of the complex response is compared.
    const double g = std::abs (mfx_test::measure_response (in, out, 4800, freq, fs));
    EXPECT_NEAR (g, c.expected, c.expected * 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Gains, StageGain,
                          testing::Values (GainCase{0.1f, 1.0}, GainCase{0.5f, 1.0},
                                           GainCase{1.0f, 1.0}, GainCase{10.0f, 10.0}));

TEST (StageGain, CompensationIsTenEighthsAtOneTenth)
{
    Stage st;
    st.set_gain (0.1f);
    // The internal gain is gain x 8, here 0.8, and compensation is its reciprocal, 1.25. At gain 4
    // the compensation is 1/8, leaving gain 4 overall.
    EXPECT_FLOAT_EQ (st.get_gain8(), 0.8f);
    EXPECT_FLOAT_EQ (st.get_gain_comp(), 1.25f);
    st.set_gain (4.0f);
    EXPECT_FLOAT_EQ (st.get_gain_comp(), 0.125f);
}

// The first block after construction, reset or clear jumps to the current gain, compensation
// and bias; a block in between ramps to them.
enum class Start
{
    Construction,
    Reset,
    Clear,
    Ramped
};

// Returns the stage's output for one fixed noise block, processed after gain 30 and bias 0.5 are
// set and the chosen start is applied.
std::vector<float> first_block_after (Start how)
{
    auto st = std::make_unique<Stage>();
    st->reset (48000, 64);
    st->set_type (0);
    AlignedBuffer src (64);
    AlignedBuffer dst (64);
    const mfx_test::Signal noise = mfx_test::make_noise (64, 5, 0.5f);
    const float* s[1] = {src.data()};
    float* d[1] = {dst.data()};
    // Running a block with the default values first moves the stage away from its initial state,
    // so reset and clear have something to undo.
    if (how != Start::Construction)
    {
        std::copy (noise.begin(), noise.end(), src.begin());
        st->process_block (d, s, 64, 1);
    }
    st->set_gain (30);
    st->set_bias (0.5f);
    if (how == Start::Reset)
        st->reset (48000, 64);
    else if (how == Start::Clear)
        st->clear_buffers();
    else if (how == Start::Ramped)
    {
        // Same state as the others: the ramp is the only difference left.
        st->clear_buffers();
        // This silent block runs with gain 30 and bias 0.5, and the next clear wipes whatever
        // memory it leaves.
        std::fill (src.begin(), src.end(), 0.0f);
        st->process_block (d, s, 64, 1);
        st->clear_buffers();
        st->set_gain (1);
        st->set_bias (0);
        std::fill (src.begin(), src.end(), 0.0f);
        // After the clear, this block jumps to gain 1 and bias 0, so the final noise block must
        // ramp from them to 30 and 0.5.
        st->process_block (d, s, 64, 1);
        st->set_gain (30);
        st->set_bias (0.5f);
        // Silence leaves every memory at 0, as clear does.
    }
    std::copy (noise.begin(), noise.end(), src.begin());
    st->process_block (d, s, 64, 1);
    return {dst.begin(), dst.end()};
}

TEST (StageFirstBlock, UsesTheCurrentValuesWithoutRamps)
{
    const std::vector<float> fresh = first_block_after (Start::Construction);
    EXPECT_EQ (first_block_after (Start::Reset), fresh);
    EXPECT_EQ (first_block_after (Start::Clear), fresh);
    // Confirms that the ramp changes the output, so the three equalities above are not trivially
    // true.
    EXPECT_NE (first_block_after (Start::Ramped), fresh);
}

} // namespace

namespace
{

// Sections a few hertz above DC at high rates have poles so near z = 1 that rounding the
// coefficients to float can push them onto or past the unit circle; the designs keep them
// inside, so an impulse response dies away instead of growing.
struct LowCornerCase
{
    double fs;
    float freq;
    // Chooses design_hpf when true and design_lpf when false.
    bool high_pass;
};

class StageLowCorner : public testing::TestWithParam<LowCornerCase>
{
};

TEST_P (StageLowCorner, StaysStable)
{
    const LowCornerCase c = GetParam();
    mfx::dsp::iir::Biquad bq;
    if (c.high_pass)
        Stage::design_hpf (bq, c.freq, float (1.0 / c.fs));
    else
        Stage::design_lpf (bq, c.freq, float (1.0 / c.fs));
    // The stability triangle, on the exact float values.
    EXPECT_LT (bq.a[2], 1.0f);
    // The upper bound on a[2] and the bound on |a[1]| are checked on the rounded float
    // coefficients.
    EXPECT_LT (std::abs (double (bq.a[1])), 1.0 + double (bq.a[2]));

    // Four seconds of an impulse response, filtered in place.
    const int len = int (c.fs) * 4;
    std::vector<float> x (std::size_t (len), 0.0f);
    x[0] = 1;
    bq.process_block (x.data(), x.data(), len);
    double head = 0;
    double tail = 0;
    for (int i = 0; i < len; ++i)
    {
        ASSERT_TRUE (std::isfinite (x[std::size_t (i)])) << i;
        // The peak of each half of the response goes into its own slot.
        double& p = (i < len / 2) ? head : tail;
        p = std::max (p, double (std::abs (x[std::size_t (i)])));
    }
    // The later half must peak below a tenth of the earlier half, so the response is dying away.
    EXPECT_LT (tail, 0.1 * head);
}

INSTANTIATE_TEST_SUITE_P (
    Corners, StageLowCorner,
    testing::Values (LowCornerCase{96000, 3, true}, LowCornerCase{96000, 5, true},
                     LowCornerCase{192000, 3, true}, LowCornerCase{192000, 5, true},
                     LowCornerCase{192000, 20, false}, LowCornerCase{44100, 3, true}));

} // namespace
} // namespace stage_test
