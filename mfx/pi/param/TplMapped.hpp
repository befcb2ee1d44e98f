/*
 * Continuous parameter whose curve comes from the map object MP. The constructor configures the
 * map with the native range after the base is built, and any exception from that config ends the
 * construction. Normalised-to-native values are clamped to the range, while the reverse conversion
 * passes the map's result through unchanged.
 */
#pragma once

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
    : DescNumBase (nat_min, nat_max, names, unit, index, print_format, display_type,
                   Range_CONTINUOUS)
{
    map_.config (nat_min, nat_max);
}

template <class MP> double TplMapped<MP>::conv_nrm_to_nat (double nrm) const
{
    const double nat = map_.conv_norm_to_nat (nrm);
    // Keeps map output that strays past either end inside [min, max].
    return std::min (std::max (nat, get_nat_min()), get_nat_max());
}

template <class MP> double TplMapped<MP>::conv_nat_to_nrm (double nat) const
{
    return map_.conv_nat_to_norm (nat);
}

} // namespace param
} // namespace pi
} // namespace mfx
