/*
 * Enumerated parameter whose native value is an index into labels split from a "\n" list;
 * split_lines always yields at least one element, so the list is never empty. Display clips the
 * native value to the nearest index and prints its label through print_format into a TextSink.
 * Parsing first looks for each label inside the text, case-insensitively, then falls back to a
 * plain integer. Normalised values map linearly onto indices with rounding.
 */
#include "mfx/pi/param/TplEnum.h"

#include "mfx/pi/param/TextSink.h"
#include "mfx/pi/param/Tools.h"
#include "fstb/txt/Utf8.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

TplEnum::TplEnum (const char* choices, const char* names, const char* unit, int index,
                  const char* print_format)
    : DescBase (names, unit, index, Range_DISCRETE), choice_list_ (Tools::split_lines (choices)),
      print_format_ (print_format)
{
}

const std::string& TplEnum::get_choice (int index) const
{
    return choice_list_.at (std::size_t (index));
}

double TplEnum::get_nat_min() const
{
    return 0;
}

double TplEnum::get_nat_max() const
{
    return double (get_nbr_choices() - 1);
}

int TplEnum::clip_choice (double nat) const noexcept
{
    // With four choices, 2.6 gives 3 and -1 gives 0; the upper bound n - 1 is at least 0 because
    // the list has one entry or more.
    return std::clamp (Tools::round_flt (nat), 0, get_nbr_choices() - 1);
}

void TplEnum::conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const
{
    const std::string& label = choice_list_[std::size_t (clip_choice (nat))];
    TextSink sink (txt, size, text_limit (max_len));
    sink.print_str (print_format_.c_str(), label.c_str());
    sink.finish();
}

bool TplEnum::conv_str_to_nat (double& nat, const std::string& txt) const
{
    const int nbr = get_nbr_choices();
    // Labels are tried in list order and the first one found wins, so with labels "Lo" then "Low"
    // the text "Low" selects index 0.
    for (int k = 0; k < nbr; ++k)
    {
        int pos = 0;
        const int ret =
            fstb::txt::utf8_find_ci (txt.c_str(), choice_list_[std::size_t (k)].c_str(), pos);
        if (ret == fstb::txt::Utf8Err_OK)
        {
            nat = k;
            return true;
        }
        // Any search result other than found or not-found ends the parse with false.
        if (ret != fstb::txt::Utf8Err_NOT_FOUND)
            return false;
    }

    int64_t val = 0;
    if (! fstb::txt::conv_to_int (txt.c_str(), val))
        return false;
    nat = double (val);
    // nat is written even when the integer is out of range: "7" with four choices stores 7 and
    // returns false.
    return val >= 0 && val <= nbr - 1;
}

double TplEnum::conv_nrm_to_nat (double nrm) const
{
    // Four choices with nrm 0.5: 3 × 0.5 + 0.5 = 2.0, so index 2.
    return std::floor ((get_nbr_choices() - 1) * nrm + 0.5);
}

double TplEnum::conv_nat_to_nrm (double nat) const
{
    const int last = get_nbr_choices() - 1;
    if (last <= 0)
        return 0;
    return std::floor (nat + 0.5) / last;
}

} // namespace param
} // namespace pi
} // namespace mfx
