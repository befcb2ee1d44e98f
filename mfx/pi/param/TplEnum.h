#pragma once

#include "mfx/pi/param/DescBase.h"

#include <string>
#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

/** A list of choices, native value = choice index 0 .. n - 1, discrete. */
class TplEnum : public DescBase
{
public:
    /** choices: labels separated by "\n" (the text after the last "\n" is always a
        choice). print_format has one "%s" for the label. */
    TplEnum (const char* choices, const char* names, const char* unit, int index,
             const char* print_format);

    int get_nbr_choices() const noexcept { return int (choice_list_.size()); }
    const std::string& get_choice (int index) const;

    double get_nat_min() const override;
    double get_nat_max() const override;
    /** The label of the nearest choice (indexes are kept inside the list). */
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const override;
    /** The first label found in txt (case-insensitive), else an integer 0 .. n - 1. */
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;
    double conv_nrm_to_nat (double nrm) const override;
    /** A single choice maps to 0. */
    double conv_nat_to_nrm (double nat) const override;

protected:
    /** Nearest choice index, kept inside the list. */
    int clip_choice (double nat) const noexcept;

private:
    std::vector<std::string> choice_list_;
    std::string print_format_;
};

} // namespace param
} // namespace pi
} // namespace mfx
