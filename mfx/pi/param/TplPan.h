#pragma once

#include "mfx/pi/param/DescBase.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

/** Pan position in [-1, 1]: slope 2 around the centre, 4 further out and 0.5 over the
    outermost sixteenth at each end. Continuous, unit "%", texts "Mid", "L 50", "R 30". */
class TplPan : public DescBase
{
public:
    TplPan (const char* names, int index);

    double get_nat_min() const override;
    double get_nat_max() const override;
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const override;
    /** "mid" (any case, surrounding spaces) or an optional "l"/"r" and a native value. */
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;
    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
