#pragma once

namespace rsplold
{

/** Polyphase IIR half-band decimator by two: two chains of first-order all-passes
    y[n] = c (x[n] - y[n-1]) + x[n-1], odd input samples through four stages (c0, c2, c4, c6),
    even ones through three (c1, c3, c5), the output being the sum of both chains (a DC gain of
    2: callers scale their input by 0.5). Audio thread. */
class Downsampler2Flt
{
public:
    static constexpr int nbr_coefs = 7;

    Downsampler2Flt() noexcept;
    virtual ~Downsampler2Flt() = default;

    /** n outputs from 2n inputs taken as (even, odd) pairs. dest may equal src. */
    void decimate (float* dest, const float* src, int n) noexcept;

    /** n samples at the output rate through the even chain, the odd chain fed zeros: the same
        phase response as the decimated path, for material rendered at the output rate.
        dest may equal src. */
    void match_phase (float* dest, const float* src, int n) noexcept;

    /** All states to 0. */
    void reset() noexcept;

private:
    float coef_[nbr_coefs];
    // Odd chain: input memory of stages 0 .. 3 and output memory of stage 3.
    float odd_[5];
    // Even chain: input memory of stages 0 .. 2 and output memory of stage 2.
    float even_[4];
};

} // namespace rsplold
