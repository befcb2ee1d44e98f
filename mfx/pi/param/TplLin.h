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

/** Linear parameter: native = min + x (max - min), continuous, display type 0. */
class TplLin : public piapi::ParamDescInterface
{
public:
    /** names: "\n"-separated variants, a printf format whose "%d" receive index. */
    TplLin (double nat_min, double nat_max, const char* names, const char* unit, int index,
            const char* print_format);

    /** The text converter, for the owner to change the display type after construction. */
    NumTextConv& use_disp_num() noexcept { return disp_num_; }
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
