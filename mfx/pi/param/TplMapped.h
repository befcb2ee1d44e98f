#pragma once

#include "mfx/pi/param/NumTextConv.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <string>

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
template <class MP> class TplMapped : public piapi::ParamDescInterface
{
public:
    TplMapped (double nat_min, double nat_max, const char* names, const char* unit,
               int display_type, int index, const char* print_format);

    NumTextConv& use_disp_num() noexcept { return disp_num_; }
    /** The map, for the owner to lay curve nodes after construction. */
    MP& use_mapper() noexcept { return map_; }
    const MP& use_mapper() const noexcept { return map_; }
    void set_categ (int categ) noexcept { categ_ = categ; }
    void set_flags (int flags) noexcept { flags_ = flags; }

    std::string get_name (int max_len) const override;
    std::string get_unit (int max_len) const override;
    int get_range_type() const override;
    int get_categ() const override;
    int get_flags() const override;
    double get_nat_min() const override;
    double get_nat_max() const override;
    std::string conv_nat_to_str (double nat, int max_len) const override;
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;
    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;

private:
    MP map_;
    NumTextConv disp_num_;
    int index_ = 0;
    std::string name_;
    std::string unit_;
    int categ_ = 0;
    int flags_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx

#include "mfx/pi/param/TplMapped.hpp"
