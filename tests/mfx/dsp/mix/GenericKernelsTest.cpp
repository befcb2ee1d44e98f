/*
 * Checks every kernel of the generic_kernels table against its formula written out as a plain
 * loop. Each KernelCase pairs a run closure, which calls the kernel through gk(), with a ref
 * closure, which writes the expected values into a second set of buffers. MatchesItsFormula runs
 * both at several lengths and compares the destinations within 1e-5. The cases come from three
 * builders: add_mix_families, where GAIN_FAMILY and add_gain_family give the single-gain copy and
 * mix families their five forms, add_spread_and_matrix and add_others. all_cases concatenates
 * them. Further tests confirm that every pointer is filled and run small worked examples with
 * exact values.
 */
#include "mfx/dsp/mix/GenericKernels.h"

#include "KernelTestBuffers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace generic_kernels_test
{
namespace
{

using mfx::dsp::mix::GenericKernels;
using mfx_test::KernelBuffers;

// Runs the set-up before each access, so the table is filled whichever test happens to run first.
const GenericKernels& gk()
{
    mfx::dsp::mix::ensure_generic_setup();
    return mfx::dsp::mix::generic_kernels;
}

// A kernel run on the buffers, and the same operation written out plainly.
struct KernelCase
{
    std::string name;
    // Calls the kernel on the buffers for n samples.
    std::function<void (KernelBuffers&, int)> run;
    // Writes the expected result by plain per-sample arithmetic into separate buffers.
    std::function<void (KernelBuffers&, int)> ref;
};

// One reference lambda serves both copy and mix kernels: mix adds to the destination, copy
// overwrites it.
template <bool MIX> void put (float& d, float v)
{
    if constexpr (MIX)
    {
        d += v;
    }
    else
    {
        d = v;
    }
}

// Gain of sample k for the four forms of a single-gain family.
enum class Form
{
    plain,
    v,
    vlr,
    vlrauto_ramp,
    vlrauto_const
};

// Fixed gains shared by every family, so kernels and references see identical arguments.
constexpr float gain_v = 0.7f;
constexpr float gain_beg = 0.2f;
constexpr float gain_end = -0.9f;
constexpr float gain_const = 0.3f;

float gain_of (Form form, int k, int n)
{
    switch (form)
    {
    case Form::plain:
        return 1.0f;
    case Form::v:
        return gain_v;
    case Form::vlrauto_const:
        return gain_const;
    // Reached by vlr and vlrauto_ramp, which share the same ramp.
    default:
        return float (gain_beg + double (k) * (gain_end - gain_beg) / n);
    }
}

// Adds the four forms of a family: Args calls a kernel pointer with the buffers and the given
// gains; Ref applies the formula to sample k with gain g.
template <class FP, class FV, class FR, class FA, class Args, class Ref>
void add_gain_family (std::vector<KernelCase>& cases, const std::string& name,
                      FP GenericKernels::*plain, FV GenericKernels::*v, FR GenericKernels::*vlr,
                      FA GenericKernels::*vlrauto, Args args, Ref ref)
{
    // Pairs a kernel call with a reference loop that applies ref at each sample's gain; ref and
    // form are captured by value because the closure outlives this function.
    const auto add = [&] (const std::string& n, Form form, auto call)
    {
        cases.push_back ({n, call,
                          [ref, form] (KernelBuffers& b, int nbr_spl)
                          {
                              for (int k = 0; k < nbr_spl; ++k)
                              {
                                  ref (b, k, gain_of (form, k, nbr_spl));
                              }
                          }});
    };
    // gk().*plain reads the function pointer stored in that member; args then supplies the buffer
    // pointers and any gains.
    add (name, Form::plain, [=] (KernelBuffers& b, int n) { args (gk().*plain, b, n); });
    add (name + "_v", Form::v, [=] (KernelBuffers& b, int n) { args (gk().*v, b, n, gain_v); });
    add (name + "_vlr", Form::vlr,
         [=] (KernelBuffers& b, int n) { args (gk().*vlr, b, n, gain_beg, gain_end); });
    add (name + "_vlrauto_ramp", Form::vlrauto_ramp,
         [=] (KernelBuffers& b, int n) { args (gk().*vlrauto, b, n, gain_beg, gain_end); });
    // The vlrauto kernel with equal ends must match the constant-gain reference.
    add (name + "_vlrauto_const", Form::vlrauto_const,
         [=] (KernelBuffers& b, int n) { args (gk().*vlrauto, b, n, gain_const, gain_const); });
}

// Token-pastes the operation and family into the four member names, so GAIN_FAMILY (mix, 1_2, …)
// uses mix_1_2, mix_1_2_v, mix_1_2_vlr and mix_1_2_vlrauto under the case name "mix_1_2"; it
// expects a local named cases.
#define GAIN_FAMILY(op, fam, args, ref)                                                            \
    add_gain_family (cases, #op "_" #fam, &GenericKernels::op##_##fam,                             \
                     &GenericKernels::op##_##fam##_v, &GenericKernels::op##_##fam##_vlr,           \
                     &GenericKernels::op##_##fam##_vlrauto, args, ref)

template <bool MIX> void add_mix_families (std::vector<KernelCase>& cases)
{
    // Adapters named by the number of destination and source pointers passed; trailing gains are
    // forwarded unchanged, so one adapter fits all five forms.
    const auto a_1_1 = [] (auto fp, KernelBuffers& b, int n, auto... g)
    { fp (b.d0(), b.s0(), n, g...); };
    const auto a_1_2 = [] (auto fp, KernelBuffers& b, int n, auto... g)
    { fp (b.d0(), b.d1(), b.s0(), n, g...); };
    const auto a_2_1 = [] (auto fp, KernelBuffers& b, int n, auto... g)
    { fp (b.d0(), b.s0(), b.s1(), n, g...); };
    const auto a_2_2 = [] (auto fp, KernelBuffers& b, int n, auto... g)
    { fp (b.d0(), b.d1(), b.s0(), b.s1(), n, g...); };

    // References named by family: they compute sample k with gain g through put, so copy and mix
    // share them.
    const auto r_1_1 = [] (KernelBuffers& b, int k, float g)
    { put<MIX> (b.d[0][k], g * b.s[0][k]); };
    const auto r_1_2 = [] (KernelBuffers& b, int k, float g)
    {
        put<MIX> (b.d[0][k], g * b.s[0][k]);
        put<MIX> (b.d[1][k], g * b.s[0][k]);
    };
    // Two sources are summed before the gain.
    const auto r_2_1 = [] (KernelBuffers& b, int k, float g)
    { put<MIX> (b.d[0][k], g * (b.s[0][k] + b.s[1][k])); };
    const auto r_2_2 = [] (KernelBuffers& b, int k, float g)
    {
        put<MIX> (b.d[0][k], g * b.s[0][k]);
        put<MIX> (b.d[1][k], g * b.s[1][k]);
    };
    // Source 0 holds interleaved pairs; both values of pair k are summed into output k.
    const auto r_2i_1 = [] (KernelBuffers& b, int k, float g)
    { put<MIX> (b.d[0][k], g * (b.s[0][k * 2] + b.s[0][k * 2 + 1])); };
    // Splits interleaved pairs into two destinations.
    const auto r_2i_2 = [] (KernelBuffers& b, int k, float g)
    {
        put<MIX> (b.d[0][k], g * b.s[0][k * 2]);
        put<MIX> (b.d[1][k], g * b.s[0][k * 2 + 1]);
    };
    // Interleaves two sources into destination 0, which holds 2n values.
    const auto r_2_2i = [] (KernelBuffers& b, int k, float g)
    {
        put<MIX> (b.d[0][k * 2], g * b.s[0][k]);
        put<MIX> (b.d[0][k * 2 + 1], g * b.s[1][k]);
    };
    // Writes the mono sample into both slots of each pair.
    const auto r_1_2i = [] (KernelBuffers& b, int k, float g)
    {
        put<MIX> (b.d[0][k * 2], g * b.s[0][k]);
        put<MIX> (b.d[0][k * 2 + 1], g * b.s[0][k]);
    };

    if constexpr (MIX)
    {
        GAIN_FAMILY (mix, 1_1, a_1_1, r_1_1);
        GAIN_FAMILY (mix, 1_2, a_1_2, r_1_2);
        GAIN_FAMILY (mix, 2_1, a_2_1, r_2_1);
        GAIN_FAMILY (mix, 2_2, a_2_2, r_2_2);
        // Interleaved families take a single source pointer, so they reuse the one-source
        // adapters; 2_2i writes one interleaved destination from two sources and so uses a_2_1.
        GAIN_FAMILY (mix, 2i_1, a_1_1, r_2i_1);
        GAIN_FAMILY (mix, 2i_2, a_1_2, r_2i_2);
        GAIN_FAMILY (mix, 2_2i, a_2_1, r_2_2i);
        GAIN_FAMILY (mix, 1_2i, a_1_1, r_1_2i);
    }
    else
    {
        GAIN_FAMILY (copy, 1_1, a_1_1, r_1_1);
        GAIN_FAMILY (copy, 1_2, a_1_2, r_1_2);
        GAIN_FAMILY (copy, 2_1, a_2_1, r_2_1);
        GAIN_FAMILY (copy, 2_2, a_2_2, r_2_2);
        GAIN_FAMILY (copy, 2i_1, a_1_1, r_2i_1);
        GAIN_FAMILY (copy, 2i_2, a_1_2, r_2i_2);
        GAIN_FAMILY (copy, 2_2i, a_2_1, r_2_2i);
        GAIN_FAMILY (copy, 1_2i, a_1_1, r_1_2i);
    }
}

// Spread, matrix and cross-fade: two-gain and matrix ramps.
template <bool MIX> void add_spread_and_matrix (std::vector<KernelCase>& cases)
{
    // Only the case names and member pointers depend on MIX; the references use put<MIX>.
    const std::string op = MIX ? "mix" : "copy";
    const auto& k_spread_v =
        MIX ? &GenericKernels::mix_spread_1_2_v : &GenericKernels::copy_spread_1_2_v;
    const auto& k_spread_vlr =
        MIX ? &GenericKernels::mix_spread_1_2_vlr : &GenericKernels::copy_spread_1_2_vlr;
    const auto& k_spread_auto =
        MIX ? &GenericKernels::mix_spread_1_2_vlrauto : &GenericKernels::copy_spread_1_2_vlrauto;

    // Two gains ramp independently: the first scales into destination 0, the second into
    // destination 1, both from source 0.
    const auto spread_ref = [] (float g1b, float g2b, float g1e, float g2e)
    {
        return [=] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                const float g1 = float (g1b + double (k) * (g1e - g1b) / n);
                const float g2 = float (g2b + double (k) * (g2e - g2b) / n);
                put<MIX> (b.d[0][k], g1 * b.s[0][k]);
                put<MIX> (b.d[1][k], g2 * b.s[0][k]);
            }
        };
    };
    // Constant gains are expressed as ramps with equal ends.
    cases.push_back ({op + "_spread_1_2_v",
                      [=] (KernelBuffers& b, int n)
                      { (gk().*k_spread_v) (b.d0(), b.d1(), b.s0(), n, 0.4f, -1.5f); },
                      spread_ref (0.4f, -1.5f, 0.4f, -1.5f)});
    cases.push_back ({op + "_spread_1_2_vlr",
                      [=] (KernelBuffers& b, int n) {
                          (gk().*k_spread_vlr) (b.d0(), b.d1(), b.s0(), n, 0.4f, -1.5f, 1.0f, 0.5f);
                      },
                      spread_ref (0.4f, -1.5f, 1.0f, 0.5f)});
    // Only the second gain changes, -1.5 to 0.5, while the first stays at 0.4.
    cases.push_back (
        {op + "_spread_1_2_vlrauto_ramp",
         [=] (KernelBuffers& b, int n)
         { (gk().*k_spread_auto) (b.d0(), b.d1(), b.s0(), n, 0.4f, -1.5f, 0.4f, 0.5f); },
         spread_ref (0.4f, -1.5f, 0.4f, 0.5f)});
    cases.push_back (
        {op + "_spread_1_2_vlrauto_const",
         [=] (KernelBuffers& b, int n)
         { (gk().*k_spread_auto) (b.d0(), b.d1(), b.s0(), n, 0.4f, -1.5f, 0.4f, -1.5f); },
         spread_ref (0.4f, -1.5f, 0.4f, -1.5f)});

    static constexpr float mat_a[4] = {0.5f, -0.25f, 1.5f, 0.75f};
    static constexpr float mat_b[4] = {-1.0f, 0.5f, 0.25f, 2.0f};
    // Each of the four coefficients is interpolated on its own. m[0] and m[1] weight source 0 into
    // the two outputs, and m[2] and m[3] weight source 1. With mat_a and both sources at 1, the
    // outputs are 0.5 + 1.5 = 2 and -0.25 + 0.75 = 0.5.
    const auto mat_ref = [] (const float* mb, const float* me)
    {
        return [=] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                float m[4];
                for (int i = 0; i < 4; ++i)
                {
                    m[i] = float (mb[i] + double (k) * (me[i] - mb[i]) / n);
                }
                const float a = b.s[0][k];
                const float c = b.s[1][k];
                put<MIX> (b.d[0][k], m[0] * a + m[2] * c);
                put<MIX> (b.d[1][k], m[1] * a + m[3] * c);
            }
        };
    };
    const auto& k_mat = MIX ? &GenericKernels::mix_mat_2_2 : &GenericKernels::copy_mat_2_2;
    const auto& k_mat_vlr =
        MIX ? &GenericKernels::mix_mat_2_2_vlr : &GenericKernels::copy_mat_2_2_vlr;
    const auto& k_mat_auto =
        MIX ? &GenericKernels::mix_mat_2_2_vlrauto : &GenericKernels::copy_mat_2_2_vlrauto;
    cases.push_back ({op + "_mat_2_2",
                      [=] (KernelBuffers& b, int n)
                      { (gk().*k_mat) (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a); },
                      mat_ref (mat_a, mat_a)});
    cases.push_back ({op + "_mat_2_2_vlr",
                      [=] (KernelBuffers& b, int n)
                      { (gk().*k_mat_vlr) (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_b); },
                      mat_ref (mat_a, mat_b)});
    cases.push_back ({op + "_mat_2_2_vlrauto_ramp",
                      [=] (KernelBuffers& b, int n)
                      { (gk().*k_mat_auto) (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_b); },
                      mat_ref (mat_a, mat_b)});
    cases.push_back ({op + "_mat_2_2_vlrauto_const",
                      [=] (KernelBuffers& b, int n)
                      { (gk().*k_mat_auto) (b.d0(), b.d1(), b.s0(), b.s1(), n, mat_a, mat_a); },
                      mat_ref (mat_a, mat_a)});
}

// One case per kernel outside the gain families.
void add_others (std::vector<KernelCase>& cases)
{
    // Turns a per-sample lambda into a whole-buffer reference that calls it for k = 0 to n − 1.
    const auto each = [] (auto f)
    {
        return [f] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                f (b, k, n);
            }
        };
    };

    // Sums the four interleaved values of frame k into one output.
    cases.push_back ({"copy_4i_1",
                      [] (KernelBuffers& b, int n) { gk().copy_4i_1 (b.d0(), b.s0(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              const float* f = b.s[0].data() + k * 4;
                              b.d[0][k] = f[0] + f[1] + f[2] + f[3];
                          })});
    // Takes only the first two slots of each four-value frame.
    cases.push_back ({"copy_4i_2",
                      [] (KernelBuffers& b, int n) { gk().copy_4i_2 (b.d0(), b.d1(), b.s0(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k] = b.s[0][k * 4];
                              b.d[1][k] = b.s[0][k * 4 + 1];
                          })});
    cases.push_back ({"copy_4i_4",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_4i_4 (b.d0(), b.d1(), b.d2(), b.d3(), b.s0(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              for (int c = 0; c < 4; ++c)
                              {
                                  b.d[c][k] = b.s[0][k * 4 + c];
                              }
                          })});
    // Writes slots 0 and 1 of each four-value frame; slots 2 and 3 keep whatever both buffer sets
    // started with.
    cases.push_back ({"copy_2_4i",
                      [] (KernelBuffers& b, int n) { gk().copy_2_4i (b.d0(), b.s0(), b.s1(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k * 4] = b.s[0][k];
                              b.d[0][k * 4 + 1] = b.s[1][k];
                          })});
    cases.push_back ({"copy_4_4i",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_4_4i (b.d0(), b.s0(), b.s1(), b.s2(), b.s3(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              for (int c = 0; c < 4; ++c)
                              {
                                  b.d[0][k * 4 + c] = b.s[c][k];
                              }
                          })});

    // Linear cross-fade: g = 0 yields source 0 and g = 1 yields source 1.
    const auto xf = [] (KernelBuffers& b, int k, float g)
    { b.d[0][k] = b.s[0][k] + (b.s[1][k] - b.s[0][k]) * g; };
    const auto xf_ramp = [xf] (float beg, float end)
    {
        return [=] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                xf (b, k, float (beg + double (k) * (end - beg) / n));
            }
        };
    };
    cases.push_back ({"copy_xfade_2_1_v",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_xfade_2_1_v (b.d0(), b.s0(), b.s1(), n, 0.3f); },
                      xf_ramp (0.3f, 0.3f)});
    cases.push_back ({"copy_xfade_2_1_vlr",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_xfade_2_1_vlr (b.d0(), b.s0(), b.s1(), n, 0.0f, 1.0f); },
                      xf_ramp (0.0f, 1.0f)});
    cases.push_back ({"copy_xfade_2_1_vlrauto_ramp",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_xfade_2_1_vlrauto (b.d0(), b.s0(), b.s1(), n, 1.0f, 0.25f); },
                      xf_ramp (1.0f, 0.25f)});
    cases.push_back ({"copy_xfade_2_1_vlrauto_const",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_xfade_2_1_vlrauto (b.d0(), b.s0(), b.s1(), n, 0.6f, 0.6f); },
                      xf_ramp (0.6f, 0.6f)});
    // The third source supplies the fade position sample by sample.
    cases.push_back ({"copy_xfade_3_1",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_xfade_3_1 (b.d0(), b.s0(), b.s1(), b.s2(), n); },
                      each ([] (KernelBuffers& b, int k, int)
                            { b.d[0][k] = b.s[0][k] + (b.s[1][k] - b.s[0][k]) * b.s[2][k]; })});

    // The reference reads source 0 at stride 3 and writes destination 0 at stride 4, copying two
    // values per frame and leaving the rest untouched.
    cases.push_back ({"copy_nim",
                      [] (KernelBuffers& b, int n) { gk().copy_nim (b.d0(), b.s0(), n, 4, 3, 2); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k * 4] = b.s[0][k * 3];
                              b.d[0][k * 4 + 1] = b.s[0][k * 3 + 1];
                          })});
    // Takes every third source value.
    cases.push_back ({"copy_from_stride",
                      [] (KernelBuffers& b, int n)
                      { gk().copy_from_stride (b.d0(), b.s0(), n, 3); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k] = b.s[0][k * 3]; })});
    // Adds every fourth source value to the destination.
    cases.push_back ({"mix_from_stride",
                      [] (KernelBuffers& b, int n) { gk().mix_from_stride (b.d0(), b.s0(), n, 4); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k] += b.s[0][k * 4]; })});
    // Writes destination at stride 2; odd slots keep their prior values.
    cases.push_back ({"copy_to_stride",
                      [] (KernelBuffers& b, int n) { gk().copy_to_stride (b.d0(), b.s0(), n, 2); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k * 2] = b.s[0][k]; })});

    // Scales the first nbr_chn destinations in place by the same per-sample gain, ramped the same
    // way as gain_of.
    const auto scale_ref = [] (int nbr_chn, float beg, float end)
    {
        return [=] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                const float g = float (beg + double (k) * (end - beg) / n);
                for (int c = 0; c < nbr_chn; ++c)
                {
                    b.d[c][k] *= g;
                }
            }
        };
    };
    cases.push_back ({"scale_1_v",
                      [] (KernelBuffers& b, int n) { gk().scale_1_v (b.d0(), n, -0.6f); },
                      scale_ref (1, -0.6f, -0.6f)});
    cases.push_back ({"scale_1_vlr",
                      [] (KernelBuffers& b, int n) { gk().scale_1_vlr (b.d0(), n, 2.0f, 0.5f); },
                      scale_ref (1, 2.0f, 0.5f)});
    cases.push_back ({"scale_1_vlrauto_ramp",
                      [] (KernelBuffers& b, int n)
                      { gk().scale_1_vlrauto (b.d0(), n, 0.0f, 1.0f); },
                      scale_ref (1, 0.0f, 1.0f)});
    cases.push_back ({"scale_1_vlrauto_const",
                      [] (KernelBuffers& b, int n)
                      { gk().scale_1_vlrauto (b.d0(), n, 0.5f, 0.5f); },
                      scale_ref (1, 0.5f, 0.5f)});
    cases.push_back ({"scale_2_v",
                      [] (KernelBuffers& b, int n) { gk().scale_2_v (b.d0(), b.d1(), n, 3.0f); },
                      scale_ref (2, 3.0f, 3.0f)});
    cases.push_back ({"scale_2_vlr",
                      [] (KernelBuffers& b, int n)
                      { gk().scale_2_vlr (b.d0(), b.d1(), n, 1.0f, 0.0f); },
                      scale_ref (2, 1.0f, 0.0f)});
    cases.push_back ({"scale_2_vlrauto_ramp",
                      [] (KernelBuffers& b, int n)
                      { gk().scale_2_vlrauto (b.d0(), b.d1(), n, 1.0f, -1.0f); },
                      scale_ref (2, 1.0f, -1.0f)});
    cases.push_back ({"scale_2_vlrauto_const",
                      [] (KernelBuffers& b, int n)
                      { gk().scale_2_vlrauto (b.d0(), b.d1(), n, -2.0f, -2.0f); },
                      scale_ref (2, -2.0f, -2.0f)});

    cases.push_back ({"mult_ip_1_1",
                      [] (KernelBuffers& b, int n) { gk().mult_ip_1_1 (b.d0(), b.s0(), n); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k] *= b.s[0][k]; })});
    cases.push_back ({"mult_ip_2_1",
                      [] (KernelBuffers& b, int n)
                      { gk().mult_ip_2_1 (b.d0(), b.d1(), b.s0(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k] *= b.s[0][k];
                              b.d[1][k] *= b.s[0][k];
                          })});
    cases.push_back ({"mult_ip_2_2",
                      [] (KernelBuffers& b, int n)
                      { gk().mult_ip_2_2 (b.d0(), b.d1(), b.s0(), b.s1(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k] *= b.s[0][k];
                              b.d[1][k] *= b.s[1][k];
                          })});
    cases.push_back (
        {"mult_2_1", [] (KernelBuffers& b, int n) { gk().mult_2_1 (b.d0(), b.s0(), b.s1(), n); },
         each ([] (KernelBuffers& b, int k, int) { b.d[0][k] = b.s[0][k] * b.s[1][k]; })});
    cases.push_back ({"add_cst_1",
                      [] (KernelBuffers& b, int n) { gk().add_cst_1 (b.d0(), n, 0.125f); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k] += 0.125f; })});
    cases.push_back ({"add_cst_2",
                      [] (KernelBuffers& b, int n) { gk().add_cst_2 (b.d0(), b.d1(), n, -2.0f); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k] += -2.0f;
                              b.d[1][k] += -2.0f;
                          })});
    // Multiplies each destination value by 3 and then adds 0.5.
    cases.push_back (
        {"linop_cst_ip_1",
         [] (KernelBuffers& b, int n) { gk().linop_cst_ip_1 (b.d0(), n, 3.0f, 0.5f); },
         each ([] (KernelBuffers& b, int k, int) { b.d[0][k] = b.d[0][k] * 3.0f + 0.5f; })});
    cases.push_back (
        {"linop_cst_1_1",
         [] (KernelBuffers& b, int n) { gk().linop_cst_1_1 (b.d0(), b.s0(), n, -0.5f, 1.0f); },
         each ([] (KernelBuffers& b, int k, int) { b.d[0][k] = b.s[0][k] * -0.5f + 1.0f; })});
    // Both inputs are read before either is written, so the difference uses the original first
    // value.
    cases.push_back ({"add_sub_2_ip",
                      [] (KernelBuffers& b, int n) { gk().add_sub_2_ip (b.d0(), b.d1(), n); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              const float a = b.d[0][k];
                              const float c = b.d[1][k];
                              b.d[0][k] = a + c;
                              b.d[1][k] = a - c;
                          })});

    // Fills with the same ramp formula; equal ends give a constant.
    const auto fill_ref = [] (float beg, float end)
    {
        return [=] (KernelBuffers& b, int n)
        {
            for (int k = 0; k < n; ++k)
            {
                b.d[0][k] = float (beg + double (k) * (end - beg) / n);
            }
        };
    };
    cases.push_back ({"fill", [] (KernelBuffers& b, int n) { gk().fill (b.d0(), n, 0.25f); },
                      fill_ref (0.25f, 0.25f)});
    cases.push_back ({"fill_lr",
                      [] (KernelBuffers& b, int n) { gk().fill_lr (b.d0(), n, -1.0f, 1.0f); },
                      fill_ref (-1.0f, 1.0f)});
    cases.push_back ({"fill_lrauto_ramp",
                      [] (KernelBuffers& b, int n) { gk().fill_lrauto (b.d0(), n, 1.0f, 3.0f); },
                      fill_ref (1.0f, 3.0f)});
    cases.push_back ({"fill_lrauto_const",
                      [] (KernelBuffers& b, int n) { gk().fill_lrauto (b.d0(), n, 2.0f, 2.0f); },
                      fill_ref (2.0f, 2.0f)});
    cases.push_back ({"clear", [] (KernelBuffers& b, int n) { gk().clear (b.d0(), n); },
                      each ([] (KernelBuffers& b, int k, int) { b.d[0][k] = 0.0f; })});
    // The reference zeros two of every three values, leaving the third as it was.
    cases.push_back ({"clear_nim_gap",
                      [] (KernelBuffers& b, int n) { gk().clear_nim (b.d0(), n, 2, 1); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              b.d[0][k * 3] = 0.0f;
                              b.d[0][k * 3 + 1] = 0.0f;
                          })});
    // With no skipped slot all three values of each frame are zeroed.
    cases.push_back ({"clear_nim_block",
                      [] (KernelBuffers& b, int n) { gk().clear_nim (b.d0(), n, 3, 0); },
                      each (
                          [] (KernelBuffers& b, int k, int)
                          {
                              for (int c = 0; c < 3; ++c)
                              {
                                  b.d[0][k * 3 + c] = 0.0f;
                              }
                          })});

    // Channel counts 1 to 4, each reading its own source buffer.
    for (int nbr_chn = 1; nbr_chn <= 4; ++nbr_chn)
    {
        const auto ss_ref = [nbr_chn, each] (float scale)
        {
            return each (
                [nbr_chn, scale] (KernelBuffers& b, int k, int)
                {
                    // The sum starts from the same 1e-3 passed to the kernel, then takes squares
                    // and is scaled by 1 or by the 0.5 of the _v form.
                    float s = 1e-3f;
                    for (int c = 0; c < nbr_chn; ++c)
                    {
                        s += b.s[size_t (c)][k] * b.s[size_t (c)][k];
                    }
                    b.d[0][k] = s * scale;
                });
        };
        const auto srcs = [nbr_chn] (const KernelBuffers& b)
        {
            std::vector<const float*> v;
            for (int c = 0; c < nbr_chn; ++c)
            {
                v.push_back (b.s[size_t (c)].data());
            }
            return v;
        };
        cases.push_back ({"sum_square_n_1_chn" + std::to_string (nbr_chn),
                          [=] (KernelBuffers& b, int n)
                          {
                              const auto v = srcs (b);
                              gk().sum_square_n_1 (b.d0(), v.data(), n, nbr_chn, 1e-3f);
                          },
                          ss_ref (1.0f)});
        cases.push_back ({"sum_square_n_1_v_chn" + std::to_string (nbr_chn),
                          [=] (KernelBuffers& b, int n)
                          {
                              const auto v = srcs (b);
                              gk().sum_square_n_1_v (b.d0(), v.data(), n, nbr_chn, 1e-3f, 0.5f);
                          },
                          ss_ref (0.5f)});
    }
}

// Copy families come first, then mix, then spread and matrix, then the rest.
std::vector<KernelCase> all_cases()
{
    std::vector<KernelCase> cases;
    add_mix_families<false> (cases);
    add_mix_families<true> (cases);
    add_spread_and_matrix<false> (cases);
    add_spread_and_matrix<true> (cases);
    add_others (cases);
    return cases;
}

void PrintTo (const KernelCase& c, std::ostream* os)
{
    *os << c.name;
}

class GenericKernel : public testing::TestWithParam<KernelCase>
{
};

TEST_P (GenericKernel, MatchesItsFormula)
{
    // Lengths below, at and above four, plus 64 and an odd 1025, cover short, exact and leftover
    // counts.
    for (int n : {1, 3, 4, 5, 64, 1025})
    {
        KernelBuffers got{unsigned (n)};
        KernelBuffers want{unsigned (n)};
        GetParam().run (got, n);
        GetParam().ref (want, n);
        // 1e-5 allows for the kernel and the reference summing or rounding in a different order.
        mfx_test::expect_same_dst (got, want, 1e-5f, GetParam().name + " n=" + std::to_string (n));
    }
}

INSTANTIATE_TEST_SUITE_P (All, GenericKernel, testing::ValuesIn (all_cases()),
                          [] (const testing::TestParamInfo<KernelCase>& info)
                          { return info.param.name; });

// Every kernel pointer of the set is filled: 111 of them.
TEST (GenericKernels, SetUpFillsEveryPointer)
{
    const GenericKernels& g = gk();
    // The static_assert pins the table at 111 function pointers, so the loop checks each member.
    static_assert (sizeof (GenericKernels) == 111 * sizeof (void (*)()));
    const auto* p = reinterpret_cast<void (*const*)()> (&g);
    for (int i = 0; i < 111; ++i)
    {
        EXPECT_NE (p[i], nullptr) << i;
    }
    // Once set up, ensure_generic_setup returns 1.
    EXPECT_EQ (mfx::dsp::mix::ensure_generic_setup(), 1);
}

// --- Worked examples --------------------------------------------------------------------------

TEST (GenericKernels, VlrautoShortcuts)
{
    const float src[3] = {2.0f, -4.0f, 8.0f};
    float dst[3] = {9.0f, 9.0f, 9.0f};
    // Values are exact in binary floating point, so exact equality holds: gain 0 clears the 9s,
    // gain 1 copies and gain 0.5 halves.
    gk().copy_1_1_vlrauto (dst, src, 3, 0.0f, 0.0f);
    EXPECT_EQ (std::vector<float> (dst, dst + 3), (std::vector<float>{0, 0, 0}));
    gk().copy_1_1_vlrauto (dst, src, 3, 1.0f, 1.0f);
    EXPECT_EQ (std::vector<float> (dst, dst + 3), (std::vector<float>{2, -4, 8}));
    gk().copy_1_1_vlrauto (dst, src, 3, 0.5f, 0.5f);
    EXPECT_EQ (std::vector<float> (dst, dst + 3), (std::vector<float>{1, -2, 4}));
}

TEST (GenericKernels, MixWithZeroGainIgnoresNaN)
{
    const float src[2] = {std::numeric_limits<float>::quiet_NaN(), 1.0f};
    float dst[2] = {3.0f, 4.0f};
    // 0 × NaN is NaN, so the unchanged 3 shows that the zero gain added nothing.
    gk().mix_1_1_v (dst, src, 2, 0.0f);
    EXPECT_EQ (dst[0], 3.0f);
    EXPECT_EQ (dst[1], 4.0f);
}

TEST (GenericKernels, RampStopsOneStepShortOfTheEnd)
{
    float buf[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Gains are 0, 0.25, 0.5 and 0.75; the end value 1 is never applied.
    gk().scale_1_vlr (buf, 4, 0.0f, 1.0f);
    EXPECT_EQ (std::vector<float> (buf, buf + 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
}

TEST (GenericKernels, SmallExamples)
{
    const float a[2] = {1.0f, 2.0f};
    const float b[2] = {5.0f, 7.0f};
    float d[2];
    // Fade 0 gives the first source and fade 1 the second.
    gk().copy_xfade_2_1_v (d, a, b, 2, 0.0f);
    EXPECT_EQ (d[0], 1.0f);
    gk().copy_xfade_2_1_v (d, a, b, 2, 1.0f);
    EXPECT_EQ (d[1], 7.0f);

    float x[1] = {3.0f};
    float y[1] = {1.0f};
    // Sum and difference: 3 + 1 = 4 and 3 − 1 = 2.
    gk().add_sub_2_ip (x, y, 1);
    EXPECT_EQ (x[0], 4.0f);
    EXPECT_EQ (y[0], 2.0f);

    const float stereo[4] = {1, 2, 3, 4};
    float quad[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Two frames, read from source at stride 2 and written to destination at stride 4, two values
    // each: slots 2, 3, 6 and 7 keep their 9s.
    gk().copy_nim (quad, stereo, 2, 4, 2, 2);
    EXPECT_EQ (std::vector<float> (quad, quad + 8), (std::vector<float>{1, 2, 9, 9, 3, 4, 9, 9}));

    const float s[1] = {0.5f};
    const float* arr[1] = {s};
    float o[1];
    // 0.5² = 0.25 plus the bias, times 0.5; the 1e-9 is below float resolution at 0.25, so the
    // result is effectively 0.125.
    gk().sum_square_n_1_v (o, arr, 1, 1, 1e-9f, 0.5f);
    EXPECT_FLOAT_EQ (o[0], (0.25f + 1e-9f) * 0.5f);

    const float l[5] = {1, 2, 3, 4, 5};
    const float r[5] = {6, 7, 8, 9, 10};
    float inter[10];
    // Alternates left and right: 1, 6, 2, 7, and so on.
    gk().copy_2_2i (inter, l, r, 5);
    EXPECT_EQ (std::vector<float> (inter, inter + 10),
               (std::vector<float>{1, 6, 2, 7, 3, 8, 4, 9, 5, 10}));
}

} // namespace
} // namespace generic_kernels_test
