#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsplold
{

/** One table (a single-cycle wave of 1024 samples) kept at twelve resolutions: level i holds
    the table low-pass filtered and decimated by 2^i, (1024 + 2^i - 1) >> i samples, with
    pre / post margin samples around it so interpolators may read past both ends.

    Life: empty -> init() (levels allocated, samples awaited) -> fill_sample() until complete
    (all levels built) -> clear(). Set wrapAround before init() for a periodic table: margins
    and filtering then wrap around. Built on the message thread; read-only afterwards. */
class MipMapFlt
{
public:
    static constexpr int table_len = 1024;
    static constexpr int nbr_levels = 12;
    /** Smallest margin kept on each side (the decimation filter reaches 40 samples out, at
        twice the spacing of the level it builds). */
    static constexpr int min_margin = 80;
    /** Half-length of the decimation filter: 41 coefficients, centre first. */
    static constexpr int filter_half_len = 41;

    MipMapFlt() = default;
    virtual ~MipMapFlt() = default;

    /** Allocates the levels with margins of at least min_margin samples. Returns true: samples
        are still needed. */
    bool init (int pre, int post);

    /** Copies the next samples of the table (as many as are missing, 1024 at most) from src;
        builds every level once the table is complete. Returns true while samples are still
        needed. */
    bool fill_sample (const float* src);

    /** Back to empty; frees everything. */
    void clear();

    /** The table is complete and every level built. */
    bool is_ready() const noexcept { return len > 0 && filled == len && ! levels.empty(); }

    /** Table length in samples, -1 when there is none. */
    int get_len() const noexcept { return len; }
    int get_nbr_levels() const noexcept { return levelCount; }
    int get_pre() const noexcept { return pre; }
    int get_post() const noexcept { return post; }

    /** Samples in level i: (len + 2^i - 1) >> i. */
    int get_lev_len (int level) const noexcept { return (len + (1 << level) - 1) >> level; }

    /** Sample 0 of level i; valid indices run from -get_pre() to get_lev_len (i) + get_post()
        - 1. */
    const float* use_level (int level) const noexcept { return levels[size_t (level)].spl0; }

    /** The table is one period of a cycle. Set before init(). */
    uint8_t wrapAround = 0;

private:
    struct Level
    {
        std::vector<float> data;
        float* spl0 = nullptr;
    };

    void allocate_levels();
    bool finish_if_complete();
    void build_level (int level);

    std::vector<Level> levels;
    std::vector<float> filter;
    int32_t len = -1;
    int32_t pre = 0;
    int32_t post = 0;
    int32_t filled = 0;
    int32_t levelCount = 0;
};

} // namespace rsplold
