#pragma once

#include "mfx/pi/param/DescNumBase.h"

namespace mfx
{
namespace pi
{
namespace param
{

/** Linear parameter: native = min + x (max - min), continuous, display type 0. */
class TplLin : public DescNumBase
{
public:
    /** names: "\n"-separated variants, a printf format whose "%d" receive index. */
    TplLin (double nat_min, double nat_max, const char* names, const char* unit, int index,
            const char* print_format);

    using DescBase::set_categ;

    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
