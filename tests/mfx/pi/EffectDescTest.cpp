// What every effect descriptor shares: its identity, its pins, its parameter counts, and
// conversions that allocate nothing (effects run them on the audio thread).

#include "../support/AllocationCounter.h"
#include "mfx/pi/colorme/ColorMeDesc.h"
#include "mfx/pi/cpx/CompexDesc.h"
#include "mfx/pi/dclip/DiodeClipperDesc.h"
#include "mfx/pi/dist1/DistoSimpleDesc.h"
#include "mfx/pi/dist2/Disto2xDesc.h"
#include "mfx/pi/dist3/Dist3Desc.h"
#include "mfx/pi/distapf/DistApfDesc.h"
#include "mfx/pi/distpwm/DistoPwmDesc.h"
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"
#include "mfx/pi/dly1/DelayDesc.h"
#include "mfx/pi/dtone1/DistToneDesc.h"
#include "mfx/pi/flancho/FlanchoDesc.h"
#include "mfx/pi/freqsh/FreqShiftDesc.h"
#include "mfx/pi/fv/FreeverbDesc.h"
#include "mfx/pi/hcomb/HyperCombDesc.h"
#include "mfx/pi/lpfs/SqueezerDesc.h"
#include "mfx/pi/moog1/MoogLpfDesc.h"
#include "mfx/pi/phase1/PhaserDesc.h"
#include "mfx/pi/phase2/Phaser2Desc.h"
#include "mfx/pi/psh1/PitchShift1Desc.h"
#include "mfx/pi/qllr/QuellarDesc.h"
#include "mfx/pi/smood/SkoolMoodDesc.h"
#include "mfx/pi/spkem/SpeakerEmuDesc.h"
#include "mfx/pi/trem1/TremoloDesc.h"
#include "mfx/pi/tremh/HarmTremDesc.h"
#include "mfx/pi/vskl/VaskelDesc.h"
#include "mfx/pi/wah1/WahDesc.h"
#include "mfx/pi/wah2/Wah2Desc.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace effect_desc_test
{
namespace
{

using mfx::piapi::PluginDescInterface;
using Factory = std::function<std::unique_ptr<PluginDescInterface>()>;

// Each call of the returned factory builds a fresh descriptor, so every test and every loop pass
// gets its own instance.
template <class D> Factory make()
{
    return [] { return std::make_unique<D>(); };
}

// Expected identity of one effect; nbr_i defaults to 1 input pin and only the ladder filter row
// sets 2.
struct IdentityCase
{
    Factory factory;
    const char* id;
    const char* names;
    std::vector<std::string> tags;
    int chn_pref;
    int nbr_param;
    int nbr_i = 1;
};

// Prints the effect's id, so a failing instance of the parameterized test names its effect.
std::ostream& operator<< (std::ostream& os, const IdentityCase& c)
{
    return os << c.id;
}

// Both tests below walk this table: the identity test through ValuesIn, the allocation test
// through a plain loop.
const std::vector<IdentityCase> identity_cases = {
    {make<mfx::pi::dclip::DiodeClipperDesc>(),
     "dclip",
     "Diode clipper\nDiode clip\nD. clip\nDClip",
     {"distortion", "amp-simulator"},
     0,
     4},
    {make<mfx::pi::dist1::DistoSimpleDesc>(),
     "dist1",
     "Simple distortion\nSimple dist\nDist S",
     {"distortion"},
     0,
     3},
    {make<mfx::pi::distpwm::DistoPwmDesc>(),
     "distpwm",
     "Pulse Width Modulation distortion\nPWM distortion\nPWM disto",
     {"distortion", "synth"},
     0,
     1},
    {make<mfx::pi::distapf::DistApfDesc>(),
     "distapf",
     "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\nAPF dist",
     {"distortion"},
     0,
     3},
    {make<mfx::pi::dist2::Disto2xDesc>(),
     "dist2",
     "Double distortion\nDouble dist\nDist2x",
     {"distortion"},
     0,
     18},
    {make<mfx::pi::distpwm2::DistoPwm2Desc>(),
     "distpwm2",
     "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\nPWM dis2",
     {"distortion", "synth", "subharmonic"},
     0,
     18},
    {make<mfx::pi::dist3::Dist3Desc>(),
     "dist3",
     "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3",
     {"distortion", "amp-simulator"},
     0,
     14},
    {make<mfx::pi::tremh::HarmTremDesc>(),
     "harmotremo",
     "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem",
     {"modulation"},
     2,
     20},
    {make<mfx::pi::trem1::TremoloDesc>(), "tremolo1", "Tremolo", {"modulation"}, 0, 5},
    {make<mfx::pi::phase1::PhaserDesc>(), "phaser1", "Phaser HT", {"modulation"}, 2, 15},
    {make<mfx::pi::phase2::Phaser2Desc>(), "phaser2", "Phaser AP", {"modulation"}, 2, 18},
    {make<mfx::pi::flancho::FlanchoDesc>(), "flancho", "FlanCho", {"modulation"}, 2, 11},
    {make<mfx::pi::smood::SkoolMoodDesc>(),
     "smood",
     "Skool-Mood\nSklMood\nSMood",
     {"modulation", "spatial"},
     2,
     19},
    // The ladder filter's second input is the side chain that modulates its cutoff.
    {make<mfx::pi::moog1::MoogLpfDesc>(),
     "moog1",
     "Moog filter\nMoog flt\nMoogF",
     {"eq:filter"},
     0,
     10,
     2},
    {make<mfx::pi::lpfs::SqueezerDesc>(), "lpfs", "Filter Squeezer\nSqueezer", {"eq:filter"}, 0, 5},
    {make<mfx::pi::wah1::WahDesc>(), "wah1", "Wah-wah", {"eq:filter"}, 0, 2},
    {make<mfx::pi::wah2::Wah2Desc>(), "wah2", "Wah-wah (CryBaby)", {"eq:filter"}, 0, 2},
    {make<mfx::pi::spkem::SpeakerEmuDesc>(),
     "spkemu1",
     "Speaker emulator\nSpeaker emu\nSpk emu",
     {"amp-simulator", "guitar"},
     0,
     7},
    {make<mfx::pi::dtone1::DistToneDesc>(),
     "dtone1",
     "Distortion Tone Stage\nDistortion Tone\nDist Tone",
     {"eq:tilt"},
     0,
     3},
    {make<mfx::pi::hcomb::HyperCombDesc>(), "hypercomb", "Hypercomb\nHComb", {"eq:filter"}, 0, 46},
    {make<mfx::pi::colorme::ColorMeDesc>(),
     "colorme",
     "Color Me\nColorMe\nColMe",
     {"eq:filter", "vocal"},
     0,
     14},
    {make<mfx::pi::dly1::DelayDesc>(), "delay1", "Delay", {"delay"}, 2, 10},
    {make<mfx::pi::fv::FreeverbDesc>(), "freeverb", "Freeverb", {"reverb", "spatial"}, 2, 8},
    {make<mfx::pi::psh1::PitchShift1Desc>(),
     "psh1",
     "Pitch shifter\nPitch sh",
     {"pitch-shift"},
     0,
     2},
    {make<mfx::pi::freqsh::FreqShiftDesc>(),
     "freqshift1",
     "Frequency Shifter\nFreq Shift\nFShift",
     {"pitch-shift"},
     0,
     1},
    {make<mfx::pi::cpx::CompexDesc>(),
     "compex",
     "CompEx",
     {"dyn:compressor", "dyn:gate/expander"},
     0,
     7},
    {make<mfx::pi::qllr::QuellarDesc>(),
     "quellar",
     "Quellar\nQuellr\nQuel",
     {"noise-reduction", "dyn:gate/expander", "multiband"},
     0,
     9},
    {make<mfx::pi::vskl::VaskelDesc>(),
     "vaskel",
     "Vaskel\nVaskl\nVask",
     {"noise-reduction", "dyn:gate/expander", "multiband"},
     0,
     25},
};

class EffectDescIdentity : public testing::TestWithParam<IdentityCase>
{
};

TEST_P (EffectDescIdentity, ReportsItsIdentityPinsAndCounts)
{
    const auto& c = GetParam();
    const auto desc = c.factory();
    const auto info = desc->get_info();
    EXPECT_EQ (info.unique_id, c.id);
    EXPECT_EQ (info.name, c.names);
    EXPECT_EQ (info.tag_list, c.tags);
    EXPECT_EQ (info.chn_pref, c.chn_pref);

    // Starting at -1 makes an output that get_nbr_io leaves unset fail the comparisons below.
    int nbr_i = -1;
    int nbr_o = -1;
    int nbr_s = -1;
    desc->get_nbr_io (nbr_i, nbr_o, nbr_s);
    EXPECT_EQ (nbr_i, c.nbr_i);
    EXPECT_EQ (nbr_o, 1);
    EXPECT_EQ (nbr_s, 0);

    EXPECT_EQ (desc->get_nbr_param (0), c.nbr_param);
    // Category 1 is expected to be empty for every effect.
    EXPECT_EQ (desc->get_nbr_param (1), 0);

    // get_info hands out a copy: changing it leaves the descriptor's identity alone.
    auto copy = desc->get_info();
    // The copy is changed in two fields; a fresh get_info afterwards must still report the id and
    // tags from the table.
    copy.unique_id = "changed";
    copy.tag_list.clear();
    EXPECT_EQ (desc->get_info().unique_id, c.id);
    EXPECT_EQ (desc->get_info().tag_list, c.tags);
}

INSTANTIATE_TEST_SUITE_P (All, EffectDescIdentity, testing::ValuesIn (identity_cases));

// Runs every parameter's conversions over the whole travel and requires the allocation counter to
// see none.
TEST (EffectDesc, ConversionsAllocateNothing)
{
    // Where the build cannot count allocations the test is skipped rather than passed on a count
    // that stays at 0.
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    {
        // The counter sees what it should.
        const mfx_test::AllocationCounter counter;
        // A unique_ptr to a vector of 10 ints needs at least two allocations, the vector object
        // and its buffer, so a count below 2 means the counter does not see allocations and the
        // zero checks below would prove nothing.
        auto probe = std::make_unique<std::vector<int>> (10);
        ASSERT_GE (counter.get_count(), 2);
    }
    for (const auto& c : identity_cases)
    {
        const auto desc = c.factory();
        const int nbr = desc->get_nbr_param (0);
        double sum = 0;
        // The counter starts after the descriptor is built, so only the conversions in the loop
        // are counted, not construction.
        const mfx_test::AllocationCounter counter;
        for (int index = 0; index < nbr; ++index)
        {
            const auto& p = desc->get_param_info (0, index);
            // k from 0 to 64 gives 65 positions at steps of 1/64, both ends of the travel
            // included.
            for (int k = 0; k <= 64; ++k)
            {
                const double nat = p.conv_nrm_to_nat (k / 64.0);
                // Converting back to normalized makes the loop use every result; the sum must end
                // positive, which needs at least one position whose round trip is above 0.
                sum += p.conv_nat_to_nrm (nat);
            }
        }
        // The effect id labels the failure, as the loop runs over all effects inside one test.
        EXPECT_EQ (counter.get_count(), 0) << c.id;
        EXPECT_GT (sum, 0) << c.id;
    }
}

} // namespace
} // namespace effect_desc_test
