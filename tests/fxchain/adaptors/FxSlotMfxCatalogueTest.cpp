// Every library effect type with its DSP built runs through the FX module: ten seconds of
// full-scale noise at the usual rates, with the knobs moving.

#include "../../mfx/support/AllocationCounter.h"
#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/FxSlotMfxColorMe.h"
#include "fxchain/adaptors/FxSlotMfxDelay.h"
#include "fxchain/adaptors/FxSlotMfxDiodeClipper.h"
#include "fxchain/adaptors/FxSlotMfxSqueezer.h"
#include "fxchain/adaptors/FxSlotMfxDist3.h"
#include "fxchain/adaptors/FxSlotMfxDistoPwm.h"
#include "fxchain/adaptors/FxSlotMfxDistoPwm2.h"
#include "fxchain/adaptors/FxSlotMfxDistoSimple.h"
#include "fxchain/adaptors/FxSlotMfxDistApf.h"
#include "fxchain/adaptors/FxSlotMfxDisto2x.h"
#include "fxchain/adaptors/FxSlotMfxDistTone.h"
#include "fxchain/adaptors/FxSlotMfxFlancho.h"
#include "fxchain/adaptors/FxSlotMfxFreeverb.h"
#include "fxchain/adaptors/FxSlotMfxFreqShift.h"
#include "fxchain/adaptors/FxSlotMfxHarmTrem.h"
#include "fxchain/adaptors/FxSlotMfxPhaser.h"
#include "fxchain/adaptors/FxSlotMfxPhaser2.h"
#include "fxchain/adaptors/FxSlotMfxPitchShift.h"
#include "fxchain/adaptors/FxSlotMfxSkoolMood.h"
#include "fxchain/adaptors/FxSlotMfxTremolo.h"
#include "fxchain/adaptors/FxSlotMfxWah.h"
#include "fxchain/adaptors/FxSlotMfxWah2.h"
#include "fxchain/adaptors/FxSlotMfxCompex.h"
#include "fxchain/adaptors/FxSlotMfxHyperComb.h"
#include "fxchain/adaptors/FxSlotMfxSpeakerEmu.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace fx_slot_mfx_catalogue_test
{
namespace
{

struct SmokeCase
{
    int type;
    double rate;
};

std::ostream& operator<< (std::ostream& os, const SmokeCase& c)
{
    return os << "type " << c.type << " at " << c.rate << " Hz";
}

// Builds the slot from an XML element named FX0 whose ID_SG attribute carries the effect type.
// ID_RK, ID_LV and ID_FX are fixed at 1, 2 and 3, so only the type and the rate differ between
// cases.
std::unique_ptr<FxSlot> makeSlot (int type, double rate)
{
    auto e = std::make_unique<juce::XmlElement> ("FX0");
    e->setAttribute ("ID_RK", 1);
    e->setAttribute ("ID_LV", 2);
    e->setAttribute ("ID_FX", 3);
    e->setAttribute ("ID_SG", type);
    return std::make_unique<FxSlot> (e.get(), rate, 0, false, nullptr);
}

class FxSlotMfxCatalogue : public testing::TestWithParam<SmokeCase>
{
};

TEST_P (FxSlotMfxCatalogue, FullScaleNoiseGivesFiniteOutputWithoutAllocating)
{
    const auto& c = GetParam();
    auto slot = makeSlot (c.type, c.rate);
    // Stops the case before prepare or process if the slot reports no DSP for this type.
    ASSERT_TRUE (slot->hasDsp());
    slot->prepare (c.rate, 0, nullptr);
    // Effect knobs at the type's defaults; fully wet and on, so the effect is what we hear.
    const int count = slot->getParameterCount();
    // Writes straight into the GUI position of the last two generators, the mix and the switch.
    // The slot reads these as the knob values, with no generator nodes attached.
    slot->getGenerator (count - 2)->params->SG_GUI_POS_CURRENT_IN = 1.0f;
    slot->getGenerator (count - 1)->params->SG_GUI_POS_CURRENT_IN = 1.0f;

    // The seed is the type, so a type gets the same noise sequence at all three rates and a
    // failure can be repeated.
    std::mt19937 gen (unsigned (c.type));
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::array<float, 64> left{};
    std::array<float, 64> right{};
    SliceScratchRecord scratch{};
    uint8_t follow = 0;
    juce::MidiBuffer midi;
    // Reserves the MIDI buffer's space before any counter exists, so that growth is not charged to
    // the effect.
    midi.ensureSize (1024);

    // Ten seconds cut into whole 64-sample slices, with the remainder dropped. At 44100 Hz that is
    // 441000 / 64 = 6890 slices; at 96000 Hz it is exactly 15000.
    const int slices = int (10 * c.rate) / 64;
    long allocations = 0;
    bool changed = false;
    for (int s = 0; s < slices; ++s)
    {
        for (size_t i = 0; i < 64; ++i)
        {
            left[i] = dist (gen);
            right[i] = dist (gen);
        }
        // Copied before processing, because process writes its output over left and right in
        // place.
        const auto dry = left;
        {
            // The counter lives only around the process call, so filling the buffers and the
            // assertions are never counted.
            const mfx_test::AllocationCounter counter;
            slot->process (left.data(), right.data(), nullptr, nullptr, left.data(), right.data(),
                           &scratch, follow, nullptr, &midi, 0, 0, 64);
            allocations += counter.get_count();
        }
        // ASSERT ends the case at the first non-finite sample and reports the slice and sample
        // where it appeared.
        for (size_t i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]))
                << "slice " << s << ", sample " << i;
        // Exact array comparison; a single slice in which any left sample differs from its input
        // is enough.
        changed = changed || left != dry;
    }
    // Catches a type that only passes its input through, which the finiteness and allocation
    // checks alone would accept.
    EXPECT_TRUE (changed) << "the effect never acted";
    EXPECT_EQ (allocations, 0);
}

// Every type runs at 44.1, 48 and 96 kHz. Several suites share this fixture, and the suite name
// prefixes each test's name.
INSTANTIATE_TEST_SUITE_P (
    Types, FxSlotMfxCatalogue,
    testing::Values (
        SmokeCase{60, 44100}, SmokeCase{60, 48000}, SmokeCase{60, 96000}, SmokeCase{70, 44100},
        SmokeCase{70, 48000}, SmokeCase{70, 96000}, SmokeCase{86, 44100}, SmokeCase{86, 48000},
        SmokeCase{86, 96000}, SmokeCase{87, 44100}, SmokeCase{87, 48000}, SmokeCase{87, 96000},
        SmokeCase{73, 44100}, SmokeCase{73, 48000}, SmokeCase{73, 96000}, SmokeCase{79, 44100},
        SmokeCase{79, 48000}, SmokeCase{79, 96000}, SmokeCase{80, 44100}, SmokeCase{80, 48000},
        SmokeCase{80, 96000}, SmokeCase{63, 44100}, SmokeCase{63, 48000}, SmokeCase{63, 96000},
        SmokeCase{84, 44100}, SmokeCase{84, 48000}, SmokeCase{84, 96000}, SmokeCase{69, 44100},
        SmokeCase{69, 48000}, SmokeCase{69, 96000}, SmokeCase{65, 44100}, SmokeCase{65, 48000},
        SmokeCase{65, 96000}, SmokeCase{76, 44100}, SmokeCase{76, 48000}, SmokeCase{76, 96000},
        SmokeCase{74, 44100}, SmokeCase{74, 48000}, SmokeCase{74, 96000}, SmokeCase{82, 44100},
        SmokeCase{82, 48000}, SmokeCase{82, 96000}, SmokeCase{85, 44100}, SmokeCase{85, 48000},
        SmokeCase{85, 96000},

        SmokeCase{72, 44100}, SmokeCase{72, 48000}, SmokeCase{72, 96000}, SmokeCase{81, 44100},
        SmokeCase{81, 48000}, SmokeCase{81, 96000}));

INSTANTIATE_TEST_SUITE_P (DelayFlanger, FxSlotMfxCatalogue,
                          testing::Values (SmokeCase{62, 44100}, SmokeCase{62, 48000},
                                           SmokeCase{62, 96000}, SmokeCase{71, 44100},
                                           SmokeCase{71, 48000}, SmokeCase{71, 96000}));
INSTANTIATE_TEST_SUITE_P (DoubleDistortion, FxSlotMfxCatalogue,
                          testing::Values (SmokeCase{66, 44100}, SmokeCase{66, 48000},
                                           SmokeCase{66, 96000}));
INSTANTIATE_TEST_SUITE_P (Distortions, FxSlotMfxCatalogue,
                          testing::Values (SmokeCase{64, 44100}, SmokeCase{64, 48000},
                                           SmokeCase{64, 96000}, SmokeCase{67, 44100},
                                           SmokeCase{67, 48000}, SmokeCase{67, 96000},
                                           SmokeCase{68, 44100}, SmokeCase{68, 48000},
                                           SmokeCase{68, 96000}));

// Directly through the adaptors, with every effect knob moving each slice.
template <class Adaptor> void runMovingKnobs (double rate)
{
    // Builds the adaptor itself at the given rate, without an FxSlot, and feeds it paramCount knob
    // runs. The mix run is all 1.0 and the switch is held on.
    Adaptor adaptor (rate);
    constexpr int n = Adaptor::paramCount;
    std::array<std::array<float, 64>, n> values{};
    std::array<ParameterRun, n> runs{};
    std::array<float, 64> mix{};
    mix.fill (1.0f);
    std::mt19937 gen (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    std::array<float, 64> l{};
    std::array<float, 64> r{};
    long allocations = 0;
    for (int s = 0; s < 2000; ++s)
    {
        for (size_t k = 0; k < size_t (n); ++k)
        {
            // Each knob jumps to a new uniform value every slice but stays flat within the slice.
            // The 0 in each ParameterRun, which marks a varying run in the other adaptor tests, is
            // never set here.
            values[k].fill (knob (gen));
            runs[k] = {values[k].data(), 0};
        }
        for (size_t i = 0; i < 64; ++i)
        {
            l[i] = dist (gen);
            r[i] = dist (gen);
        }
        // Slice lengths cycle from 1 to 64: s = 0 gives 1, s = 63 gives 64 and s = 64 gives 1
        // again. Over 2000 slices that makes 31 full cycles, 1984 slices, and then lengths 1 to 16
        // once more. Lengths 1 to 16 therefore run 32 times and the rest 31 times.
        const int count = 1 + s % 64;
        {
            const mfx_test::AllocationCounter counter;
            // Only the first count samples are handed to the adaptor, although all 64 were
            // refilled.
            adaptor.process (l.data(), r.data(), runs.data(), {mix.data(), 0}, true, count);
            allocations += counter.get_count();
        }
        // Only the processed prefix is checked; samples beyond count were never handed to the
        // adaptor.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (std::isfinite (l[size_t (i)]) && std::isfinite (r[size_t (i)]));
    }
    // The sum covers all 2000 calls, so a single allocation in any slice of any length fails the
    // adaptor.
    EXPECT_EQ (allocations, 0);
}

// Every adaptor runs in sequence, each at one of the three rates. A failed ASSERT inside
// runMovingKnobs returns only from that helper, and the later adaptors still run.
TEST (FxSlotMfxCatalogueAdaptors, MovingKnobsAndOddSlicesStayFinite)
{
    runMovingKnobs<FxSlotMfxColorMe> (44100);
    runMovingKnobs<FxSlotMfxCompex> (44100);
    runMovingKnobs<FxSlotMfxHyperComb> (48000);
    runMovingKnobs<FxSlotMfxSpeakerEmu> (96000);
    runMovingKnobs<FxSlotMfxDistTone> (48000);
    runMovingKnobs<FxSlotMfxWah> (96000);
    runMovingKnobs<FxSlotMfxWah2> (44100);
    runMovingKnobs<FxSlotMfxFreqShift> (48000);
    runMovingKnobs<FxSlotMfxPhaser> (96000);
    runMovingKnobs<FxSlotMfxPhaser2> (44100);
    runMovingKnobs<FxSlotMfxDiodeClipper> (48000);
    runMovingKnobs<FxSlotMfxSqueezer> (44100);
    runMovingKnobs<FxSlotMfxDistApf> (48000);
    runMovingKnobs<FxSlotMfxDisto2x> (48000);
    runMovingKnobs<FxSlotMfxDistoSimple> (96000);
    runMovingKnobs<FxSlotMfxDelay> (44100);
    runMovingKnobs<FxSlotMfxFlancho> (48000);
    runMovingKnobs<FxSlotMfxDist3> (44100);
    runMovingKnobs<FxSlotMfxDistoPwm> (48000);
    runMovingKnobs<FxSlotMfxDistoPwm2> (96000);
    runMovingKnobs<FxSlotMfxHarmTrem> (44100);
    runMovingKnobs<FxSlotMfxSkoolMood> (48000);
    runMovingKnobs<FxSlotMfxTremolo> (96000);
    runMovingKnobs<FxSlotMfxFreeverb> (44100);
    runMovingKnobs<FxSlotMfxPitchShift> (96000);
}

// Another suite on the same fixture, with each of its three types at the three usual rates.
INSTANTIATE_TEST_SUITE_P (CompressorCombSpeaker, FxSlotMfxCatalogue,
                          testing::Values (SmokeCase{61, 44100}, SmokeCase{61, 48000},
                                           SmokeCase{61, 96000}, SmokeCase{75, 44100},
                                           SmokeCase{75, 48000}, SmokeCase{75, 96000},
                                           SmokeCase{83, 44100}, SmokeCase{83, 48000},
                                           SmokeCase{83, 96000}));

} // namespace
} // namespace fx_slot_mfx_catalogue_test
