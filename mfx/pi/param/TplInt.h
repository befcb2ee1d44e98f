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

/** Integer parameter over [min, max], discrete, display type 6. */
class TplInt : public piapi::ParamDescInterface
{
public:
    TplInt (int nat_min, int nat_max, const char* names, const char* unit, int index,
            const char* print_format);

    NumTextConv& use_disp_num() noexcept { return disp_num_; }
    void set_flags (int flags) noexcept { flags_ = flags; }

    std::string get_name (int max_len) const override;
    std::string get_unit (int max_len) const override;
    int get_range_type() const override;
    int get_categ() const override;
    int get_flags() const override;
    double get_nat_min() const override;
    double get_nat_max() const override;
    std::string conv_nat_to_str (double nat, int max_len) const override;
    /** On unreadable text stores the minimum and returns false. */
    bool conv_str_to_nat (double& nat, const std::string& txt) const override;
    double conv_nrm_to_nat (double nrm) const override;
    double conv_nat_to_nrm (double nat) const override;

private:
    NumTextConv disp_num_;
    int index_ = 0;
    std::string name_;
    std::string unit_;
    int flags_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
