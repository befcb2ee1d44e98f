#pragma once

namespace mfx::dsp::iir
{

/** Four-times down-sampler, the counterpart of Upsampler4xSimd: the NC4-coefficient half-band
    stage takes four times the base rate to twice the base rate (scalar), the NC2-coefficient
    stage takes it to the base rate (four-lane vectors, two lanes carrying the paths). Only
    <3, 8> is built.

    Created zeroed; load the coefficients before the first block. The memories carry over between
    blocks. Audio thread; no allocation (the intermediate lives on the stack). */
template <int NC4, int NC2> class alignas (16) Downsampler4xSimd
{
    static_assert (NC4 >= 2 && NC2 >= 2 && NC2 % 2 == 0, "unsupported coefficient counts");

public:
    /** Converts both sets to float and loads them. */
    void set_coefs (const double coef_2x4x[NC4], const double coef_1x2x[NC2]) noexcept;

    /** Reads 4 x nbr_spl samples of src, writes nbr_spl samples to dst. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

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

    // Same layout as in Upsampler4xSimd.
    ScalarPair stage_2x4x[NC4 + 2];
    VectorPair stage_1x2x[NC2 / 2 + 1];
};

} // namespace mfx::dsp::iir
