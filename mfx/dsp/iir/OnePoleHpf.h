#pragma once

namespace mfx::dsp::iir
{

/** First-order high-pass section H(s) = s / (s + 1), warped with the fast cotangent.
    Set the sample rate, then the cut-off, before processing. Audio thread. */
class OnePoleHpf
{
public:
    /** Stores fs and 1 / fs (Hz), then recomputes the coefficients. */
    void set_sample_freq (double fs) noexcept;

    /** Stores the cut-off (Hz); recomputes the coefficients once a sample rate is known. */
    void set_freq (float f) noexcept;

    void update_coefs() noexcept;
    void clear_buffers() noexcept;

    /** Filters nbr_spl >= 1 samples. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float b0 = 1.0f;
    float b1 = 0.0f;
    float a0 = 0.0f; // Never read.
    float a1 = 0.0f;
    float mem_x = 0.0f;
    float mem_y = 0.0f;

    // Zero until set: an early set_freq() then only stores the frequency.
    float sample_freq = 0.0f;
    float inv_fs = 0.0f;
    float freq = 0.0f;
};

} // namespace mfx::dsp::iir
