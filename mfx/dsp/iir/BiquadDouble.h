#pragma once

namespace mfx::dsp::iir
{

/** Scalar two-pole, two-zero section with double-precision coefficients and histories, direct
    form I:
        y = b0 x + b1 x[n-1] + b2 x[n-2] - (a1 y[n-1] + a2 y[n-2])
    For sections whose poles lie so close to z = 1 (corners of a few Hz, or a few tens of Hz at
    high or over-sampled rates) that float coefficients would move them far from their place or
    out of the unit circle: a Butterworth pair keeps only about 4 / k^2 between its poles and
    z = 1 (k = cot (pi f / fs)), which float resolves no better than 1e-7.
    The owner writes b[] and a[] directly (a[0] is never read); float in and out. Default-
    constructed, the section is an identity. Plain data, copyable. Audio thread. */
class BiquadDouble
{
public:
    /** Clears the histories; the coefficients stay. */
    void clear_buffers() noexcept;

    /** Filters nbr_spl >= 1 samples. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    /** One sample. */
    inline float process_sample (float x) noexcept
    {
        const double xd = x;
        const double y = b[0] * xd + b[1] * x1 + b[2] * x2 - (a[1] * y1 + a[2] * y2);
        x2 = x1;
        x1 = xd;
        y2 = y1;
        y1 = y;
        return float (y);
    }

    double b[3] = {1.0, 0.0, 0.0};
    double a[3] = {0.0, 0.0, 0.0};

    // x[n-1], x[n-2], y[n-1], y[n-2].
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};

} // namespace mfx::dsp::iir
