#pragma once

#include <cstdint>
#include <vector>

namespace mfx
{
namespace pi
{

/** Hierarchical bit set over parameter indexes: level 0 has one bit per parameter, each
    higher level one bit per non-empty word of the level below, so a search skips empty
    32-bit words. Audio thread, except set_nbr_elt (allocates). */
class ParamChangeBits
{
public:
    static constexpr int not_found = -9998;

    /** Rebuilds the levels for n elements, all bits clear. */
    void set_nbr_elt (int n);
    int get_nbr_elt() const noexcept;
    int get_nbr_levels() const noexcept { return int (levels_.size()); }

    /** Indexes outside the set are ignored. */
    void set_bit (int index) noexcept;
    void clear_bit (int index) noexcept;
    bool get_bit (int index) const noexcept;
    void set_all() noexcept;
    void clear_all() noexcept;

    /** Lowest set bit in [from, to), or not_found; to < 0 means the element count. */
    int find_next (int from, int to = -1) const noexcept;

private:
    struct Level
    {
        std::vector<uint32_t> words;
        int nbr_elt = 0;
    };

    int find_in_level (int level, int from, int to) const noexcept;

    std::vector<Level> levels_;
};

} // namespace pi
} // namespace mfx
