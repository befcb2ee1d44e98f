/*
 * Tests formatDescriptorValue, which turns a normalised 0..1 value into display text using one
 * parameter of an effect descriptor. TestDesc provides three global parameters, two linear and one
 * enumerated, and text() formats a value into a zeroed buffer, expecting success. The tests cover
 * unit suffixes, refusal on a bad index, zero size or a null buffer, and truncation that stays
 * inside the buffer and never splits a multi-byte character.
 */
#include "fxchain/FxValueText.h"

#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace fx_value_text_test
{
namespace
{
/** A small effect descriptor: a frequency with a unit, a level without one, a choice whose
    labels are multi-byte UTF-8. */
class TestDesc : public mfx::piapi::PluginDescInterface
{
public:
    // A linear 20..20000 range with unit " Hz" at %.1f, a linear 0..10 range without a unit at
    // %.2f, and an enum whose labels are separated by a newline.
    TestDesc()
    {
        params.add_glob (
            0, std::make_shared<mfx::pi::param::TplLin> (20.0, 20000.0, "Freq", " Hz", 0, "%.1f"));
        params.add_glob (
            1, std::make_shared<mfx::pi::param::TplLin> (0.0, 10.0, "Level", "", 0, "%.2f"));
        params.add_glob (2, std::make_shared<mfx::pi::param::TplEnum> ("\xC3\xA9t\xC3\xA9\nhiver",
                                                                       "Season", "", 0, "%s"));
    }

    mfx::piapi::PluginInfo get_info() const override { return {}; }
    void get_nbr_io (int& i, int& o, int& s) const override { i = o = 1, s = 0; }
    int get_nbr_param (int categ) const override { return params.get_nbr_param (categ); }
    const mfx::piapi::ParamDescInterface& get_param_info (int categ, int index) const override
    {
        return params.get_param_info (categ, index);
    }

private:
    // Room for three global parameters, filled by add_glob at indices 0..2.
    mfx::pi::ParamDescSet params{3};
};

// size can be smaller than the 128-byte buffer to force truncation.
std::string text (int index, float value, size_t size = 128)
{
    TestDesc desc;
    char buffer[128] = {};
    EXPECT_TRUE (formatDescriptorValue (desc, index, value, buffer, size));
    return buffer;
}
} // namespace

TEST (FxValueText, ValueFollowedByUnit)
{
    // 0 maps to the low end 20 and 1 to the high end 20000 of the linear range; enum value 0 gives
    // the first label.
    EXPECT_EQ (text (0, 0.0f), "20.0 Hz");
    EXPECT_EQ (text (0, 1.0f), "20000.0 Hz");
    EXPECT_EQ (text (1, 0.5f), "5.00"); // an empty unit leaves the value alone
    EXPECT_EQ (text (2, 0.0f), "\xC3\xA9t\xC3\xA9");
}

TEST (FxValueText, DeclinesOutsideTheDescriptorAndWithoutRoom)
{
    TestDesc desc;
    char buffer[16] = "keep";
    // Indices -1 and 3 fall outside the three parameters; the buffer keeps "keep" through all four
    // refusals.
    EXPECT_FALSE (formatDescriptorValue (desc, -1, 0.5f, buffer, sizeof (buffer)));
    EXPECT_FALSE (formatDescriptorValue (desc, 3, 0.5f, buffer, sizeof (buffer)));
    EXPECT_FALSE (formatDescriptorValue (desc, 0, 0.5f, buffer, 0));
    EXPECT_FALSE (formatDescriptorValue (desc, 0, 0.5f, nullptr, 16));
    EXPECT_STREQ (buffer, "keep");
}

TEST (FxValueText, NeverWritesPastTheBufferAndCutsAtACharacter)
{
    TestDesc desc;
    // For sizes 1..12 the text is the first size - 1 bytes of "20000.0 Hz", at most its 10, and
    // bytes from index size onward keep the 'x' fill, so size 1 writes only the terminator.
    for (size_t size = 1; size <= 12; ++size)
    {
        char buffer[32];
        std::memset (buffer, 'x', sizeof (buffer));
        ASSERT_TRUE (formatDescriptorValue (desc, 0, 1.0f, buffer, size));
        EXPECT_EQ (std::strlen (buffer), std::min<size_t> (size - 1, 10)) << size;
        EXPECT_EQ (std::string (buffer), std::string ("20000.0 Hz").substr (0, size - 1));
        for (size_t i = size; i < sizeof (buffer); ++i)
            ASSERT_EQ (buffer[i], 'x') << size;
    }

    // "été" is 5 bytes; a 3-byte buffer holds "é" and the terminator, a 4-byte one "ét".
    char small[8];
    ASSERT_TRUE (formatDescriptorValue (desc, 2, 0.0f, small, 3));
    EXPECT_STREQ (small, "\xC3\xA9");
    // A 2-byte buffer leaves one byte for text, less than the first two-byte character, so only
    // the terminator is written.
    ASSERT_TRUE (formatDescriptorValue (desc, 2, 0.0f, small, 2));
    EXPECT_STREQ (small, "");
    ASSERT_TRUE (formatDescriptorValue (desc, 2, 0.0f, small, 5));
    EXPECT_STREQ (small, "\xC3\xA9t");
}
} // namespace fx_value_text_test
