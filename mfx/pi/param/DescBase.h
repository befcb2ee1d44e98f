#pragma once

#include "mfx/piapi/ParamDescInterface.h"

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

/** What every parameter descriptor here holds the same way: the name and unit variant lists,
    the range type, the category and the flags. Derived classes give the range and the
    conversions. Set-up and GUI threads. */
class DescBase : public piapi::ParamDescInterface
{
public:
    void set_flags (int flags) noexcept { flags_ = flags; }

    std::string get_name (int max_len) const override;
    std::string get_unit (int max_len) const override;
    void get_unit_txt (int max_len, char* txt, std::size_t size) const override;
    /** Every derived class writes its value texts here, without allocating... */
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const override = 0;
    /** ...and this string is that text, so both give the same. */
    std::string conv_nat_to_str (double nat, int max_len) const final;
    int get_range_type() const override;
    int get_categ() const override;
    int get_flags() const override;

protected:
    /** names: "\n"-separated variants, a printf format whose "%d" receive index. unit:
        "\n"-separated variants. range_type: Range_CONTINUOUS or Range_DISCRETE. */
    DescBase (const char* names, const char* unit, int index, int range_type);

    /** Only the descriptors that have a category offer it publicly. */
    void set_categ (int categ) noexcept { categ_ = categ; }

    /** The byte limit for a value text: max_len, or 1024 when it is outside 1..1024. */
    static int text_limit (int max_len) noexcept
    {
        return (max_len >= 1 && max_len <= 1024) ? max_len : 1024;
    }

private:
    std::string name_;
    std::string unit_;
    int range_type_ = Range_CONTINUOUS;
    int categ_ = Categ_UNDEFINED;
    int flags_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
