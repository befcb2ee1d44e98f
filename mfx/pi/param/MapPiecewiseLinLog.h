#pragma once

#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

/** A curve of linear or logarithmic segments, laid by the descriptor's owner after
    construction (set_first_node, add_node or set_log_curve). */
class MapPiecewiseLinLog
{
public:
    /** One segment. */
    struct Node
    {
        double nrm_beg;
        double nat_beg;
        double nrm_end;
        double nat_end;
        double slope;     // per unit of normalised value, in the working domain
        double offset;    // working-domain value at normalised 0
        double inv_slope; // 1 / slope
        bool log_flag;    // the segment interpolates ln abs(value)
        bool neg_flag;    // the end value is negative: a log segment's result is negated
    };

    /** Stores the range only. */
    void config (double nat_min, double nat_max) noexcept;
    /** Empties the list and starts the curve at (0, y) with a placeholder node. */
    void set_first_node (double y);
    /** Appends the segment from the end of the last node to (x1, y1). */
    void add_node (double x1, double y1, bool log_flag);
    /** n straight segments approximating a logarithmic fader over the range; from a
        minimum of 0, each segment after the first multiplies the value by ratio. */
    void set_log_curve (int n, double ratio);

    /** conv_norm_to_nat: positions outside the curve's span use the nearest end segment.
        conv_nat_to_norm: values beyond an end of the curve give that end's position. */
    double conv_norm_to_nat (double x) const noexcept;
    double conv_nat_to_norm (double nat) const noexcept;

    const std::vector<Node>& use_nodes() const noexcept { return nodes_; }

private:
    std::vector<Node> nodes_;
    double min_ = 0;
    double max_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
