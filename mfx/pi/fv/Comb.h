#pragma once

#include <vector>

namespace mfx::pi::fv
{

/** A feedback comb with a one-pole damping filter in its loop:
    y = buf[w - len]; mem = y (1 - d) f + mem d; buf[w] = x + mem.
    set_delay allocates; the rest runs on the audio thread without allocating. */
class Comb
{
public:
    /** len in samples (>= 1). The ring becomes the smallest power of two not below 2 len,
        zeroed. Throws std::bad_alloc. */
    void set_delay (int len);
    void set_feedback (float fdbk) noexcept;
    void set_damp (float damp) noexcept;
    void clear_buffers() noexcept;
    /** dst receives the comb's output for src; both nbr_spl long, may not overlap. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    int get_delay() const noexcept { return len_; }
    int get_buf_len() const noexcept { return buf_len_; }
    float get_feedback() const noexcept { return fdbk_; }
    float get_damp() const noexcept { return damp_; }

private:
    void update_coef() noexcept { fdbk_damp_ = (1 - damp_) * fdbk_; }

    int len_ = 0;
    int write_pos_ = 0;
    int buf_len_ = 0;
    int mask_ = 0;
    std::vector<float> buf_;
    float fdbk_ = 0;
    float damp_ = 0;
    float fdbk_damp_ = 0;
    float mem_ = 0;
};

} // namespace mfx::pi::fv
