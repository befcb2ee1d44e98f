#include "mfx/pi/param/TplInt.h"

#include "mfx/pi/param/Tools.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

TplInt::TplInt (int nat_min, int nat_max, const char* names, const char* unit, int index,
                const char* print_format)
    : index_ (index), unit_ (unit)
{
    disp_num_.set_range (nat_min, nat_max);
    disp_num_.set_print_format (print_format);
    disp_num_.set_display_type (6);
    name_ = Tools::format_names (names, index);
}

std::string TplInt::get_name (int max_len) const
{
    return Tools::pick_variant (name_, max_len);
}

std::string TplInt::get_unit (int max_len) const
{
    return Tools::pick_variant (unit_, max_len);
}

int TplInt::get_range_type() const
{
    return Range_DISCRETE;
}

int TplInt::get_categ() const
{
    return Categ_UNDEFINED;
}

int TplInt::get_flags() const
{
    return flags_;
}

double TplInt::get_nat_min() const
{
    return disp_num_.get_nat_min();
}

double TplInt::get_nat_max() const
{
    return disp_num_.get_nat_max();
}

std::string TplInt::conv_nat_to_str (double nat, int max_len) const
{
    const int limit = (max_len >= 1 && max_len <= 1024) ? max_len : 1024;
    return disp_num_.conv_nat_to_str (std::floor (nat + 0.5), limit);
}

bool TplInt::conv_str_to_nat (double& nat, const std::string& txt) const
{
    double val = 0;
    if (disp_num_.conv_str_to_nat (txt.c_str(), val) != 0)
    {
        nat = get_nat_min();
        return false;
    }
    nat = std::floor (val + 0.5);
    return true;
}

double TplInt::conv_nrm_to_nat (double nrm) const
{
    const double mi = get_nat_min();
    return std::floor ((get_nat_max() - mi) * nrm + 0.5) + mi;
}

double TplInt::conv_nat_to_nrm (double nat) const
{
    const double mi = get_nat_min();
    return std::floor (nat - mi + 0.5) / (get_nat_max() - mi);
}

} // namespace param
} // namespace pi
} // namespace mfx
