#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/spkem/SpeakerEmu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <vector>

namespace speaker_emu_test
{
namespace
{

using mfx::pi::spkem::SpeakerEmu;
using mfx::pi::spkem::SpeakerEmuDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

constexpr double pi = 3.14159265358979323846;

// Analog response of a prototype section at w, in units of the section's frequency.
std::complex<double> section_response (const SpeakerEmu::Section& s, double w)
{
    using C = std::complex<double>;
    const C j (0, w);
    const C num = double (s[SpeakerEmu::Coef_B0]) + double (s[SpeakerEmu::Coef_B1]) * j +
                  double (s[SpeakerEmu::Coef_B2]) * j * j;
    const C den = double (s[SpeakerEmu::Coef_A0]) + double (s[SpeakerEmu::Coef_A1]) * j +
                  double (s[SpeakerEmu::Coef_A2]) * j * j;
    return num / den;
}

// Level in dB of the type-"0" treble shelves (rows 5 to 7) at f Hz, before warping.
double treble_db (const SpeakerEmu& fx, double f)
{
    double db = 0;
    for (int row = 5; row <= 7; ++row)
    {
        const auto& s = fx.use_section (0, row);
        db += 20 * std::log10 (std::abs (section_response (s, f / s[SpeakerEmu::Coef_FREQ])));
    }
    return db;
}

TEST (SpeakerEmu, ReportsNoLatencyAndScalesTheCombDelayWithTheRate)
{
    EffectRig<SpeakerEmu> rig;
    EXPECT_EQ (rig.reset (44100), 0);
    EXPECT_EQ (rig.fx->get_comb_delay(), 24);
    EXPECT_EQ (rig.reset (48000), 0);
    EXPECT_EQ (rig.fx->get_comb_delay(), 26);
    rig.reset (96000);
    EXPECT_EQ (rig.fx->get_comb_delay(), 52); // 52.24 rounded
}

TEST (SpeakerEmu, TableHoldsTheSectionCountsOfTheThreeTypes)
{
    EffectRig<SpeakerEmu> rig;
    EXPECT_EQ (rig.fx->get_nbr_sections (0), 8);
    EXPECT_EQ (rig.fx->get_nbr_sections (1), 16);
    EXPECT_EQ (rig.fx->get_nbr_sections (2), 12);
}

TEST (SpeakerEmu, DefaultTrebleShelvesReachMinus33Decibels)
{
    EffectRig<SpeakerEmu> rig;
    rig.reset (44100);
    const SpeakerEmu& fx = *rig.fx;
    for (int row = 5; row <= 7; ++row)
    {
        const auto& s = fx.use_section (0, row);
        EXPECT_EQ (s[SpeakerEmu::Coef_FREQ], 6500.0f);
        // High-frequency gain b2 / a2 = x = 10^-0.55 (-11 dB), single precision.
        EXPECT_NEAR (s[SpeakerEmu::Coef_B2] / s[SpeakerEmu::Coef_A2], std::pow (10.0, -0.55), 1e-6);
    }
    // A shelf passes sqrt (x) at its frequency: half the roll-off, -16.5 dB for the three.
    // Float coefficients: within 1e-4 dB.
    EXPECT_NEAR (treble_db (fx, 6500), -16.5, 1e-4);
    // Well above, the three shelves settle on -33 dB; well below they pass.
    EXPECT_NEAR (treble_db (fx, 100000), -33, 0.1);
    EXPECT_GT (treble_db (fx, 20000), -33.5);
    EXPECT_LT (treble_db (fx, 20000), -31);
    EXPECT_GT (treble_db (fx, 500), -0.5);
}

TEST (SpeakerEmu, TrebleLevelActsAboveTheTrebleFrequency)
{
    // Type "0" with the comb off, at the default treble level and at its top (-20 dB).
    const double fs = 48000;
    const int len = 48000;
    const double f = mfx_test::snap_to_bin (15000, fs, len);
    const auto x = mfx_test::make_sine (f, fs, 2 * len, 0.25);
    std::complex<double> resp[2];
    double expected_db[2];
    for (int k = 0; k < 2; ++k)
    {
        EffectRig<SpeakerEmu> rig;
        rig.reset (fs);
        rig.queue_param_nat (SpeakerEmuDesc::Param_COMB_LVL, 0);
        if (k == 1)
            rig.queue_param_nat (SpeakerEmuDesc::Param_TREBLE_LVL, 0.1);
        const auto out = rig.process ({x, x}, 2 * len);
        resp[k] = mfx_test::measure_response (x, out[0], len, f, fs);
        // The bilinear transform puts f where tan (pi f / fs) / tan (pi f0 / fs) says.
        const double w = std::tan (pi * f / fs) / std::tan (pi * 6500 / fs) * 6500;
        expected_db[k] = treble_db (*rig.fx, w);
    }
    const double measured = 20 * std::log10 (std::abs (resp[1]) / std::abs (resp[0]));
    // The fast cotangent is within 0.1 % of tan's at 6500 / 48000, moving each shelf by under
    // 0.002 octave; at a slope below 10 dB per octave that is 0.02 dB per shelf, 0.12 dB for
    // the six compared.
    EXPECT_NEAR (measured, expected_db[1] - expected_db[0], 0.12);
    EXPECT_GT (measured, 10.0); // -20 dB against -33 dB, not yet fully settled at 15 kHz
}

// Runs x through a fresh effect at 44.1 kHz with comb level c (and type 0 defaults).
Signal run_comb (const Signal& x, double c)
{
    EffectRig<SpeakerEmu> rig (1, 1);
    rig.reset (44100);
    rig.queue_param_nat (SpeakerEmuDesc::Param_COMB_LVL, c);
    return rig.process ({x}, int (x.size()))[0];
}

class SpeakerEmuComb : public testing::TestWithParam<double>
{
};

TEST_P (SpeakerEmuComb, SubtractsTheFilteredSignalDSamplesEarlier)
{
    const double c = GetParam();
    const auto x = mfx_test::make_noise (3000, 8, 0.5f);
    const Signal xf = run_comb (x, 0);
    const Signal y = run_comb (x, c);
    const int d = 24;
    const float cf = float (c);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        const float prev = (t >= std::size_t (d)) ? xf[t - std::size_t (d)] : 0.0f;
        // One product and one sum, as the kernel does: equal but for a contracted
        // multiply-add, within an ulp of the larger term.
        ASSERT_NEAR (y[t], xf[t] - cf * prev, 1e-7f * (std::abs (xf[t]) + std::abs (prev)) + 1e-30f)
            << t;
    }
}

TEST_P (SpeakerEmuComb, RaisesHalfTheCombRateAndLowersTheCombRate)
{
    const double c = GetParam();
    const double fs = 44100;
    const int len = 44100;
    // fs / (2 D) and fs / D: whole periods in one second.
    for (const auto& [f, gain] : {std::pair{fs / 48, 1 + c}, std::pair{fs / 24, 1 - c}})
    {
        const auto x = mfx_test::make_sine (f, fs, 2 * len, 0.25);
        const Signal plain = run_comb (x, 0);
        const Signal combed = run_comb (x, c);
        // Float sums over a second of samples: about 1e-6 relative.
        const double ratio = std::abs (mfx_test::dft_bin (combed, len, len, f, fs)) /
                             std::abs (mfx_test::dft_bin (plain, len, len, f, fs));
        EXPECT_NEAR (ratio, gain, 1e-4) << f;
    }
}

// The descriptor allows 0 to 0.5.
INSTANTIATE_TEST_SUITE_P (Levels, SpeakerEmuComb, testing::Values (0.25, 0.5));

TEST (SpeakerEmu, CombLevelZeroLeavesTheFilteredSignal)
{
    const auto x = mfx_test::make_impulse (200, 3);
    const Signal y = run_comb (x, 0);
    const Signal z = run_comb (x, 0.5);
    for (int t = 3; t < 3 + 24; ++t)
        EXPECT_EQ (y[std::size_t (t)], z[std::size_t (t)]) << t;
}

TEST (SpeakerEmu, TypeChangeActsInTheBlockAfterItArrives)
{
    const auto x = mfx_test::make_noise (64 * 8, 2, 0.5f);
    EffectRig<SpeakerEmu> ref;
    EffectRig<SpeakerEmu> rig;
    ref.reset (44100);
    rig.reset (44100);
    const auto head = std::vector<Signal>{Signal (x.begin(), x.begin() + 256)};
    ref.process ({head[0], head[0]}, 256);
    rig.process ({head[0], head[0]}, 256);
    EXPECT_EQ (rig.fx->get_bank_nbr_chn(), 2);

    const Signal blk (x.begin() + 256, x.begin() + 320);
    rig.queue_param_nat (SpeakerEmuDesc::Param_TYPE, 1);
    const auto a = rig.process ({blk, blk}, 64);
    const auto b = ref.process ({blk, blk}, 64);
    EXPECT_EQ (a, b);
    EXPECT_EQ (rig.fx->get_type(), 1);
    EXPECT_EQ (rig.fx->get_bank_nbr_chn(), 0);

    const Signal next (x.begin() + 320, x.begin() + 384);
    const auto c = rig.process ({next, next}, 64);
    const auto d = ref.process ({next, next}, 64);
    EXPECT_NE (c, d);
    EXPECT_EQ (rig.fx->get_bank_nbr_chn(), 2);
    EXPECT_EQ (rig.fx->use_bank().nbr_stages, 16);
    EXPECT_EQ (rig.alloc_count, 0);
}

class SpeakerEmuFixedType : public testing::TestWithParam<int>
{
};

TEST_P (SpeakerEmuFixedType, MidAndTrebleChangeNothing)
{
    const auto x = mfx_test::make_noise (4096, 6, 0.7f);
    EffectRig<SpeakerEmu> ref;
    EffectRig<SpeakerEmu> rig;
    ref.reset (48000);
    rig.reset (48000);
    ref.queue_param_nat (SpeakerEmuDesc::Param_TYPE, GetParam());
    rig.queue_param_nat (SpeakerEmuDesc::Param_TYPE, GetParam());
    ref.run_silence (128);
    rig.run_silence (128);
    rig.queue_param_nat (SpeakerEmuDesc::Param_MID_LVL, 4);
    rig.queue_param_nat (SpeakerEmuDesc::Param_MID_FREQ, 3000);
    rig.queue_param_nat (SpeakerEmuDesc::Param_TREBLE_LVL, 0.001);
    rig.queue_param_nat (SpeakerEmuDesc::Param_TREBLE_FREQ, 4000);
    EXPECT_EQ (rig.process ({x, x}, 4096), ref.process ({x, x}, 4096));
}

INSTANTIATE_TEST_SUITE_P (Types, SpeakerEmuFixedType, testing::Values (1, 2));

TEST (SpeakerEmu, LeftPassesTheRightChannelUnprocessed)
{
    EffectRig<SpeakerEmu> rig;
    rig.reset (44100);
    rig.queue_param_nat (SpeakerEmuDesc::Param_CHANNELS, 1);
    const auto l = mfx_test::make_noise (1024, 1, 0.5f);
    const auto r = mfx_test::make_noise (1024, 2, 0.5f);
    const auto out = rig.process ({l, r}, 1024);
    EXPECT_EQ (out[1], r);
    EXPECT_NE (out[0], l);
}

TEST (SpeakerEmu, RightPassesTheLeftChannelUnprocessed)
{
    EffectRig<SpeakerEmu> rig;
    rig.reset (44100);
    rig.queue_param_nat (SpeakerEmuDesc::Param_CHANNELS, 2);
    const auto l = mfx_test::make_noise (1024, 1, 0.5f);
    const auto r = mfx_test::make_noise (1024, 2, 0.5f);
    const auto out = rig.process ({l, r}, 1024);
    EXPECT_EQ (out[0], l);
    EXPECT_NE (out[1], r);
}

TEST (SpeakerEmu, OneSourceGivesDestinationOneACopyOfDestinationZero)
{
    EffectRig<SpeakerEmu> rig (1, 2);
    rig.reset (44100);
    const auto x = mfx_test::make_noise (1024, 3, 0.5f);
    const auto out = rig.process ({x}, 1024);
    EXPECT_EQ (out[1], out[0]);
    EXPECT_NE (out[0], x);
}

// Direct calls with a chosen channel count on one effect.
long run_direct (SpeakerEmu& fx, int nbr_chn, const mfx::piapi::Event* evt)
{
    mfx_test::AlignedBuffer in0 (64, 0.25f);
    mfx_test::AlignedBuffer in1 (64, -0.25f);
    mfx_test::AlignedBuffer out0 (64, 0.0f);
    mfx_test::AlignedBuffer out1 (64, 0.0f);
    const float* s[2] = {in0.data(), in1.data()};
    float* d[2] = {out0.data(), out1.data()};
    const mfx::piapi::Event* ep[1] = {evt};
    mfx::piapi::ProcInfo proc;
    proc.src_arr = s;
    proc.dst_arr = d;
    proc.nbr_chn_in = nbr_chn;
    proc.nbr_chn_out = nbr_chn;
    proc.nbr_spl = 64;
    proc.evt_arr = ep;
    proc.nbr_evt = (evt != nullptr) ? 1 : 0;
    const mfx_test::ScopedFtzDaz ftz;
    const mfx_test::AllocationCounter counter;
    fx.process_block (proc);
    return counter.get_count();
}

// A type change used to keep the old sections' histories under the new type's high-Q sections:
// the first milliseconds rang up to +25 dBFS at 44.1 kHz and +42 dBFS at 192 kHz from full-scale
// noise, at every start of a module set to "1A" or "1B" and at every switch.
struct TypeSwitchCase
{
    double rate;
    int from;
    int to;
};

std::ostream& operator<< (std::ostream& os, const TypeSwitchCase& c)
{
    return os << c.rate << " Hz, type " << c.from << " to " << c.to;
}

class SpeakerEmuTypeSwitch : public testing::TestWithParam<TypeSwitchCase>
{
};

TEST_P (SpeakerEmuTypeSwitch, NewTypeStartsWithoutABurst)
{
    const auto& c = GetParam();
    EffectRig<SpeakerEmu> rig;
    rig.reset (c.rate);
    rig.queue_param_nat (SpeakerEmuDesc::Param_TYPE, c.from);
    const int settle = int (0.2 * c.rate);
    rig.process ({mfx_test::make_noise (settle, 1), mfx_test::make_noise (settle, 2)}, settle);

    rig.queue_param_nat (SpeakerEmuDesc::Param_TYPE, c.to);
    const int len = int (0.5 * c.rate);
    const auto out =
        rig.process ({mfx_test::make_noise (len, 3), mfx_test::make_noise (len, 4)}, len);
    // The first 50 ms after the switch against the steady 0.3 s that end the run: noise peaks
    // differ from window to window, but by far less than a factor of 2 (the old burst: 13 to
    // 100 times).
    float burst = 0;
    float steady = 0;
    for (const auto& ch : out)
    {
        for (int i = 0; i < len; ++i)
        {
            const float m = std::abs (ch[std::size_t (i)]);
            if (i < int (0.05 * c.rate))
                burst = std::max (burst, m);
            else if (i >= int (0.2 * c.rate))
                steady = std::max (steady, m);
        }
    }
    EXPECT_LT (burst, 2 * steady) << "burst " << burst << ", steady " << steady;
}

INSTANTIATE_TEST_SUITE_P (Switches, SpeakerEmuTypeSwitch,
                          testing::Values (TypeSwitchCase{44100, 0, 1},
                                           TypeSwitchCase{192000, 0, 1},
                                           TypeSwitchCase{96000, 0, 2},
                                           TypeSwitchCase{192000, 2, 1},
                                           TypeSwitchCase{48000, 1, 0}));

TEST (SpeakerEmu, BankLayoutChangesStayInTheReservedStorage)
{
    mfx::PluginPoolHostMini host;
    SpeakerEmu fx (host);
    int latency = 0;
    fx.reset (44100, 64, latency);
    const auto* cells = fx.use_bank().cells.data();
    const auto nbr_cells = fx.use_bank().cells.size();

    long allocations = 0;
    for (int step = 0; step < 12; ++step)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = SpeakerEmuDesc::Param_TYPE;
        e.param.val = float (step % 3) * 0.5f;
        allocations += run_direct (fx, 1 + step % 2, &e);
        allocations += run_direct (fx, 2 - step % 2, nullptr);
        EXPECT_EQ (fx.use_bank().nbr_stages, fx.get_nbr_sections (step % 3)) << step;
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (fx.use_bank().cells.data(), cells);
    EXPECT_EQ (fx.use_bank().cells.size(), nbr_cells);
}

} // namespace
} // namespace speaker_emu_test
