#pragma once

#include <gtest/gtest.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace mfx::piapi
{
class ParamDescInterface;
class PluginDescInterface;
} // namespace mfx::piapi

namespace mfx_test
{

/** One row of an effect's parameter table, as the descriptor must report it. */
struct ParamRow
{
    enum Range
    {
        Cont = 0, // continuous
        Disc = 1  // discrete: choices or whole numbers
    };

    int index;
    /** The whole "\n"-separated name list, "%d" already filled. */
    const char* names;
    const char* unit;
    Range range;
    double nat_min;
    double nat_max;
    /** The "\n"-separated choice list of an enumeration, null otherwise. */
    const char* choices;
    int categ;
    int flags;
    /** A native value and the text the descriptor prints for it (no text: not checked). */
    double nat;
    const char* text;
};

/** Checks one parameter against its row (the index is not looked at). */
void check_param_row (const mfx::piapi::ParamDescInterface& param, const ParamRow& row);

/** Checks that desc holds exactly these global parameters: names (the whole list, and the
    variant chosen for each variant's own length), unit, range type and range, choices,
    category, flags and the sample text. Reports through gtest. */
void check_param_rows (const mfx::piapi::PluginDescInterface& desc,
                       const std::vector<ParamRow>& rows);

/** A knob position, the native value it maps to and the text of that value. */
struct ConvCase
{
    int index;
    double nrm;
    double nat;
    /** Absolute tolerance on nat (0: exact). */
    double tol;
    /** The printed value, or null when not checked. */
    const char* text;
    /** Whether conv_nat_to_nrm (nat) must give nrm back (within 1e-9). */
    bool round_trip;
};

std::ostream& operator<< (std::ostream& os, const ConvCase& c);

/** Checks conv_nrm_to_nat, the text and the way back for one case. */
void check_conv (const mfx::piapi::PluginDescInterface& desc, const ConvCase& c);

/** Fixture of a descriptor's table of ConvCase rows: one descriptor of type D per case. */
template <class D> class DescConv : public testing::TestWithParam<ConvCase>
{
protected:
    D desc;
};

/** The rows of the eleven LFO parameters from index base; title_snh: the sample-and-hold
    names in title case ("Sample & Hold"). */
std::vector<ParamRow> lfo_block_rows (int base, bool title_snh);

/** Splits at every "\n". */
std::vector<std::string> split_list (const std::string& list);

} // namespace mfx_test
