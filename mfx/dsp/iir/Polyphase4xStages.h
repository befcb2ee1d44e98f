#pragma once

namespace mfx::dsp::iir
{

/** The coefficients and memories of the two polyphase half-band stages of first-order all-pass
    sections that make a four-times over-sampler, shared by Upsampler4xSimd and
    Downsampler4xSimd (which run them in opposite directions): NC2 coefficients between the base
    rate and twice the base rate (run on four-lane vectors, two lanes carrying the two paths) and
    NC4 coefficients between twice and four times the base rate (scalar). Only <3, 8> is built.

    Created zeroed; load the coefficients (HalfBandDesigner sets) before the first block. */
template <int NC4, int NC2> class alignas (16) Polyphase4xStages
{
    static_assert (NC4 >= 2 && NC2 >= 2 && NC2 % 2 == 0, "unsupported coefficient counts");

public:
    /** Converts both sets to float and loads them. */
    void set_coefs (const double coef_2x4x[NC4], const double coef_1x2x[NC2]) noexcept;

    /** Zeroes every memory; the coefficients stay. */
    void clear_buffers() noexcept;

    // One (coefficient, memory) pair per entry. The first entries carry only the input memories
    // of the paths; every later entry is a section and its last output.
    struct ScalarPair
    {
        float coef = 0.0f;
        float mem = 0.0f;
    };

    struct alignas (16) VectorPair
    {
        alignas (16) float coef[4] = {};
        alignas (16) float mem[4] = {};
    };

    // 2x-4x: [0] even-path input, [1] odd-path input, [2 + i] section of coefficient i.
    ScalarPair stage_2x4x[NC4 + 2];

    // 1x-2x: [0] input vector, [s + 1] section s: lane 0 = coef[2 s + 1] (odd path),
    // lane 1 = coef[2 s] (even path), lanes 2 and 3 unused.
    VectorPair stage_1x2x[NC2 / 2 + 1];
};

} // namespace mfx::dsp::iir
