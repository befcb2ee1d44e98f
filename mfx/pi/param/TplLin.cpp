#include "mfx/pi/param/TplLin.h"

#include "mfx/pi/param/Tools.h"

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

int text_limit (int max_len) noexcept
{
    return (max_len >= 1 && max_len <= 1024) ? max_len : 1024;
}

} // namespace

TplLin::TplLin (double nat_min, double nat_max, const char* names, const char* unit, int index,
                const char* print_format)
    : index_ (index), unit_ (unit)
{
    disp_num_.set_range (nat_min, nat_max);
    disp_num_.set_print_format (print_format);
    disp_num_.set_display_type (0);
    name_ = Tools::format_names (names, index);
}

std::string TplLin::get_name (int max_len) const
{
    return Tools::pick_variant (name_, max_len);
}

std::string TplLin::get_unit (int max_len) const
{
    return Tools::pick_variant (unit_, max_len);
}

int TplLin::get_range_type() const
{
    return Range_CONTINUOUS;
}

int TplLin::get_categ() const
{
    return categ_;
}

int TplLin::get_flags() const
{
    return flags_;
}

double TplLin::get_nat_min() const
{
    return disp_num_.get_nat_min();
}

double TplLin::get_nat_max() const
{
    return disp_num_.get_nat_max();
}

std::string TplLin::conv_nat_to_str (double nat, int max_len) const
{
    return disp_num_.conv_nat_to_str (nat, text_limit (max_len));
}

bool TplLin::conv_str_to_nat (double& nat, const std::string& txt) const
{
    return disp_num_.conv_str_to_nat (txt.c_str(), nat) == 0;
}

double TplLin::conv_nrm_to_nat (double nrm) const
{
    const double mi = get_nat_min();
    return mi + nrm * (get_nat_max() - mi);
}

double TplLin::conv_nat_to_nrm (double nat) const
{
    const double mi = get_nat_min();
    return (nat - mi) / (get_nat_max() - mi);
}

} // namespace param
} // namespace pi
} // namespace mfx
