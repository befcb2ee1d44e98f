/*
 * Linear continuous parameter: native = min + nrm × (max - min) and its exact inverse, with no
 * clamping either way.
 */
#include "mfx/pi/param/TplLin.h"

namespace mfx
{
namespace pi
{
namespace param
{

TplLin::TplLin (double nat_min, double nat_max, const char* names, const char* unit, int index,
                const char* print_format)
    : DescNumBase (nat_min, nat_max, names, unit, index, print_format, 0, Range_CONTINUOUS)
{
}

double TplLin::conv_nrm_to_nat (double nrm) const
{
    const double mi = get_nat_min();
    return mi + nrm * (get_nat_max() - mi);
}

double TplLin::conv_nat_to_nrm (double nat) const
{
    const double mi = get_nat_min();
    // min -12, max 12, nat 6: 18 / 24 = 0.75.
    return (nat - mi) / (get_nat_max() - mi);
}

} // namespace param
} // namespace pi
} // namespace mfx
