// Library modules without a mix gate keep their effect running at a dry/wet of exactly 0, so the
// tail that plays when the mix rises again is the one that decayed meanwhile, never one frozen
// when the mix reached 0.

#include "fxchain/FxSlot.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace fx_slot_mfx_dry_running_test
{
namespace
{
struct KnobSetting
{
    int knob;
    float value;
};

struct UngatedCase
{
    const char* name;
    int type;
    std::vector<KnobSetting> knobs; // on top of the type's defaults
};

std::ostream& operator<< (std::ostream& os, const UngatedCase& c)
{
    return os << c.name;
}

constexpr double rate = 44100.0;
constexpr int sliceLength = 64;

class FxSlotMfxDryRunning : public testing::TestWithParam<UngatedCase>
{
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        auto e = std::make_unique<juce::XmlElement> ("FX0");
        e->setAttribute ("ID_RK", 1);
        e->setAttribute ("ID_LV", 2);
        e->setAttribute ("ID_FX", 3);
        e->setAttribute ("ID_SG", c.type);
        slot = std::make_unique<FxSlot> (e.get(), rate, 0, false, nullptr);
        ASSERT_TRUE (slot->hasDsp());
        slot->prepare (rate, 0, nullptr);
        midi.ensureSize (1024);

        // Without generator nodes every knob is its generator's position, held for the slice.
        for (const auto& k : c.knobs)
            knob (k.knob) = k.value;
        knob (slot->getParameterCount() - 1) = 1.0f; // on
        setMix (1.0f);
    }

    float& knob (int k) { return slot->getGenerator (k)->params->SG_GUI_POS_CURRENT_IN; }

    void setMix (float m) { knob (slot->getParameterCount() - 2) = m; }

    /** Runs `seconds` of full-scale noise (or silence) and returns the output's peak. */
    float run (double seconds, bool noise)
    {
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        float peak = 0.0f;
        const int slices = static_cast<int> (seconds * rate) / sliceLength;
        for (int s = 0; s < slices; ++s)
        {
            for (size_t i = 0; i < sliceLength; ++i)
            {
                left[i] = noise ? dist (gen) : 0.0f;
                right[i] = noise ? dist (gen) : 0.0f;
            }
            slot->process (left.data(), right.data(), nullptr, nullptr, left.data(), right.data(),
                           &scratch, follow, nullptr, &midi, 0, 0, sliceLength);
            for (size_t i = 0; i < sliceLength; ++i)
                peak = std::max ({peak, std::abs (left[i]), std::abs (right[i])});
        }
        return peak;
    }

    std::unique_ptr<FxSlot> slot;
    std::mt19937 gen{52};
    std::array<float, sliceLength> left{};
    std::array<float, sliceLength> right{};
    SliceScratchRecord scratch{};
    uint8_t follow = 0;
    juce::MidiBuffer midi;
};

TEST_P (FxSlotMfxDryRunning, TheTailDecaysWhileDryInsteadOfReturningStale)
{
    // A second of noise leaves a loud tail in the effect.
    ASSERT_GT (run (1.0, true), 0.1f);

    // Fully dry: the wet gain is exactly 0 and the dry gain exactly 1, so silence in is silence
    // out whatever the effect holds.
    setMix (0.0f);
    EXPECT_EQ (run (30.0, false), 0.0f);

    // Wet again over silence. A tail frozen 30 s ago would come back at the level it had then
    // (peaks of a few tenths and more); one that kept decaying is far below -60 dBFS by now
    // (these settings fall by 60 dB within about 3 s, so 30 s take hundreds of dB off), and
    // -60 dBFS separates the two with room on both sides.
    setMix (1.0f);
    EXPECT_LT (run (640.0 / rate, false), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    Types, FxSlotMfxDryRunning,
    testing::Values (
        // The reverb at its defaults.
        UngatedCase{"Reverb72", 72, {}},
        // The comb bank with voice 0 sounding ("Pos"), its duration multiplier at 1 (so a
        // 1 s ring) and the loop filter flat (resonance 0: peak gain exactly 1).
        UngatedCase{"CombBank75", 75, {{6, 0.5f}, {9, 0.5f}, {4, 0.0f}}}),
    [] (const testing::TestParamInfo<UngatedCase>& info) { return std::string (info.param.name); });

} // namespace
} // namespace fx_slot_mfx_dry_running_test
