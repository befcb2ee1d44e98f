/*
 * Implements the gtest helpers declared in DescTestTools.h that hold a plugin descriptor's
 * parameters against expected tables. check_param_rows requires one row per global parameter, in
 * index order, and hands each parameter with its row to check_param_row. check_param_row checks
 * the names through check_names, then the unit, range, category and flags, the ends of a
 * continuous range, every choice text and one sample text. split_list cuts the "\n"-separated name
 * and choice lists, lfo_block_rows builds the eleven LFO rows at any base index, and check_conv
 * checks one knob position. Failures are reported through gtest and do not stop the caller.
 */
#include "DescTestTools.h"

#include "mfx/pi/param/Tools.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace mfx_test
{

// Cuts at each '\n' and keeps empty pieces: "a\nb" gives {"a", "b"}, "" gives {""}, and a trailing
// '\n' adds a final empty string.
std::vector<std::string> split_list (const std::string& list)
{
    std::vector<std::string> out;
    std::size_t beg = 0;
    for (;;)
    {
        const auto end = list.find ('\n', beg);
        // On the last piece end is npos, so end - beg is huge and substr stops at the string's
        // end.
        out.push_back (list.substr (beg, end - beg));
        if (end == std::string::npos)
            return out;
        beg = end + 1;
    }
}

namespace
{

// Length as the parameter tools count it, the same count that get_name (len) works with, so the
// comparisons below use one measure.
int nbr_chars (const std::string& s)
{
    return mfx::pi::param::Tools::count_chars (s);
}

void check_names (const mfx::piapi::ParamDescInterface& p, const std::string& names)
{
    // Asked for length 0, the descriptor must return the whole list unchanged.
    EXPECT_EQ (p.get_name (0), names);
    const auto variants = split_list (names);
    for (const auto& v : variants)
    {
        // Asked for exactly this variant's length, the descriptor gives a variant of that
        // length: this one unless another variant is as long.
        const int len = nbr_chars (v);
        // Counts every variant of this length, v itself included, so the result is at least 1;
        // only a unique length pins the exact text.
        int same_len = 0;
        for (const auto& w : variants)
            same_len += (nbr_chars (w) == len) ? 1 : 0;
        const std::string got = p.get_name (len);
        EXPECT_EQ (nbr_chars (got), len) << "variant \"" << v << "\"";
        if (same_len == 1)
            EXPECT_EQ (got, v);
    }
}

} // namespace

void check_param_row (const mfx::piapi::ParamDescInterface& p, const ParamRow& row)
{
    check_names (p, row.names);
    EXPECT_EQ (p.get_unit (0), row.unit);
    EXPECT_EQ (p.get_range_type(), int (row.range));
    EXPECT_EQ (p.get_nat_min(), row.nat_min);
    EXPECT_EQ (p.get_nat_max(), row.nat_max);
    EXPECT_EQ (p.get_categ(), row.categ);
    EXPECT_EQ (p.get_flags(), row.flags);

    // A continuous range is what the ends of the travel give, in either order (a ratio runs
    // downwards); through log and exp at most: a few ulps, far inside 1e-12 relative. A
    // choice list that grows by bisection keeps its second choice at the top end, not its
    // last.
    if (row.range == ParamRow::Cont)
    {
        // The travel may run either way, so the smaller end is compared with nat_min and the
        // larger with nat_max. The tolerance is relative: with nat_min 0 it is 0 and that end must
        // be exact.
        const double end_0 = p.conv_nrm_to_nat (0);
        const double end_1 = p.conv_nrm_to_nat (1);
        EXPECT_NEAR (std::min (end_0, end_1), row.nat_min, std::abs (row.nat_min) * 1e-12);
        EXPECT_NEAR (std::max (end_0, end_1), row.nat_max, std::abs (row.nat_max) * 1e-12);
    }

    if (row.choices != nullptr)
    {
        const auto choices = split_list (row.choices);
        // Choices are numbered from 0, so nine waveforms mean nat_max 8.
        EXPECT_EQ (row.nat_max, double (choices.size() - 1));
        for (std::size_t k = 0; k < choices.size(); ++k)
            EXPECT_EQ (p.conv_nat_to_str (double (k), 0), choices[k]);
    }
    // The sample text is checked only where the row supplies one.
    if (row.text != nullptr)
        EXPECT_EQ (p.conv_nat_to_str (row.nat, 0), row.text);
}

void check_param_rows (const mfx::piapi::PluginDescInterface& desc,
                       const std::vector<ParamRow>& rows)
{
    // ASSERT, so a count mismatch ends the check before rows are matched to indices that may not
    // exist.
    ASSERT_EQ (desc.get_nbr_param (0), int (rows.size()));
    // Category 1 must hold no parameters.
    EXPECT_EQ (desc.get_nbr_param (1), 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const ParamRow& row = rows[r];
        SCOPED_TRACE (testing::Message() << "param " << row.index);
        // Row r must carry index r: a missing, repeated or misplaced row fails here instead of
        // being checked against the wrong parameter.
        ASSERT_EQ (row.index, int (r)) << "the table lists every index once, in order";
        check_param_row (desc.get_param_info (0, row.index), row);
    }
}

// Fields in order: index, names, unit, range, nat_min, nat_max, choices, categ, flags, sample nat
// and its text. Percent texts are padded to five characters (0.5 prints " 50.0", 1 prints
// "100.0"), and the phase set's 0.5 prints "180" degrees.
std::vector<ParamRow> lfo_block_rows (int b, bool title_snh)
{
    constexpr auto C = ParamRow::Cont;
    constexpr auto D = ParamRow::Disc;
    const char* snh = title_snh ? "SnH\nSplHold\nSample & Hold\nSample And Hold"
                                : "SnH\nSplHold\nSample & hold\nSample and hold";
    const char* waveforms =
        "Sine\nTriangle\nSquare\nSaw\nParabola\nBiphase\nN-Phase\nVarislope\nNoise";
    return {
        {b, "W\nWavef\nWaveform", "", D, 0, 8, waveforms, 0, 0, 8, "Noise"},
        {b + 1, snh, "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
        {b + 2, "Sm\nSmooth\nSmoothing", "%", C, 0, 1, nullptr, 0, 0, 0.25, " 25.0"},
        {b + 3, "C\nChaos\nChaos amt\nChaos amount", "%", C, 0, 1, nullptr, 0, 0, 1, "100.0"},
        {b + 4,
         "PDA\nPhDistA\nPhDistAmt\nPhase dist amt\nPhase dist amount\nPhase distortion amount", "%",
         C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
        {b + 5,
         "PDO\nPhDistO\nPhDistOfs\nPhase dist ofs\nPhase dist offset\nPhase distortion offset", "%",
         C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
        {b + 6, "Si\nSign", "", D, 0, 1, "Normal\nInvert", 0, 0, 1, "Invert"},
        {b + 7, "Po\nPolar\nPolarity", "", D, 0, 1, "Bipolar\nUnipolar", 0, 0, 0, "Bipolar"},
        {b + 8, "V1\nVar 1\nVariation 1", "%", C, 0, 1, nullptr, 0, 0, 0.125, " 12.5"},
        {b + 9, "V2\nVar 2\nVariation 2", "%", C, 0, 1, nullptr, 0, 0, 0.75, " 75.0"},
        {b + 10, "PS\nPh set\nPhase set", "°", C, 0, 1, nullptr, 0, 0, 0.5, "180"},
    };
}

// Gives gtest a short label for a ConvCase when it prints a failing parameterized case.
std::ostream& operator<< (std::ostream& os, const ConvCase& c)
{
    return os << "param " << c.index << " nrm " << c.nrm;
}

void check_conv (const mfx::piapi::PluginDescInterface& desc, const ConvCase& c)
{
    const auto& p = desc.get_param_info (0, c.index);
    const double nat = p.conv_nrm_to_nat (c.nrm);
    // A tolerance of 0 asks for exact equality; otherwise it is absolute.
    if (c.tol == 0)
        EXPECT_EQ (nat, c.nat);
    else
        EXPECT_NEAR (nat, c.nat, c.tol);
    if (c.text != nullptr)
        EXPECT_EQ (p.conv_nat_to_str (nat, 0), c.text);
    if (c.round_trip)
        EXPECT_NEAR (p.conv_nat_to_nrm (nat), c.nrm, 1e-9);
}

} // namespace mfx_test
