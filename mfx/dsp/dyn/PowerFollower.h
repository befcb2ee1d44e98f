#pragma once

namespace mfx::dsp::dyn
{

/** One-pole smoother of the squared signal (the running mean square). Defaults: 44.1 kHz and
    1 ms, like RmsLimiter. Audio thread. */
class PowerFollower
{
public:
    PowerFollower() noexcept;

    void set_time (float t) noexcept;
    void set_sample_freq (double fs) noexcept;
    void update_coef() noexcept;
    void clear_buffers() noexcept;

    /** Writes the smoothed mean square of nbr_spl >= 1 samples. dst may equal src. */
    void process_block_power (float* dst, const float* src, int nbr_spl) noexcept;

    /** Writes the square root of the smoothed mean square. dst may equal src. */
    void process_block_rms (float* dst, const float* src, int nbr_spl) noexcept;

    float sample_freq = 44100.0f;
    float time = 0.001f;
    float state = 0.0f;
    float coef = 1.0f;
};

} // namespace mfx::dsp::dyn
