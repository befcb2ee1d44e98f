#pragma once

namespace mfx::pi::cdsp
{

/** Overload model: below a threshold the output glides toward the input, pulled toward a target
    rail as the input grows; once the input reaches the threshold the output starts swinging
    between the rails at a speed that follows the input's RMS level, until it falls back inside
    the input's excursion. Audio thread. */
class OverloadStage
{
public:
    static constexpr int max_chunk = 256;

    OverloadStage() noexcept;

    void set_sample_freq (double fs) noexcept;
    void clear_buffers() noexcept;

    /** dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    /** RMS smoother of the input level. */
    struct RmsSmoother
    {
        float sample_freq = 44100.0f;
        float time = 1.0f;
        float ms = 0.0f;
        float ms_coef = 1.0f;
    };

    float sample_freq = 44100.0f;
    float target_pos = 1.0f;
    float target_neg = -1.0f;
    float thr = 2.0f;
    bool swinging = false;
    float sign = 1.0f;
    float vel = 0.0f;
    float speed_floor = 1.0f / 256.0f;
    float rate = 1.0f;
    float y = 0.0f;
    RmsSmoother rms;

private:
    float rms_buf_[max_chunk];
};

} // namespace mfx::pi::cdsp
