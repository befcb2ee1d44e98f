#include "mfx/pi/param/DescBase.h"

#include "mfx/pi/param/Tools.h"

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
