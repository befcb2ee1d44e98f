#pragma once

#include <cstdint>

namespace mfx::dsp::dly
{

/** Splits a block into segments within which no ring position wraps:

        for (int n = v.begin_block (nbr_spl, pos); n > 0; n = v.next_segment())
        {
            process n samples at v.get_pos (0);
        }

    Any thread that owns it; no allocation. */
class RingBufVectorizer
{
public:
    static constexpr int max_nbr_pos = 16;

    explicit RingBufVectorizer (int len = 0) noexcept : len_ (len) {}
    virtual ~RingBufVectorizer() = default;

    void set_len (int len) noexcept { len_ = len; }
    int get_len() const noexcept { return len_; }

    /** Starts a block of nbr_spl samples at ring position pos0. Returns the first segment's
        length (0 for an empty block). */
    int begin_block (int nbr_spl, int pos0) noexcept;
    /** Moves past the current segment. Returns the next one's length, 0 at the block's end. */
    int next_segment() noexcept;

    int get_pos (int index) const noexcept { return pos_[index]; }
    int get_seg_len() const noexcept { return seg_len_; }
    int get_rem_len() const noexcept { return rem_len_; }

private:
    void update_seg_len() noexcept;

    std::int32_t len_ = 0;
    std::int32_t pos_[max_nbr_pos] = {};
    std::int32_t rem_len_ = 0;
    std::int32_t seg_len_ = 0;
    std::int32_t nbr_pos_ = 0;
};

} // namespace mfx::dsp::dly
