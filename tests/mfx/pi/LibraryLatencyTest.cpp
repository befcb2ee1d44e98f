// The latency each library effect reports from reset at the rates the rack runs at.

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/colorme/ColorMe.h"
#include "mfx/pi/cpx/Compex.h"
#include "mfx/pi/dclip/DiodeClipper.h"
#include "mfx/pi/dist1/DistoSimple.h"
#include "mfx/pi/dist2/Disto2x.h"
#include "mfx/pi/dist3/Dist3.h"
#include "mfx/pi/distapf/DistApf.h"
#include "mfx/pi/distpwm/DistoPwm.h"
#include "mfx/pi/distpwm2/DistoPwm2.h"
#include "mfx/pi/dly1/Delay.h"
#include "mfx/pi/dtone1/DistTone.h"
#include "mfx/pi/flancho/Flancho.h"
#include "mfx/pi/freqsh/FrequencyShifter.h"
#include "mfx/pi/fv/Freeverb.h"
#include "mfx/pi/hcomb/HyperComb.h"
#include "mfx/pi/lpfs/Squeezer.h"
#include "mfx/pi/moog1/MoogLpf.h"
#include "mfx/pi/phase1/Phaser.h"
#include "mfx/pi/phase2/Phaser2.h"
#include "mfx/pi/psh1/PitchShift1.h"
#include "mfx/pi/qllr/Quellar.h"
#include "mfx/pi/smood/SkoolMood.h"
#include "mfx/pi/spkem/SpeakerEmu.h"
#include "mfx/pi/trem1/Tremolo.h"
#include "mfx/pi/tremh/HarmTrem.h"
#include "mfx/pi/vskl/Vaskel.h"
#include "mfx/pi/wah1/Wah.h"
#include "mfx/pi/wah2/Wah2.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace library_latency_test
{
namespace
{

// The order of the rates matches the columns of each row's expected latencies.
constexpr std::array<double, 3> rates{44100, 48000, 96000};

// One instance is reset at each rate in turn, so each later reset must replace the latency an
// earlier one reported.
template <class Effect> std::array<int, 3> latencies()
{
    std::array<int, 3> result{};
    mfx::PluginPoolHostMini host;
    // The host is only needed while the effect is being built; later resets go to the effect
    // alone.
    auto fx = std::make_unique<Effect> (host);
    for (std::size_t i = 0; i < rates.size(); ++i)
    {
        int latency = -1; // non-zero: asks for the product effect's lookahead
        // reset must return 0 at every rate; the latency is read from the out-parameter either
        // way, so a failing return still shows the figure.
        EXPECT_EQ (fx->reset (rates[i], 64, latency), 0);
        // If reset never writes the out-parameter, the -1 set above is what gets compared.
        result[i] = latency;
    }
    return result;
}

// One effect: its type number, a function that measures it, and the latencies it should report.
struct LatencyRow
{
    // Used only to name the case in output.
    int type;
    // A plain function pointer to one latencies<Effect> instance lets rows for different effect
    // classes share one parameter type.
    std::array<int, 3> (*measure)();
    // Whole samples in the order of the rates: 44.1, 48 and 96 kHz.
    std::array<int, 3> expected; // 44.1, 48, 96 kHz
};

// Without this overload gtest would print each parameter as raw bytes in test names and failure
// messages.
std::ostream& operator<< (std::ostream& os, const LatencyRow& r)
{
    return os << "type " << r.type;
}

class LibraryLatency : public testing::TestWithParam<LatencyRow>
{
};

// Each row builds its own effect through measure, so rows do not share state.
TEST_P (LibraryLatency, ResetReportsTheEffectsLatency)
{
    const auto& r = GetParam();
    const auto got = r.measure();
    // Compares rate by rate, so one failure message names the sample rate that differs.
    for (std::size_t i = 0; i < rates.size(); ++i)
        EXPECT_EQ (got[i], r.expected[i]) << rates[i] << " Hz";
}

// Whole samples, rounded from each effect's formula: the four-times oversamplers' phase delay at
// 1 kHz (63, 64, 69, 76, 84; 66 adds its two stages'), the shifter's network delay at 1 kHz (73),
// the crossover's group delay at 700 Hz with the lookahead on (77: latency non-zero on entry); 0
// for the rest.
INSTANTIATE_TEST_SUITE_P (
    Effects, LibraryLatency,
    testing::Values (LatencyRow{60, &latencies<mfx::pi::colorme::ColorMe>, {0, 0, 0}},
                     LatencyRow{61, &latencies<mfx::pi::cpx::Compex>, {0, 0, 0}},
                     LatencyRow{62, &latencies<mfx::pi::dly1::Delay>, {0, 0, 0}},
                     LatencyRow{63, &latencies<mfx::pi::dclip::DiodeClipper>, {5, 5, 5}},
                     LatencyRow{64, &latencies<mfx::pi::dist3::Dist3>, {4, 4, 4}},
                     LatencyRow{65, &latencies<mfx::pi::distapf::DistApf>, {0, 0, 0}},
                     LatencyRow{66, &latencies<mfx::pi::dist2::Disto2x>, {8, 8, 8}},
                     LatencyRow{67, &latencies<mfx::pi::distpwm::DistoPwm>, {0, 0, 0}},
                     LatencyRow{68, &latencies<mfx::pi::distpwm2::DistoPwm2>, {0, 0, 0}},
                     LatencyRow{69, &latencies<mfx::pi::dist1::DistoSimple>, {4, 4, 4}},
                     LatencyRow{70, &latencies<mfx::pi::dtone1::DistTone>, {0, 0, 0}},
                     LatencyRow{71, &latencies<mfx::pi::flancho::Flancho>, {0, 0, 0}},
                     LatencyRow{72, &latencies<mfx::pi::fv::Freeverb>, {0, 0, 0}},
                     LatencyRow{73, &latencies<mfx::pi::freqsh::FrequencyShifter>, {13, 14, 27}},
                     LatencyRow{74, &latencies<mfx::pi::tremh::HarmTrem>, {0, 0, 0}},
                     LatencyRow{75, &latencies<mfx::pi::hcomb::HyperComb>, {0, 0, 0}},
                     LatencyRow{76, &latencies<mfx::pi::moog1::MoogLpf>, {4, 4, 4}},
                     LatencyRow{77, &latencies<mfx::pi::qllr::Quellar>, {82, 90, 180}},
                     LatencyRow{78, &latencies<mfx::pi::vskl::Vaskel>, {0, 0, 0}},
                     LatencyRow{79, &latencies<mfx::pi::phase1::Phaser>, {0, 0, 0}},
                     LatencyRow{80, &latencies<mfx::pi::phase2::Phaser2>, {0, 0, 0}},
                     LatencyRow{81, &latencies<mfx::pi::psh1::PitchShift1>, {0, 0, 0}},
                     LatencyRow{82, &latencies<mfx::pi::smood::SkoolMood>, {0, 0, 0}},
                     LatencyRow{83, &latencies<mfx::pi::spkem::SpeakerEmu>, {0, 0, 0}},
                     LatencyRow{84, &latencies<mfx::pi::lpfs::Squeezer>, {4, 4, 4}},
                     LatencyRow{85, &latencies<mfx::pi::trem1::Tremolo>, {0, 0, 0}},
                     LatencyRow{86, &latencies<mfx::pi::wah1::Wah>, {0, 0, 0}},
                     LatencyRow{87, &latencies<mfx::pi::wah2::Wah2>, {0, 0, 0}}));

} // namespace
} // namespace library_latency_test
