#pragma once

#include "mfx/pi/param/TplEnum.h"

#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

/** A choice list that can grow without moving the normalised positions of the existing
    choices: the first nbr_fixed choices are evenly spaced, later ones sit at successive
    mid-points. */
class TplEnumEvol : public TplEnum
{
public:
    TplEnumEvol (int nbr_fixed, const char* choices, const char* names, const char* unit, int index,
                 const char* print_format);

    double get_choice_pos (int choice) const { return choice_pos_.at (std::size_t (choice)); }
    int get_resolution() const noexcept { return res_; }

    /** The choice of the nearest grid slot (normalised values are kept inside [0, 1]). */
    double conv_nrm_to_nat (double nrm) const override;
    /** The position of the nearest choice (indexes are kept inside the list). */
    double conv_nat_to_nrm (double nat) const override;

private:
    void build_tables (int nbr_fixed);

    int res_ = 0;
    std::vector<int> slot_choice_;
    std::vector<double> choice_pos_;
};

} // namespace param
} // namespace pi
} // namespace mfx
