#pragma once

namespace mfx::pi::colorme
{

/** Four peaking sections in series, built on a trapezoidal state-variable filter, held side
    by side in the four lanes of its vectors (section j in lane j). Per sample and section:
        diff = x - s2; f = g0 diff + g1 s1; y = x + bw (f + s1);
        s2 += 2 (g2 diff + g0 s1); s1 += 2 f
    With four samples or more a block runs the four sections at once as a pipeline; the result
    equals the plain series cascade sample by sample. A section with bw = 0 passes its input.

    Must be 16-byte aligned. Coefficients and block processing on the audio thread. */
class FormantFilter
{
public:
    static constexpr int nbr_lanes = 4;

    /** All coefficients to 0. */
    void clear_coefs() noexcept;
    /** States to 0; the coefficients stay. */
    void clear_buffers() noexcept;
    void set_coefs (int lane, float g0, float g1, float g2, float bw) noexcept;
    /** Sets only the band weight of a lane. */
    void set_bw (int lane, float bw) noexcept { bw_[lane] = bw; }
    float get_bw (int lane) const noexcept { return bw_[lane]; }

    /** Filters nbr_spl >= 0 samples through the four sections. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

private:
    float process_lane (int lane, float x) noexcept;
    float process_from (int lane, float x) noexcept;

    alignas (16) float g0_[nbr_lanes] = {};
    alignas (16) float g1_[nbr_lanes] = {};
    alignas (16) float g2_[nbr_lanes] = {};
    alignas (16) float bw_[nbr_lanes] = {};
    alignas (16) float s1_[nbr_lanes] = {};
    alignas (16) float s2_[nbr_lanes] = {};
    alignas (16) float pipe_[nbr_lanes] = {};
};

} // namespace mfx::pi::colorme
