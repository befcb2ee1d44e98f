/*
 * Checks that each parameter text function that writes into a caller's buffer gives the same text
 * as its string-returning twin. expectSameText runs a writer over buffers of several sizes padded
 * with 'x', compares the result with the string cut by utf8_strncpy, and checks that the padding
 * is untouched. One test walks every parameter of the 28 listed plugin descriptors, another every
 * NumTextConv display type over awkward values, a third counts heap allocations while texts are
 * written, and the last checks that a zero size or a null buffer is left unwritten.
 */
#include "../../support/AllocationCounter.h"
#include "fstb/txt/Utf8.h"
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
#include "mfx/pi/param/NumTextConv.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace text_buffer_test
{
namespace
{
using namespace mfx::pi;
using mfx::piapi::ParamDescInterface;

// Builds a new descriptor of each listed plugin, owned by the caller. Each test that needs them
// calls this itself, so no descriptor state passes from one test to another.
std::vector<std::unique_ptr<mfx::piapi::PluginDescInterface>> allDescriptors()
{
    std::vector<std::unique_ptr<mfx::piapi::PluginDescInterface>> d;
    d.push_back (std::make_unique<colorme::ColorMeDesc>());
    d.push_back (std::make_unique<cpx::CompexDesc>());
    d.push_back (std::make_unique<dclip::DiodeClipperDesc>());
    d.push_back (std::make_unique<dist1::DistoSimpleDesc>());
    d.push_back (std::make_unique<dist2::Disto2xDesc>());
    d.push_back (std::make_unique<dist3::Dist3Desc>());
    d.push_back (std::make_unique<distapf::DistApfDesc>());
    d.push_back (std::make_unique<distpwm::DistoPwmDesc>());
    d.push_back (std::make_unique<distpwm2::DistoPwm2Desc>());
    d.push_back (std::make_unique<dly1::DelayDesc>());
    d.push_back (std::make_unique<dtone1::DistToneDesc>());
    d.push_back (std::make_unique<flancho::FlanchoDesc>());
    d.push_back (std::make_unique<freqsh::FreqShiftDesc>());
    d.push_back (std::make_unique<fv::FreeverbDesc>());
    d.push_back (std::make_unique<hcomb::HyperCombDesc>());
    d.push_back (std::make_unique<lpfs::SqueezerDesc>());
    d.push_back (std::make_unique<moog1::MoogLpfDesc>());
    d.push_back (std::make_unique<phase1::PhaserDesc>());
    d.push_back (std::make_unique<phase2::Phaser2Desc>());
    d.push_back (std::make_unique<psh1::PitchShift1Desc>());
    d.push_back (std::make_unique<qllr::QuellarDesc>());
    d.push_back (std::make_unique<smood::SkoolMoodDesc>());
    d.push_back (std::make_unique<spkem::SpeakerEmuDesc>());
    d.push_back (std::make_unique<trem1::TremoloDesc>());
    d.push_back (std::make_unique<tremh::HarmTremDesc>());
    d.push_back (std::make_unique<vskl::VaskelDesc>());
    d.push_back (std::make_unique<wah1::WahDesc>());
    d.push_back (std::make_unique<wah2::Wah2Desc>());
    return d;
}

/** The string's text copied into a buffer of size bytes, as the buffer variants must write it. */
std::string cut (const std::string& txt, size_t size)
{
    // The extra byte and the 'x' fill keep the read of buf.data() as a C string inside the vector.
    // This relies on utf8_strncpy placing a terminator within the first size bytes.
    std::vector<char> buf (size + 1, 'x');
    fstb::txt::utf8_strncpy (buf.data(), txt.c_str(), size);
    return buf.data();
}

/** Checks a buffer variant against its string: same text, cut the same way, nothing written
    past the buffer. */
void expectSameText (const std::function<void (char*, size_t)>& write, const std::string& str)
{
    // Size 1 leaves room for the terminator only, and sizes 2 to 6 cut short texts, possibly
    // inside a multi-byte UTF-8 character. Size 513 holds a text of max_len 512 plus its
    // terminator. Size 0 is covered by NullOrEmptyBuffersAreLeftAlone.
    for (size_t size :
         {size_t (1), size_t (2), size_t (3), size_t (4), size_t (6), size_t (16), size_t (513)})
    {
        // Eight guard bytes lie past the declared size, so a write of even a few bytes too many
        // shows up in the check below.
        std::vector<char> buf (size + 8, 'x');
        write (buf.data(), size);
        // Since every byte from index size on must still be 'x', the writer has to place its
        // terminator within the first size bytes.
        ASSERT_EQ (std::string (buf.data()), cut (str, size)) << size;
        for (size_t k = size; k < buf.size(); ++k)
            ASSERT_EQ (buf[k], 'x') << size;
    }
}
} // namespace

// Both category indices, 0 and 1, are walked. For each parameter, the unit text and value texts
// are compared at max_len 0, 1, 3 and 512.
TEST (ParamTextBuffers, EveryLibraryDescriptorWritesItsStringTexts)
{
    for (const auto& desc : allDescriptors())
        for (int categ = 0; categ < 2; ++categ)
            for (int i = 0; i < desc->get_nbr_param (categ); ++i)
            {
                const ParamDescInterface& p = desc->get_param_info (categ, i);
                // Names the failing parameter by its level-0 name and its index, because the loops
                // give no other clue.
                SCOPED_TRACE (p.get_name (0) + " " + std::to_string (i));
                for (int max_len : {0, 1, 3, 512})
                {
                    expectSameText ([&] (char* t, size_t s) { p.get_unit_txt (max_len, t, s); },
                                    p.get_unit (max_len));
                    // k / 64.0 runs from -1/64 to 65/64, one step beyond each end of [0, 1], so
                    // out-of-range normalised values are converted too. For example, k = 32 gives
                    // 0.5 and k = 65 gives about 1.016.
                    for (int k = -1; k <= 65; ++k)
                    {
                        const double nat = p.conv_nrm_to_nat (k / 64.0);
                        expectSameText ([&] (char* t, size_t s)
                                        { p.conv_nat_to_txt (nat, max_len, t, s); },
                                        p.conv_nat_to_str (nat, max_len));
                    }
                }
            }
}

// Uses a bare NumTextConv, with no descriptor, so that display types and values no library
// parameter uses are covered as well.
TEST (ParamTextBuffers, EveryDisplayTypeWritesItsStringTexts)
{
    // Logarithms of 0, ratios of 0, fractions, note names and values too large for them.
    const double values[] = {0.0,   -0.0, 1e-9, 0.25, -0.5,  1.0 / 3.0, 2.5,
                             -2.75, 69.0, 440., 1e8,  -1e12, NAN,       INFINITY};
    // Each display index from 0 to 14 meets three formats: a plain one, a signed fixed-width one,
    // and one with no decimals and trailing text.
    for (int type = 0; type <= 14; ++type)
        for (const char* fmt : {"%f", "%+5.1f", "%.0f ~"})
        {
            param::NumTextConv conv;
            conv.set_range (-1e15, 1e15);
            conv.set_print_format (fmt);
            conv.set_display_type (type);
            for (double v : values)
                for (int max_len : {0, 1, 2, 5, 9, 32, 1024})
                {
                    SCOPED_TRACE (std::to_string (type) + " " + fmt + " " + std::to_string (v));
                    expectSameText ([&] (char* t, size_t s)
                                    { conv.conv_nat_to_txt (v, max_len, t, s); },
                                    conv.conv_nat_to_str (v, max_len));
                }
        }
}

// Skipped, not failed, when the build cannot count allocations.
TEST (ParamTextBuffers, WritingTextsAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    const auto descriptors = allDescriptors();
    char txt[513];
    // Built after allDescriptors and the text buffer, so the make_unique calls for the descriptors
    // are not counted. Only the conversions in the loop below count.
    const mfx_test::AllocationCounter counter;
    for (const auto& desc : descriptors)
        for (int i = 0; i < desc->get_nbr_param (0); ++i)
        {
            const ParamDescInterface& p = desc->get_param_info (0, i);
            for (int k = 0; k <= 16; ++k)
                p.conv_nat_to_txt (p.conv_nrm_to_nat (k / 16.0), 512, txt, sizeof (txt));
            p.get_unit_txt (512, txt, sizeof (txt));
            p.get_unit_txt (2, txt, sizeof (txt));
        }
    EXPECT_EQ (counter.get_count(), 0);
}

// The same buffer is passed with size 0, then null is passed with size 16. Neither call may touch
// keep, which must still read "abc".
TEST (ParamTextBuffers, NullOrEmptyBuffersAreLeftAlone)
{
    const vskl::VaskelDesc desc;
    const ParamDescInterface& p = desc.get_param_info (0, 1);
    char keep[4] = "abc";
    p.conv_nat_to_txt (640.0, 512, keep, 0);
    p.get_unit_txt (512, keep, 0);
    p.conv_nat_to_txt (640.0, 512, nullptr, 16);
    p.get_unit_txt (512, nullptr, 16);
    EXPECT_STREQ (keep, "abc");
}
} // namespace text_buffer_test
