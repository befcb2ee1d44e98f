#pragma once

#include "mfx/pi/param/DescNumBase.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

/** Integer parameter over [min, max], discrete, display type 6. */
class TplInt : public DescNumBase
{
public:
    TplInt (int nat_min, int nat_max, const char* names, const char* unit, int index,
            const char* print_format);

    /** The text of the nearest integer. */
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const override;
    /** On unreadable text stores the minimum and returns false. */
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;
    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;
};

} // namespace param
} // namespace pi
} // namespace mfx
