/*
 * Pan parameter over native [-1, 1] with a piecewise-linear normalised curve, display as "Mid" or
 * "L"/"R" with a percentage, and parsing of those forms. The two conversions invert each other
 * segment by segment: normalised breaks 0.125, 0.21875, 0.78125 and 0.875 match native -0.9375,
 * -0.5625, 0.5625 and 0.9375, and 0 and 1 match -1 and 1.
 */
#include "mfx/pi/param/TplPan.h"

#include "mfx/pi/param/TextSink.h"
#include "mfx/pi/param/Tools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace mfx
{
namespace pi
{
namespace param
{

TplPan::TplPan (const char* names, int index) : DescBase (names, "%", index, Range_CONTINUOUS) {}

double TplPan::get_nat_min() const
{
    return -1;
}

double TplPan::get_nat_max() const
{
    return 1;
}

void TplPan::conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const
{
    // b is the rounded percentage of the distance from centre: 0.004 gives 0 and "Mid", while -0.5
    // gives "L" then " 50", since "%3d" pads to three.
    const int b = Tools::round_flt (std::fabs (nat) * 100);
    TextSink sink (txt, size, text_limit (max_len));
    if (b == 0)
        sink.put ("Mid");
    else
    {
        sink.put ((nat < 0) ? "L" : "R");
        sink.print_int ("%3d", b);
    }
    sink.finish();
}

bool TplPan::conv_str_to_nat (double& nat, const std::string& txt) const
{
    std::size_t beg = 0;
    std::size_t end = txt.size();
    // Surrounding whitespace is trimmed and the text lowercased, so " MID " and "mid" are the
    // same.
    while (beg < end && std::isspace (static_cast<unsigned char> (txt[beg])))
        ++beg;
    while (end > beg && std::isspace (static_cast<unsigned char> (txt[end - 1])))
        --end;
    std::string s = txt.substr (beg, end - beg);
    for (auto& c : s)
        c = char (std::tolower (static_cast<unsigned char> (c)));
    if (s.empty())
        return false;

    const char c0 = s[0];
    double val = 0;
    // The number is a native value, and text after it is ignored: "l0.5" gives -0.5, "0.25x" gives
    // 0.25, and results beyond ±1 are clamped.
    if (c0 == 'l' || c0 == 'r' || c0 == '-' || std::isdigit (static_cast<unsigned char> (c0)))
    {
        const char* num = s.c_str() + ((c0 == 'l' || c0 == 'r') ? 1 : 0);
        char* stop = nullptr;
        val = std::strtod (num, &stop);
        // stop == num means no digits were read.
        if (stop == num || ! std::isfinite (val))
            return false;
        if (c0 == 'l')
            val = -val;
    }
    else if (s != "mid")
        return false;

    // "mid" reaches here with val still 0.
    nat = std::clamp (val, -1.0, 1.0);
    return true;
}

double TplPan::conv_nrm_to_nat (double nrm) const
{
    const double x = nrm;
    if (x < 0.125)
        return 0.5 * x - 1;
    if (x < 0.21875)
        return 4 * x - 1.4375;
    if (x <= 0.78125)
        return 2 * x - 1;
    if (x < 0.875)
        return 4 * x - 2.5625;
    return 0.5 * x + 0.5;
}

double TplPan::conv_nat_to_nrm (double nat) const
{
    const double p = nat;
    // nat -0.75 lies in the second segment: 0.25 × -0.75 + 0.359375 = 0.171875, and
    // conv_nrm_to_nat maps 0.171875 back to -0.75.
    if (p < -0.9375)
        return 2 * p + 2;
    if (p < -0.5625)
        return 0.25 * p + 0.359375;
    if (p <= 0.5625)
        return 0.5 * p + 0.5;
    if (p < 0.9375)
        return 0.25 * p + 0.640625;
    return 2 * p - 1;
}

} // namespace param
} // namespace pi
} // namespace mfx
