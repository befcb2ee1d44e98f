/*
 * Holds the name, unit, range type, category and flags that every parameter descriptor shares, and
 * answers the text queries that do not depend on the value. Value texts are left to derived
 * classes, and conv_nat_to_str builds its string from their conv_nat_to_txt.
 */
#include "mfx/pi/param/DescBase.h"

#include "mfx/pi/param/TextSink.h"
#include "mfx/pi/param/Tools.h"

#include <algorithm>
#include <climits>

namespace mfx
{
namespace pi
{
namespace param
{

DescBase::DescBase (const char* names, const char* unit, int index, int range_type)
    : name_ (Tools::format_names (names, index)), unit_ (unit), range_type_ (range_type)
{
}

std::string DescBase::get_name (int max_len) const
{
    return Tools::pick_variant (name_, max_len);
}

std::string DescBase::get_unit (int max_len) const
{
    return Tools::pick_variant (unit_, max_len);
}

void DescBase::get_unit_txt (int max_len, char* txt, std::size_t size) const
{
    std::size_t beg = 0;
    std::size_t len = 0;
    // beg and len locate the chosen unit variant inside unit_, so its bytes go straight into txt
    // without building a temporary string.
    Tools::pick_variant_range (unit_, max_len, beg, len);
    TextSink sink (txt, size, int (std::min (len, std::size_t (INT_MAX))));
    sink.put (unit_.data() + beg, len);
    sink.finish();
}

std::string DescBase::conv_nat_to_str (double nat, int max_len) const
{
    char txt[1024 + 1]; // text_limit never exceeds 1024
    // The string is exactly what conv_nat_to_txt wrote, so the string and buffer paths can never
    // give different texts.
    conv_nat_to_txt (nat, max_len, txt, sizeof (txt));
    return txt;
}

int DescBase::get_range_type() const
{
    return range_type_;
}

int DescBase::get_categ() const
{
    return categ_;
}

int DescBase::get_flags() const
{
    return flags_;
}

} // namespace param
} // namespace pi
} // namespace mfx
