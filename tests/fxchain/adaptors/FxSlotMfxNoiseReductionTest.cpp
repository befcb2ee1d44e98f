// Modules of types 77 and 78: the eight-band gate/expander and the eight-notch noise reducer run
// as library effects, directly and through the FX module.

#include "../../mfx/support/AllocationCounter.h"
#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/FxSlotMfxQuellar.h"
#include "fxchain/adaptors/FxSlotMfxVaskel.h"
#include "mfx/pi/qllr/BandChannel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace fx_slot_mfx_noise_reduction_test
{
namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

using Block = std::array<float, 64>;

/** Knob runs of a library module held as constant (or varying) blocks. */
template <int N> struct Knobs
{
    std::array<Block, N> values{};
    std::array<int, N> varies{};
    Block mix{};
    bool on = true;

    Knobs() { mix.fill (1.0f); }

    void set (int k, float v) { values[static_cast<size_t> (k)].fill (v); }

    std::array<ParameterRun, N> runs() const
    {
        std::array<ParameterRun, N> r{};
        for (size_t k = 0; k < N; ++k)
            r[k] = {values[k].data(), varies[k]};
        return r;
    }
};

std::vector<float> noise (int len, float amplitude, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (static_cast<size_t> (len));
    for (auto& x : v)
        x = dist (gen);
    return v;
}

double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += double (v[i]) * v[i];
    return std::sqrt (s / double (to - from));
}

/** Runs len samples of (l, r) through the adaptor in slices of `slice`, in place. */
template <class Adaptor, int N>
void render (Adaptor& adaptor, const Knobs<N>& knobs, std::vector<float>& l, std::vector<float>& r,
             int slice = 64)
{
    const auto runs = knobs.runs();
    const int len = static_cast<int> (l.size());
    for (int pos = 0; pos < len; pos += slice)
    {
        const int n = std::min (slice, len - pos);
        adaptor.process (l.data() + pos, r.data() + pos, runs.data(), {knobs.mix.data(), 0},
                         knobs.on, n);
    }
}

//==================================================================================================
// Type 78

TEST (FxSlotMfxVaskel, EveryLevelKnobAtZeroPassesTheInput)
{
    FxSlotMfxVaskel adaptor (rate);
    Knobs<25> knobs;
    knobs.set (0, 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        knobs.set (1 + 3 * i, 0.1f * static_cast<float> (i + 1));
        knobs.set (2 + 3 * i, 0.2f);
        knobs.set (3 + 3 * i, 0.0f);
    }
    const int len = 4800;
    const auto inL = noise (len, 1.0f, 1);
    const auto inR = noise (len, 0.3f, 2);
    auto l = inL;
    auto r = inR;
    render (adaptor, knobs, l, r, 48);

    // After the 200-sample fade-in the output is the input, bit for bit; during it, a blend of
    // the input with itself, within a rounding of each.
    for (size_t i = 0; i < 200; ++i)
        ASSERT_NEAR (l[i], inL[i], 2.5e-7f) << i;
    EXPECT_EQ (std::vector<float> (l.begin() + 200, l.end()),
               std::vector<float> (inL.begin() + 200, inL.end()));
    EXPECT_EQ (std::vector<float> (r.begin() + 200, r.end()),
               std::vector<float> (inR.begin() + 200, inR.end()));
}

TEST (FxSlotMfxVaskel, KnobsReachTheirNotches)
{
    FxSlotMfxVaskel adaptor (rate);
    Knobs<25> knobs;
    knobs.set (0, 1.0f); // global level 1
    for (int i = 0; i < 8; ++i)
    {
        knobs.set (1 + 3 * i, 0.5f);                 // 640 Hz
        knobs.set (2 + 3 * i, 1.0f / 3.0f);          // selectivity 1
        knobs.set (3 + 3 * i, i == 3 ? 0.5f : 0.0f); // notch 4 only: level 1/16
    }
    const int len = 48000;
    std::vector<float> l (len);
    for (int i = 0; i < len; ++i)
        l[static_cast<size_t> (i)] = float (0.01 * std::sin (2 * pi * 640 * i / rate));
    auto r = l;
    const auto in = l;
    render (adaptor, knobs, l, r);

    const auto& section = adaptor.getEffect().use_section (0, 3);
    EXPECT_NEAR (section.get_freq(), 640.0f, 0.01f);
    EXPECT_NEAR (section.get_selectivity(), 1.0f, 1e-5f);
    EXPECT_NEAR (section.get_threshold(), 1.0f / 16, 1e-6f);
    EXPECT_EQ (adaptor.getEffect().use_section (0, 2).get_threshold(), 0.0f);

    // The quiet tone lies far below the notch's threshold and is removed (see the effect's own
    // tests for the depth).
    EXPECT_LT (rms (l, len / 2, len) / rms (in, len / 2, len), 3e-3);
}

//==================================================================================================
// Type 77

TEST (FxSlotMfxQuellar, GatesQuietNoiseAndPassesLoudNoiseWithItsOwnSideArray)
{
    using mfx::pi::qllr::BandChannel;
    const int len = 24000;

    struct Case
    {
        float bandKnob;
        float amplitude;
        double minGain;
        double maxGain;
    };
    // Level knob 1: global level 1. Band knob 0.5: threshold 1/16 (-24 dB); knob 0: no gating.
    // Noise at 0.5 peak spreads its power over eight bands, each far above a threshold of
    // 2^-14 (band knob 0.2); at 1e-3 it lies far below 1/16.
    for (const Case c :
         {Case{0.0f, 0.5f, 0.9, 1.1}, Case{0.2f, 0.5f, 0.9, 1.1}, Case{0.5f, 1e-3f, 0.0, 1e-2}})
    {
        FxSlotMfxQuellar adaptor (rate);
        Knobs<9> knobs;
        knobs.set (0, 1.0f);
        for (int b = 1; b <= 8; ++b)
            knobs.set (b, c.bandKnob);
        auto l = noise (len, c.amplitude, 3);
        auto r = noise (len, c.amplitude, 4);
        const auto in = l;
        // Odd slices: the side array is written again before every call.
        render (adaptor, knobs, l, r, 37);
        for (float x : l)
            ASSERT_TRUE (std::isfinite (x));
        const double g = rms (l, len / 2, len) / rms (in, len / 2, len);
        EXPECT_GE (g, c.minGain) << c.bandKnob;
        EXPECT_LE (g, c.maxGain) << c.bandKnob;

        // The effect's meters came back in the module's side array: gate gains 0..1.
        const float* side = adaptor.getRecord().record.getSide();
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_GE (side[BandChannel::Side_GATE_GAIN + k], 0.0f);
            EXPECT_LE (side[BandChannel::Side_GATE_GAIN + k], 1.0f);
        }
    }
}

TEST (FxSlotMfxQuellar, StaysInsideItsRecordThroughEveryState)
{
    // Run under AddressSanitizer: every destination the effect may write is in the record.
    FxSlotMfxQuellar adaptor (44100.0);
    Knobs<9> knobs;
    std::mt19937 gen (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> l (64);
    std::vector<float> r (64);
    for (int s = 0; s < 2000; ++s)
    {
        if (s % 50 == 0)
        {
            for (int k = 0; k < 9; ++k)
                knobs.set (k, unit (gen));
            knobs.mix.fill (s % 200 == 0 ? 0.0f : unit (gen));
            knobs.on = unit (gen) > 0.3f;
        }
        for (auto& x : l)
            x = unit (gen) * 2 - 1;
        for (auto& x : r)
            x = unit (gen) * 2 - 1;
        const int n = 1 + s % 64;
        const auto runs = knobs.runs();
        adaptor.process (l.data(), r.data(), runs.data(), {knobs.mix.data(), 0}, knobs.on, n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (std::isfinite (l[static_cast<size_t> (i)]) &&
                         std::isfinite (r[static_cast<size_t> (i)]));
        if (s == 1000)
            adaptor.resetEffect (96000.0);
    }
}

TEST (FxSlotMfxNoiseReduction, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    FxSlotMfxQuellar quellar (rate);
    FxSlotMfxVaskel vaskel (rate);
    Knobs<9> quellarKnobs;
    Knobs<25> vaskelKnobs;
    for (int k = 0; k < 25; ++k)
    {
        vaskelKnobs.values[static_cast<size_t> (k)].fill (0.5f);
        vaskelKnobs.varies[static_cast<size_t> (k)] = k % 3 == 0 ? 1 : 0;
    }
    quellarKnobs.varies[1] = 1;
    auto l = noise (64 * 20, 0.5f, 6);
    auto r = noise (64 * 20, 0.5f, 7);

    const mfx_test::AllocationCounter counter;
    render (quellar, quellarKnobs, l, r); // fading in, then steady
    render (vaskel, vaskelKnobs, l, r);
    quellarKnobs.on = false;
    vaskelKnobs.on = false;
    render (quellar, quellarKnobs, l, r); // fading out, then off
    render (vaskel, vaskelKnobs, l, r);
    EXPECT_EQ (counter.get_count(), 0);
}

//==================================================================================================
// Through the FX module

std::unique_ptr<FxSlot> makeSlot (int type)
{
    auto e = std::make_unique<juce::XmlElement> ("FX0");
    e->setAttribute ("ID_RK", 1);
    e->setAttribute ("ID_LV", 2);
    e->setAttribute ("ID_FX", 3);
    e->setAttribute ("ID_SG", type);
    return std::make_unique<FxSlot> (e.get(), rate, 0, false, nullptr);
}

TEST (FxSlotMfxModules, TypesSeventySevenAndSeventyEightHaveTheirEffects)
{
    for (int type : {77, 78})
    {
        auto slot = makeSlot (type);
        ASSERT_TRUE (slot->hasDsp()) << type;
        slot->prepare (rate, 0, nullptr);

        Block left{};
        Block right{};
        for (size_t i = 0; i < 64; ++i)
        {
            left[i] = std::sin (0.1f * float (i));
            right[i] = -left[i];
        }
        SliceScratchRecord scratch{};
        uint8_t follow = 0;
        juce::MidiBuffer midi;
        for (int s = 0; s < 20; ++s)
        {
            slot->process (left.data(), right.data(), nullptr, nullptr, left.data(), right.data(),
                           &scratch, follow, nullptr, &midi, 0, 0, 64);
            for (size_t i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]));
        }
    }
}

TEST (FxSlotMfxModules, ValueTextsComeFromTheEffectsDescriptors)
{
    char text[128] = {};
    auto vaskel = makeSlot (78);
    ASSERT_TRUE (vaskel->formatParameterValue (1, 0.5f, text, sizeof (text)));
    EXPECT_STREQ (text, "  640.0Hz");
    ASSERT_TRUE (vaskel->formatParameterValue (0, 0.75f, text, sizeof (text)));
    EXPECT_STREQ (text, " -80.0dB");
    // Dry/wet and on/off are the rack's own.
    EXPECT_FALSE (vaskel->formatParameterValue (25, 0.5f, text, sizeof (text)));

    auto quellar = makeSlot (77);
    ASSERT_TRUE (quellar->formatParameterValue (1, 0.25f, text, sizeof (text)));
    EXPECT_STREQ (text, " -48.2dB");
    EXPECT_FALSE (quellar->formatParameterValue (9, 0.5f, text, sizeof (text)));
}

} // namespace
} // namespace fx_slot_mfx_noise_reduction_test
