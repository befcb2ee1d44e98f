#pragma once

#include <vector>

namespace mfx::pi::fv
{

/** The reverberator's all-pass: m = buf[w - len]; y = m - x; buf[w] = m f + x (f = 0.5).
    set_delay allocates; the rest runs on the audio thread without allocating. */
class AllPass
{
public:
    /** len in samples (>= 1); the ring as Comb's. Throws std::bad_alloc. */
    void set_delay (int len);
    void clear_buffers() noexcept;
    /** In place allowed (dst == src). */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    int get_delay() const noexcept { return len_; }
    int get_buf_len() const noexcept { return buf_len_; }

private:
    int len_ = 0;
    int write_pos_ = 0;
    int buf_len_ = 0;
    int mask_ = 0;
    std::vector<float> buf_;
    float fdbk_ = 0.5f;
};

} // namespace mfx::pi::fv
