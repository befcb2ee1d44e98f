#pragma once

#include "fstb/AllocAlign.h"

#include <vector>

namespace mfx::dsp::dyn
{

/** Soft limiter on the running RMS: samples are scaled by threshold / rms wherever the smoothed
    mean square exceeds threshold^2. Defaults: 44.1 kHz, 1 ms, threshold 1. Audio thread; the
    work buffer is allocated by the constructor. */
class RmsLimiter
{
public:
    static constexpr int max_chunk = 256;

    RmsLimiter();

    void set_time (float t) noexcept;
    void set_sample_freq (double fs) noexcept;
    void set_threshold (float thr) noexcept;
    void clear_buffers() noexcept;

    /** Limits nbr_spl >= 1 samples. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float sample_freq = 44100.0f;
    float time = 0.001f;
    float state = 0.0f;
    float coef = 1.0f;
    std::vector<float, fstb::AllocAlign<float, 16>> work;
    float threshold = 1.0f;
    float threshold_sq = 1.0f;

private:
    void update_coef() noexcept;
};

} // namespace mfx::dsp::dyn
