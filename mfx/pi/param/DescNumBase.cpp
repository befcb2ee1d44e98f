/*
 * Gives descriptors a native range and value texts by forwarding each call to one NumTextConv. The
 * constructor sets that converter up with the range, then the print format, then the display type.
 */
#include "mfx/pi/param/DescNumBase.h"

namespace mfx
{
namespace pi
{
namespace param
{

DescNumBase::DescNumBase (double nat_min, double nat_max, const char* names, const char* unit,
                          int index, const char* print_format, int display_type, int range_type)
    : DescBase (names, unit, index, range_type)
{
    disp_num_.set_range (nat_min, nat_max);
    disp_num_.set_print_format (print_format);
    disp_num_.set_display_type (display_type);
}

double DescNumBase::get_nat_min() const
{
    return disp_num_.get_nat_min();
}

double DescNumBase::get_nat_max() const
{
    return disp_num_.get_nat_max();
}

void DescNumBase::conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const
{
    disp_num_.conv_nat_to_txt (nat, text_limit (max_len), txt, size);
}

bool DescNumBase::conv_str_to_nat (double& nat, const std::string& txt) const
{
    // The converter returns 0 on success, with the clamped value in nat. On failure it leaves nat
    // unchanged and this returns false.
    return disp_num_.conv_str_to_nat (txt.c_str(), nat) == 0;
}

} // namespace param
} // namespace pi
} // namespace mfx
