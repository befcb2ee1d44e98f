#pragma once

#include "mfx/pi/param/DescNumBase.h"

namespace mfx
{
namespace pi
{
namespace param
{

/** Continuous parameter whose normalised-to-native conversion is the map class MP (one of
    the Map* classes). Native values from the map are clamped to the range; the reverse
    conversion is not. The map's config may throw std::range_error for a range it cannot
    serve. */
template <class MP> class TplMapped : public DescNumBase
{
public:
    TplMapped (double nat_min, double nat_max, const char* names, const char* unit,
               int display_type, int index, const char* print_format);

    /** The map, for the owner to lay curve nodes after construction. */
    MP& use_mapper() noexcept { return map_; }
    const MP& use_mapper() const noexcept { return map_; }
    using DescBase::set_categ;

    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;

private:
    MP map_;
};

} // namespace param
} // namespace pi
} // namespace mfx

#include "mfx/pi/param/TplMapped.hpp"
