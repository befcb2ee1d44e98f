/*
 * Builds and evaluates a curve of segments joining normalised positions to native values. add_node
 * appends each segment after the end of the previous one and stores a slope and offset in its
 * working domain: the value itself, or ln abs(value) for a log segment. Both conversions therefore
 * solve one straight line. set_log_curve lays a whole curve through these calls. The conversions
 * pick the first segment whose end reaches the input and fall back to the last one.
 */
#include "mfx/pi/param/MapPiecewiseLinLog.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapPiecewiseLinLog::config (double nat_min, double nat_max) noexcept
{
    min_ = nat_min;
    max_ = nat_max;
}

void MapPiecewiseLinLog::set_first_node (double y)
{
    nodes_.clear();
    nodes_.push_back (Node{0, y, 0, y, 0, 0, 0, false, false});
}

void MapPiecewiseLinLog::add_node (double x1, double y1, bool log_flag)
{
    double x0 = 0;
    double y0 = min_;
    if (! nodes_.empty())
    {
        x0 = nodes_.back().nrm_end;
        y0 = nodes_.back().nat_end;
    }
    // A previous end at 0 means the list holds only the placeholder of set_first_node, or nothing.
    // The new segment then starts from the placeholder's value and takes its place.
    if (x0 == 0)
    {
        // The placeholder of set_first_node never remains.
        if (! nodes_.empty())
            y0 = nodes_.back().nat_beg;
        nodes_.clear();
    }

    const double f = log_flag ? std::log (std::fabs (y0)) : y0;
    const double g = log_flag ? std::log (std::fabs (y1)) : y1;
    const double slope = (g - f) / (x1 - x0);
    const double inv_slope = (x1 - x0) / (g - f);
    const double offset = f - slope * x0;
    nodes_.push_back (Node{x0, y0, x1, y1, slope, offset, inv_slope, log_flag, y1 < 0});
}

void MapPiecewiseLinLog::set_log_curve (int n, double ratio)
{
    if (n < 1)
        return;
    // From a nonzero minimum, every segment end sits on the exact log curve. For example, n = 2
    // over 20..20000 puts (0.5, about 632.5) between the two ends.
    if (min_ != 0)
    {
        const double lmin = std::log (min_);
        const double lmax = std::log (max_);
        set_first_node (min_);
        for (int i = 1; i < n; ++i)
            add_node (double (i) / n, std::exp ((lmax - lmin) * i / n + lmin), false);
        add_node (1, max_, false);
    }
    else
    {
        // A minimum of 0 has no logarithm, so the log part of the curve starts at a = max /
        // ratio^n. For max 1000, ratio 10 and n 3, a = 1, giving nodes (1/3, 10), (2/3, 100) and
        // (1, 1000) after (0, 0).
        const double a = max_ / std::pow (ratio, n);
        const double la = std::log (a);
        const double lmax = std::log (max_);
        set_first_node (0);
        if (n > 1)
            add_node (1.0 / n, a * ratio, false);
        for (int i = 2; i < n; ++i)
            add_node (double (i) / n, std::exp ((lmax - la) * i / n + la), false);
        add_node (1, max_, false);
    }
}

double MapPiecewiseLinLog::conv_norm_to_nat (double x) const noexcept
{
    if (nodes_.empty())
        return min_;
    const Node* node = &nodes_.back();
    for (const auto& nd : nodes_)
    {
        if (nd.nrm_end >= x)
        {
            node = &nd;
            break;
        }
    }
    // The working-domain line is evaluated at x, and a log segment takes it back out of the log
    // domain with exp, restoring the sign.
    double w = x * node->slope + node->offset;
    if (node->log_flag)
    {
        w = std::exp (w);
        if (node->neg_flag)
            w = -w;
    }
    return w;
}

double MapPiecewiseLinLog::conv_nat_to_norm (double nat) const noexcept
{
    if (nodes_.empty())
        return 0;
    const Node& first = nodes_.front();
    const Node& last = nodes_.back();
    // falling means the curve ends below where it starts; this flips every comparison that
    // follows.
    const bool falling = (last.nat_end < first.nat_beg);
    // Values beyond either end of the curve give that end's position: a band level of 16 or
    // more reads as 1, never as a position past the control's travel.
    if (falling ? (nat >= first.nat_beg) : (nat <= first.nat_beg))
        return first.nrm_beg;
    if (falling ? (nat <= last.nat_end) : (nat >= last.nat_end))
        return last.nrm_end;
    const Node* node = &last;
    for (const auto& nd : nodes_)
    {
        if (falling ? (nd.nat_end <= nat) : (nd.nat_end >= nat))
        {
            node = &nd;
            break;
        }
    }
    double v = nat;
    if (node->log_flag)
        v = std::log (std::fabs (v));
    // This solves the segment's line for the position: (working value - offset) / slope.
    return (v - node->offset) * node->inv_slope;
}

} // namespace param
} // namespace pi
} // namespace mfx
