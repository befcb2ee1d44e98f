/*
 * Checks how the parameter values of library effect types are written as text. A table ties each
 * library type number to a factory for its descriptor class, that descriptor's parameter count and
 * the number of parameters the module exposes. The tests check the table against
 * fxExposedParameterCount, fxParameterCount and the DSP rows. They then compare the texts from
 * formatDescriptorValue and FxSlot::formatParameterValue with the descriptor's own string
 * conversion. Further tests cover truncation in small buffers without splitting a UTF-8 character,
 * declining for types without an effect or for unexposed indices, and formatting without
 * allocation.
 */
#include "../mfx/support/AllocationCounter.h"
#include "fstb/txt/Utf8.h"
#include "fxchain/FxDspRow.h"
#include "fxchain/FxSlot.h"
#include "fxchain/FxTypeCatalogue.h"
#include "fxchain/FxValueText.h"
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

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace fx_library_value_text_test
{
namespace
{
using namespace mfx::pi;
using DescMaker = std::function<std::unique_ptr<mfx::piapi::PluginDescInterface>()>;

// Yields a factory, not an object, so the static table holds no descriptors and each test makes a
// fresh instance.
template <class D> DescMaker maker()
{
    return [] { return std::make_unique<D>(); };
}

struct LibraryType
{
    // The type number that makeSlot stores in the ID_SG attribute.
    int type;
    DescMaker make;
    int descriptorCount;
    // Can be fewer than descriptorCount, as for type 68 (3 of 18) and type 75 (26 of 46).
    int exposed;
};

// Each library type, its effect's descriptor class, that descriptor's parameter count and the
// number of effect parameters the module shows as knobs.
const LibraryType libraryTypes[] = {
    {60, maker<colorme::ColorMeDesc>(), 14, 14},
    {61, maker<cpx::CompexDesc>(), 7, 7},
    {62, maker<dly1::DelayDesc>(), 10, 10},
    {63, maker<dclip::DiodeClipperDesc>(), 4, 4},
    {64, maker<dist3::Dist3Desc>(), 14, 14},
    {65, maker<distapf::DistApfDesc>(), 3, 3},
    {66, maker<dist2::Disto2xDesc>(), 18, 18},
    {67, maker<distpwm::DistoPwmDesc>(), 1, 1},
    {68, maker<distpwm2::DistoPwm2Desc>(), 18, 3},
    {69, maker<dist1::DistoSimpleDesc>(), 3, 3},
    {70, maker<dtone1::DistToneDesc>(), 3, 3},
    {71, maker<flancho::FlanchoDesc>(), 11, 11},
    {72, maker<fv::FreeverbDesc>(), 8, 8},
    {73, maker<freqsh::FreqShiftDesc>(), 1, 1},
    {74, maker<tremh::HarmTremDesc>(), 20, 20},
    {75, maker<hcomb::HyperCombDesc>(), 46, 26},
    {76, maker<moog1::MoogLpfDesc>(), 10, 10},
    {77, maker<qllr::QuellarDesc>(), 9, 9},
    {78, maker<vskl::VaskelDesc>(), 25, 25},
    {79, maker<phase1::PhaserDesc>(), 15, 15},
    {80, maker<phase2::Phaser2Desc>(), 18, 18},
    {81, maker<psh1::PitchShift1Desc>(), 2, 2},
    {82, maker<smood::SkoolMoodDesc>(), 19, 19},
    {83, maker<spkem::SpeakerEmuDesc>(), 7, 7},
    {84, maker<lpfs::SqueezerDesc>(), 5, 5},
    {85, maker<trem1::TremoloDesc>(), 5, 5},
    {86, maker<wah1::WahDesc>(), 2, 2},
    {87, maker<wah2::Wah2Desc>(), 2, 2},
};

// Builds a slot at 48 kHz from an element that names only the type. The element is a local and is
// destroyed when makeSlot returns.
std::unique_ptr<FxSlot> makeSlot (int type)
{
    juce::XmlElement e ("FX0");
    e.setAttribute ("ID_SG", type);
    return std::make_unique<FxSlot> (&e, 48000.0, 0, false, nullptr);
}

/** The text the string interface of the descriptor gives: value then unit. */
std::string stringText (const mfx::piapi::PluginDescInterface& desc, int index, float value)
{
    // Reference path: normalised value to native value, native value to string, then the unit
    // appended, with 512 as the length limit in both calls.
    const auto& p = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index);
    const double nat = p.conv_nrm_to_nat (double (value));
    return p.conv_nat_to_str (nat, 512) + p.get_unit (512);
}

// Spans 0 to 1, both ends included, with values just beside 0.5 and 1 and near 0.
const float someValues[] = {0.0f, 0.001f, 0.125f, 0.25f, 0.49f, 0.5f, 0.6f, 0.75f, 0.999f, 1.0f};
} // namespace

TEST (FxLibraryValueTexts, ExposedCountsAndDescriptorsMatchTheTypeTable)
{
    for (const auto& t : libraryTypes)
    {
        SCOPED_TRACE (t.type);
        const auto desc = t.make();
        EXPECT_EQ (desc->get_nbr_param (mfx::piapi::ParamCateg_GLOBAL), t.descriptorCount);
        EXPECT_EQ (fxExposedParameterCount (t.type), t.exposed);
        // The module's parameter count is always the exposed count plus two; for type 78, indices
        // 25 and 26 are the "Dry/Wet" and "On" named further down.
        EXPECT_EQ (fxParameterCount (t.type) - 2, t.exposed);

        // A type whose effect has landed makes the same descriptor class.
        if (const auto* row = findFxDspRow (t.type); row != nullptr && row->makeDescriptor)
        {
            const auto made = row->makeDescriptor();
            EXPECT_EQ (typeid (*made), typeid (*desc));
        }
    }
}

TEST (FxLibraryValueTexts, BufferTextsAreTheDescriptorsStringTexts)
{
    // Every exposed parameter of every library descriptor, written into the rack's 128 bytes,
    // reads as the string interface's value and unit; nothing is allocated on the way.
    long allocations = 0;
    for (const auto& t : libraryTypes)
    {
        const auto desc = t.make();
        for (int i = 0; i < t.exposed; ++i)
            for (float v : someValues)
            {
                char text[128];
                // The counter is constructed around the formatting call alone, so the std::string
                // allocations made by stringText are not counted.
                const mfx_test::AllocationCounter counter;
                ASSERT_TRUE (formatDescriptorValue (*desc, i, v, text, sizeof (text)));
                allocations += counter.get_count();
                ASSERT_EQ (std::string (text), stringText (*desc, i, v))
                    << t.type << " " << i << " " << v;
            }
    }
    // Allocations are compared only where the build can count them; elsewhere the texts are still
    // checked.
    if (mfx_test::AllocationCounter::is_available())
        EXPECT_EQ (allocations, 0);
}

TEST (FxLibraryValueTexts, TypeSeventyEightWritesItsDescriptorsTexts)
{
    const auto slot = makeSlot (78);
    const vskl::VaskelDesc desc;
    for (int i = 0; i < 25; ++i)
        for (float v : someValues)
        {
            char text[128];
            ASSERT_TRUE (slot->formatParameterValue (i, v, text, sizeof (text))) << i;
            EXPECT_EQ (std::string (text), stringText (desc, i, v)) << i << " " << v;
        }

    char text[128];
    ASSERT_TRUE (slot->formatParameterValue (1, 0.5f, text, sizeof (text)));
    // One literal result pins the format: leading spaces, one decimal and the unit with no space.
    EXPECT_STREQ (text, "  640.0Hz");

    // "Dry/Wet", "On", a negative index and beyond: the rack's general formatter.
    for (int i : {25, 26, 27, -1, -100})
    {
        // The preset "keep" text shows that a declined call leaves the buffer untouched.
        char keep[16] = "keep";
        EXPECT_FALSE (slot->formatParameterValue (i, 0.5f, keep, sizeof (keep))) << i;
        EXPECT_STREQ (keep, "keep");
    }

    // Without its effect the module declines.
    slot->destroyDsp();
    char keep[16] = "keep";
    EXPECT_FALSE (slot->formatParameterValue (1, 0.5f, keep, sizeof (keep)));
    EXPECT_STREQ (keep, "keep");
}

// For buffer sizes 1 to 16, the slot must write exactly what utf8_strncpy makes of the full text.
// Every byte from index size onward must still be the 'x' fill, so nothing is written past the
// given size.
TEST (FxLibraryValueTexts, SmallBuffersGetTerminatedTextsCutAtACharacter)
{
    const auto slot = makeSlot (78);
    for (int i = 0; i < 25; ++i)
    {
        char full[128];
        ASSERT_TRUE (slot->formatParameterValue (i, 0.3f, full, sizeof (full)));
        for (size_t size = 1; size <= 16; ++size)
        {
            char text[32];
            std::memset (text, 'x', sizeof (text));
            ASSERT_TRUE (slot->formatParameterValue (i, 0.3f, text, size));
            char expected[32];
            fstb::txt::utf8_strncpy (expected, full, size);
            EXPECT_STREQ (text, expected) << i << " " << size;
            for (size_t k = size; k < sizeof (text); ++k)
                ASSERT_EQ (text[k], 'x');
        }
    }

    // A multi-byte unit is never split: the SkoolMood's degree parameters end in "Â°" (2
    // bytes); one byte too few drops the sign whole.
    const smood::SkoolMoodDesc mood;
    int checked = 0;
    for (int i = 0; i < mood.get_nbr_param (mfx::piapi::ParamCateg_GLOBAL); ++i)
    {
        const std::string full = stringText (mood, i, 0.75f);
        // Only parameters whose text ends in the two-byte sign are tested; the rest are skipped.
        if (full.size() < 2 || full.compare (full.size() - 2, 2, "\xC2\xB0") != 0)
            continue;
        char text[16];
        // Length + 1 holds the whole text and its terminator. One byte fewer has room for all but
        // the last byte, and the whole sign must go, not half of it.
        ASSERT_TRUE (formatDescriptorValue (mood, i, 0.75f, text, full.size() + 1));
        EXPECT_EQ (std::string (text), full);
        ASSERT_TRUE (formatDescriptorValue (mood, i, 0.75f, text, full.size()));
        EXPECT_EQ (std::string (text), full.substr (0, full.size() - 2));
        ++checked;
    }
    // Guards against the loop passing while checking nothing.
    EXPECT_GE (checked, 1);
}

TEST (FxLibraryValueTexts, ModulesWithoutTheirEffectAndOtherTypesDecline)
{
    // Library types whose effect has not landed create none, so their modules decline; so do
    // the built-in types, the product module and the placeholders, whatever the index.
    for (int type = 0; type <= 87; ++type)
    {
        const auto slot = makeSlot (type);
        // A type below 60 never counts as having an effect here, whether or not it has a DSP row.
        const bool hasEffect = type >= 60 && findFxDspRow (type) != nullptr;
        // Runs from -1 to fxParameterCount inclusive, so each type is tried with one negative
        // index and one index past its last parameter.
        for (int i = -1; i <= fxParameterCount (type); ++i)
        {
            char text[128] = "keep";
            const bool exposed = i >= 0 && i < fxExposedParameterCount (type);
            EXPECT_EQ (slot->formatParameterValue (i, 0.5f, text, sizeof (text)),
                       hasEffect && exposed)
                << type << " " << i;
            if (! (hasEffect && exposed))
                EXPECT_STREQ (text, "keep");
        }
    }
}

TEST (FxLibraryValueTexts, FormattingOnTheAudioThreadAllocatesNothing)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    const auto vaskel = makeSlot (78);
    const auto quellar = makeSlot (77);
    // Both slots are prepared before the counter starts, so only formatting is measured.
    vaskel->prepare (48000.0, 0, nullptr);
    quellar->prepare (48000.0, 0, nullptr);

    const mfx_test::AllocationCounter counter;
    char text[128];
    for (float v : someValues)
    {
        // Type 78 has 27 parameter indices (0 to 26) and type 77 has 11 (0 to 10). With -1 added,
        // the calls take both the success and the decline paths.
        for (int i = -1; i <= 26; ++i)
            vaskel->formatParameterValue (i, v, text, sizeof (text));
        for (int i = -1; i <= 10; ++i)
            quellar->formatParameterValue (i, v, text, sizeof (text));
    }
    EXPECT_EQ (counter.get_count(), 0);
}
} // namespace fx_library_value_text_test
