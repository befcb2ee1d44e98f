#include "../../support/AllocationCounter.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/vskl/Vaskel.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace vaskel_test
{
namespace
{

using mfx::pi::vskl::Vaskel;
using mfx::pi::vskl::VaskelDesc;

constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

/** One Vaskel run block by block with two inputs and any number of outputs, events queued
    as normalised values or native values through the effect's own descriptor. */
class VaskelRig
{
public:
    explicit VaskelRig (int outputs = 2)
    {
        mfx::PluginPoolHostMini host;
        fx = std::make_unique<Vaskel> (host);
        int latency = 0;
        fx->reset (rate, 64, latency);
        out.assign (std::size_t (outputs), std::vector<float> (64, 0.0f));
        events.reserve (64);
        ptrs.reserve (64);
    }

    void queue_nrm (int index, float nrm)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.index = index;
        e.param.val = nrm;
        events.push_back (e);
    }

    void queue_nat (int index, double nat)
    {
        const auto& p = fx->use_desc().get_param_info (0, index);
        queue_nrm (index, float (p.conv_nat_to_nrm (nat)));
    }

    /** Runs len samples of (l, r) in blocks, writing output channel c to outs[c]. */
    void run (const float* l, const float* r, std::vector<std::vector<float>>& outs, int len,
              int block = 64)
    {
        outs.assign (out.size(), std::vector<float> (std::size_t (len), 0.0f));
        for (int pos = 0; pos < len; pos += block)
        {
            const int n = std::min (block, len - pos);
            ptrs.clear();
            for (auto& e : events)
                ptrs.push_back (&e);
            const float* src[2] = {l + pos, r + pos};
            std::vector<float*> dst;
            for (auto& o : out)
                dst.push_back (o.data());
            mfx::piapi::ProcInfo proc;
            proc.src_arr = src;
            proc.dst_arr = dst.data();
            proc.nbr_chn_in = 2;
            proc.nbr_chn_out = int (dst.size());
            proc.nbr_spl = n;
            proc.evt_arr = ptrs.data();
            proc.nbr_evt = int (ptrs.size());
            fx->process_block (proc);
            events.clear();
            for (std::size_t c = 0; c < out.size(); ++c)
                std::copy (out[c].begin(), out[c].begin() + n, outs[c].begin() + pos);
        }
    }

    std::unique_ptr<Vaskel> fx;
    std::vector<std::vector<float>> out;
    std::vector<mfx::piapi::Event> events;
    std::vector<const mfx::piapi::Event*> ptrs;
};

std::vector<float> sine (double freq, float amplitude, int len, double phase = 0)
{
    std::vector<float> v (static_cast<std::size_t> (len));
    for (int i = 0; i < len; ++i)
        v[std::size_t (i)] = float (amplitude * std::sin (2 * pi * freq * i / rate + phase));
    return v;
}

std::vector<float> noise (int len, float amplitude, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (static_cast<std::size_t> (len));
    for (auto& x : v)
        x = dist (gen);
    return v;
}

double rms (const std::vector<float>& v, int from, int to)
{
    double s = 0;
    for (int i = from; i < to; ++i)
        s += double (v[std::size_t (i)]) * v[std::size_t (i)];
    return std::sqrt (s / (to - from));
}

TEST (Vaskel, StartsWithItsNotchesSpreadByOctavesAndNoLevel)
{
    mfx::PluginPoolHostMini host;
    Vaskel fx (host);
    EXPECT_EQ (fx.get_state(), 0);
    const auto& desc = fx.use_desc();
    auto nrm = [&desc] (int index, double nat)
    { return desc.get_param_info (0, index).conv_nat_to_nrm (nat); };

    // Normalised targets go through float nowhere: exact up to the maps' double rounding.
    EXPECT_NEAR (fx.get_param_val (0, 0), nrm (0, 1e-5), 1e-12);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (fx.get_param_val (0, 1 + 3 * i), nrm (1 + 3 * i, 80 << i), 1e-12) << i;
        EXPECT_NEAR (fx.get_param_val (0, 2 + 3 * i), nrm (2 + 3 * i, 1), 1e-12) << i;
        EXPECT_EQ (fx.get_param_val (0, 3 + 3 * i), 0) << i;
    }

    int latency = 1;
    EXPECT_EQ (fx.reset (rate, 64, latency), 0);
    EXPECT_EQ (latency, 0);
    EXPECT_EQ (fx.get_state(), 1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
        {
            const auto& s = fx.use_section (c, i);
            // The frequencies pass through the log map in double and are stored as float.
            EXPECT_NEAR (s.get_freq(), float (80 << i), 1e-5f * float (80 << i)) << i;
            EXPECT_NEAR (s.get_selectivity(), 1.0f, 1e-6f) << i;
            EXPECT_EQ (s.get_threshold(), 0.0f) << i;
        }
}

TEST (Vaskel, ResetReportsNoLatencyAtAnyRate)
{
    mfx::PluginPoolHostMini host;
    Vaskel fx (host);
    for (double fs : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        for (int asked : {0, 1, 4096})
        {
            int latency = asked;
            EXPECT_EQ (fx.reset (fs, 64, latency), 0);
            EXPECT_EQ (latency, 0) << fs;
        }
    }
    int latency = 0;
    EXPECT_THROW (fx.reset (0, 64, latency), std::invalid_argument);
}

TEST (Vaskel, AllLevelsZeroPassTheInputToEveryOutput)
{
    // Three outputs from two inputs: the third copies output 0.
    VaskelRig rig (3);
    rig.queue_nrm (0, 1.0f);
    const int len = 4801; // odd, with a short last block
    const auto l = noise (len, 1.0f, 1);
    const auto r = noise (len, 0.5f, 2);
    std::vector<std::vector<float>> outs;
    rig.run (l.data(), r.data(), outs, len, 37);
    EXPECT_EQ (outs[0], l);
    EXPECT_EQ (outs[1], r);
    EXPECT_EQ (outs[2], l);
}

struct NotchCase
{
    const char* name;
    float above; // band amplitude (rms) in units of the threshold
    double max_gain;
    double min_gain;
};

class VaskelNotch : public testing::TestWithParam<NotchCase>
{
};

TEST_P (VaskelNotch, GainAtTheNotchFrequency)
{
    const auto& c = GetParam();
    VaskelRig rig;
    constexpr int notch = 3; // 640 Hz
    constexpr float thr = 0.01f;
    rig.queue_nat (0, 1.0);
    rig.queue_nat (VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_LEVEL), thr);

    const int len = int (rate); // 1 s; the follower settles within 50 ms
    const float amplitude = c.above * thr * float (std::sqrt (2.0));
    const auto l = sine (640, amplitude, len);
    const auto r = sine (640, amplitude, len, 1.0);
    std::vector<std::vector<float>> outs;
    rig.run (l.data(), r.data(), outs, len);

    const int from = len / 2;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& in = ch == 0 ? l : r;
        const double g = rms (outs[std::size_t (ch)], from, len) / rms (in, from, len);
        EXPECT_LE (g, c.max_gain) << ch;
        EXPECT_GE (g, c.min_gain) << ch;
    }
    if (c.min_gain == 1.0)
    {
        EXPECT_EQ (std::vector<float> (outs[0].begin() + from, outs[0].end()),
                   std::vector<float> (l.begin() + from, l.end()));
    }
}

// Below the threshold the depth is exactly 1: what remains is the band-pass's error at its own
// centre. The reciprocal estimate behind the warping factor is good to 1.5 * 2^-12 (3.7e-4) and
// moves the centre by as much; at Q 1 the residue is about 2 Q times that, 7.4e-4. The bound
// allows four times that. From 20 times above the threshold the depth is 0 and the signal
// passes bit for bit; 40 times keeps the band's power ripple within one 64-sample window
// (a few per cent here) and the estimates (below 1e-3) from reaching back across the boundary.
INSTANTIATE_TEST_SUITE_P (Levels, VaskelNotch,
                          testing::Values (NotchCase{"BelowThreshold", 0.5f, 3e-3, 0.0},
                                           NotchCase{"FarBelow", 0.01f, 3e-3, 0.0},
                                           NotchCase{"FortyTimesAbove", 40.0f, 1.0, 1.0}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Vaskel, ANotchLeavesOtherFrequencies)
{
    VaskelRig rig;
    rig.queue_nat (0, 1.0);
    rig.queue_nat (VaskelDesc::notch_param (3, VaskelDesc::NotchParam_LEVEL), 1.0);
    rig.queue_nat (VaskelDesc::notch_param (3, VaskelDesc::NotchParam_SEL), 8.0);
    const int len = int (rate);
    const auto l = sine (5000, 0.01f, len);
    std::vector<std::vector<float>> outs;
    rig.run (l.data(), l.data(), outs, len);
    // A band-pass of Q 8 at 640 Hz passes |H| = 1 / sqrt (1 + Q^2 (f/f0 - f0/f)^2), 0.016 at
    // 5 kHz: the output keeps 1 - 0.016 of the tone, within a little phase.
    const double g = rms (outs[0], len / 2, len) / rms (l, len / 2, len);
    EXPECT_NEAR (g, 1.0, 0.03);
}

TEST (Vaskel, EventsReachTheSectionsFromTheirBlock)
{
    VaskelRig rig;
    const auto in = noise (64, 0.1f, 3);
    std::vector<std::vector<float>> outs;

    rig.queue_nat (0, 0.5);
    rig.queue_nat (VaskelDesc::notch_param (2, VaskelDesc::NotchParam_LEVEL), 4.0);
    rig.queue_nat (VaskelDesc::notch_param (5, VaskelDesc::NotchParam_FREQ), 3000.0);
    rig.queue_nat (VaskelDesc::notch_param (5, VaskelDesc::NotchParam_SEL), 2.0);
    rig.run (in.data(), in.data(), outs, 64);

    for (int c = 0; c < 2; ++c)
    {
        const auto& s2 = rig.fx->use_section (c, 2);
        // Native values go through float normalised values and the double maps: relative
        // error of a few float units.
        EXPECT_NEAR (s2.get_threshold(), 2.0f, 2.0f * 1e-5f);
        const auto& s5 = rig.fx->use_section (c, 5);
        EXPECT_NEAR (s5.get_freq(), 3000.0f, 3000.0f * 1e-5f);
        EXPECT_NEAR (s5.get_selectivity(), 2.0f, 2.0f * 1e-5f);
        // Redesigned during the block: nothing waits for the next one.
        EXPECT_FALSE (s5.is_dirty());
        EXPECT_EQ (rig.fx->use_section (c, 0).get_threshold(), 0.0f);
    }

    // The global level moves every threshold at once.
    rig.queue_nat (0, 0.25);
    rig.run (in.data(), in.data(), outs, 64);
    EXPECT_NEAR (rig.fx->use_section (1, 2).get_threshold(), 1.0f, 1e-5f);
}

TEST (Vaskel, StaysFiniteOnLoudNoiseWithEveryNotchActive)
{
    VaskelRig rig;
    rig.queue_nat (0, 1.0);
    for (int i = 0; i < 8; ++i)
    {
        rig.queue_nat (VaskelDesc::notch_param (i, VaskelDesc::NotchParam_LEVEL), 16.0);
        rig.queue_nat (VaskelDesc::notch_param (i, VaskelDesc::NotchParam_SEL), i % 2 ? 64 : 0.125);
    }
    const int len = 48000;
    auto l = noise (len, 1.0f, 4);
    for (int i = 0; i < len; i += 1000)
        l[std::size_t (i)] = 0; // silence in the middle of noise, then loud again
    std::vector<float> r (std::size_t (len), 0.0f);
    std::vector<std::vector<float>> outs;
    rig.run (l.data(), r.data(), outs, len, 63);
    for (const auto& o : outs)
        for (float x : o)
            ASSERT_TRUE (std::isfinite (x));
    // Silence in, silence out.
    for (float x : outs[1])
        ASSERT_EQ (x, 0.0f);
}

TEST (Vaskel, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    VaskelRig rig;
    for (int i = 0; i < 8; ++i)
        rig.queue_nat (VaskelDesc::notch_param (i, VaskelDesc::NotchParam_LEVEL), 1.0);
    const auto in = noise (64, 0.5f, 5);
    float out_l[64];
    float out_r[64];
    const float* src[2] = {in.data(), in.data()};
    float* dst[2] = {out_l, out_r};
    std::vector<const mfx::piapi::Event*> ptrs;
    for (auto& e : rig.events)
        ptrs.push_back (&e);
    mfx::piapi::ProcInfo proc;
    proc.src_arr = src;
    proc.dst_arr = dst;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = 64;
    proc.evt_arr = ptrs.data();
    proc.nbr_evt = int (ptrs.size());

    const mfx_test::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
    {
        rig.fx->process_block (proc);
        proc.nbr_evt = 0;
    }
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace vaskel_test
