#pragma once

#include "mfx/pi/param/DescBase.h"
#include "mfx/pi/param/NumTextConv.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

/** A descriptor whose native range and value texts come from a NumTextConv: the range
    accessors and the plain text conversions. Derived classes give the normalised mapping.
    Set-up and GUI threads. */
class DescNumBase : public DescBase
{
public:
    /** The text converter, for the owner to change the display type after construction. */
    NumTextConv& use_disp_num() noexcept { return disp_num_; }

    double get_nat_min() const override;
    double get_nat_max() const override;
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const override;
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;

protected:
    DescNumBase (double nat_min, double nat_max, const char* names, const char* unit, int index,
                 const char* print_format, int display_type, int range_type);

private:
    NumTextConv disp_num_;
};

} // namespace param
} // namespace pi
} // namespace mfx
