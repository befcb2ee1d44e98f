// What every effect descriptor shares: its identity, its pins, its parameter counts, and
// conversions that allocate nothing (effects run them on the audio thread).

#include "../support/AllocationCounter.h"
#include "mfx/pi/dclip/DiodeClipperDesc.h"
#include "mfx/pi/dist1/DistoSimpleDesc.h"
#include "mfx/pi/dist2/Disto2xDesc.h"
#include "mfx/pi/dist3/Dist3Desc.h"
#include "mfx/pi/distapf/DistApfDesc.h"
#include "mfx/pi/distpwm/DistoPwmDesc.h"
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"
#include "mfx/pi/trem1/TremoloDesc.h"
#include "mfx/pi/tremh/HarmTremDesc.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using mfx::piapi::PluginDescInterface;
using Factory = std::function<std::unique_ptr<PluginDescInterface>()>;

template <class D> Factory make()
{
    return [] { return std::make_unique<D>(); };
}

struct IdentityCase
{
    Factory factory;
    const char* id;
    const char* names;
    std::vector<std::string> tags;
    int chn_pref;
    int nbr_param;
};

std::ostream& operator<< (std::ostream& os, const IdentityCase& c)
{
    return os << c.id;
}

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

    int nbr_i = -1;
    int nbr_o = -1;
    int nbr_s = -1;
    desc->get_nbr_io (nbr_i, nbr_o, nbr_s);
    EXPECT_EQ (nbr_i, 1);
    EXPECT_EQ (nbr_o, 1);
    EXPECT_EQ (nbr_s, 0);

    EXPECT_EQ (desc->get_nbr_param (0), c.nbr_param);
    EXPECT_EQ (desc->get_nbr_param (1), 0);

    // get_info hands out a copy: changing it leaves the descriptor's identity alone.
    auto copy = desc->get_info();
    copy.unique_id = "changed";
    copy.tag_list.clear();
    EXPECT_EQ (desc->get_info().unique_id, c.id);
    EXPECT_EQ (desc->get_info().tag_list, c.tags);
}

INSTANTIATE_TEST_SUITE_P (All, EffectDescIdentity, testing::ValuesIn (identity_cases));

TEST (EffectDesc, ConversionsAllocateNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    {
        // The counter sees what it should.
        const mfx_test::AllocationCounter counter;
        auto probe = std::make_unique<std::vector<int>> (10);
        ASSERT_GE (counter.get_count(), 2);
    }
    for (const auto& c : identity_cases)
    {
        const auto desc = c.factory();
        const int nbr = desc->get_nbr_param (0);
        double sum = 0;
        const mfx_test::AllocationCounter counter;
        for (int index = 0; index < nbr; ++index)
        {
            const auto& p = desc->get_param_info (0, index);
            for (int k = 0; k <= 64; ++k)
            {
                const double nat = p.conv_nrm_to_nat (k / 64.0);
                sum += p.conv_nat_to_nrm (nat);
            }
        }
        EXPECT_EQ (counter.get_count(), 0) << c.id;
        EXPECT_GT (sum, 0) << c.id;
    }
}

} // namespace
