#pragma once

#include "mfx/pi/param/Tools.h"

#include <algorithm>

namespace mfx
{
namespace pi
{
namespace param
{

template <class MP>
TplMapped<MP>::TplMapped (double nat_min, double nat_max, const char* names, const char* unit,
                          int display_type, int index, const char* print_format)
    : index_ (index), unit_ (unit)
{
    disp_num_.set_range (nat_min, nat_max);
    disp_num_.set_print_format (print_format);
    disp_num_.set_display_type (display_type);
    name_ = Tools::format_names (names, index);
    map_.config (nat_min, nat_max);
}

template <class MP> std::string TplMapped<MP>::get_name (int max_len) const
{
    return Tools::pick_variant (name_, max_len);
}

template <class MP> std::string TplMapped<MP>::get_unit (int max_len) const
{
    return Tools::pick_variant (unit_, max_len);
}

template <class MP> int TplMapped<MP>::get_range_type() const
{
    return Range_CONTINUOUS;
}

template <class MP> int TplMapped<MP>::get_categ() const
{
    return categ_;
}

template <class MP> int TplMapped<MP>::get_flags() const
{
    return flags_;
}

template <class MP> double TplMapped<MP>::get_nat_min() const
{
    return disp_num_.get_nat_min();
}

template <class MP> double TplMapped<MP>::get_nat_max() const
{
    return disp_num_.get_nat_max();
}

template <class MP> std::string TplMapped<MP>::conv_nat_to_str (double nat, int max_len) const
{
    const int limit = (max_len >= 1 && max_len <= 1024) ? max_len : 1024;
    return disp_num_.conv_nat_to_str (nat, limit);
}

template <class MP> bool TplMapped<MP>::conv_str_to_nat (double& nat, const std::string& txt) const
{
    return disp_num_.conv_str_to_nat (txt.c_str(), nat) == 0;
}

template <class MP> double TplMapped<MP>::conv_nrm_to_nat (double nrm) const
{
    const double nat = map_.conv_norm_to_nat (nrm);
    return std::min (std::max (nat, get_nat_min()), get_nat_max());
}

template <class MP> double TplMapped<MP>::conv_nat_to_nrm (double nat) const
{
    return map_.conv_nat_to_norm (nat);
}

} // namespace param
} // namespace pi
} // namespace mfx
