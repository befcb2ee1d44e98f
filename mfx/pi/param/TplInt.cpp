/*
 * Integer parameter over [nat_min, nat_max] built on DescNumBase, discrete with display type 6.
 * Text conversion and parsing go through the base, with native values rounded half up to whole
 * numbers. Normalised values map linearly and are rounded the same way.
 */
#include "mfx/pi/param/TplInt.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

TplInt::TplInt (int nat_min, int nat_max, const char* names, const char* unit, int index,
                const char* print_format)
    : DescNumBase (nat_min, nat_max, names, unit, index, print_format, 6, Range_DISCRETE)
{
}

void TplInt::conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const
{
    // floor(x + 0.5) rounds halves upwards: 2.5 gives 3 and -2.5 gives -2.
    DescNumBase::conv_nat_to_txt (std::floor (nat + 0.5), max_len, txt, size);
}

bool TplInt::conv_str_to_nat (double& nat, const std::string& txt) const
{
    double val = 0;
    if (! DescNumBase::conv_str_to_nat (val, txt))
    {
        // On failure nat holds the minimum rather than its previous value.
        nat = get_nat_min();
        return false;
    }
    nat = std::floor (val + 0.5);
    return true;
}

double TplInt::conv_nrm_to_nat (double nrm) const
{
    const double mi = get_nat_min();
    // min -2, max 6, nrm 0.3: floor(2.4 + 0.5) = 2, plus -2 gives 0.
    return std::floor ((get_nat_max() - mi) * nrm + 0.5) + mi;
}

double TplInt::conv_nat_to_nrm (double nat) const
{
    const double mi = get_nat_min();
    // min -2, max 6, nat 1.4: floor(3.9) = 3, divided by 8 gives 0.375.
    return std::floor (nat - mi + 0.5) / (get_nat_max() - mi);
}

} // namespace param
} // namespace pi
} // namespace mfx
