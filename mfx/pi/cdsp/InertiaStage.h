#pragma once

namespace mfx::pi::cdsp
{

/** A follower with momentum: it jumps up to a rising input, and after a peak coasts on with the
    velocity it had, decelerating, but never more than margin above the input. Audio thread. */
class InertiaStage
{
public:
    void set_sample_freq (double fs) noexcept;
    void clear_buffers() noexcept;

    /** dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float sample_freq = 44100.0f;
    float y = 0.0f;
    float v = 0.0f;
    float decel = float (2.5e6 / (44100.0 * 44100.0));
    float k = 0.5f;
    float x_prev = 0.0f;
    float v_floor = float (2000.0 / 44100.0);
    float margin = 20.0f;
};

} // namespace mfx::pi::cdsp
