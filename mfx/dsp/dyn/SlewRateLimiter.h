#pragma once

namespace mfx::dsp::dyn
{

/** Limits how fast a signal may rise or fall, in units per second. Set the sample rate and the
    rates before processing (they start at 44.1 kHz and 0, which holds the output still).
    Audio thread. */
class SlewRateLimiter
{
public:
    void set_sample_freq (double fs) noexcept;
    void set_rise_rate (float rate) noexcept;
    void set_fall_rate (float rate) noexcept;
    void set_rates (float rate) noexcept;
    void clear_buffers() noexcept;

    /** Limits nbr_spl >= 1 samples. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float sample_freq = 44100.0f;
    float inv_fs = 1.0f / 44100.0f;
    float rise_rate = 0.0f;
    float fall_rate = 0.0f;
    float rise_step = 0.0f;
    float fall_step = 0.0f;
    float state = 0.0f;
};

} // namespace mfx::dsp::dyn
