#pragma once

namespace mfx::dsp::osc
{

/** Four lanes of a quadrature (cos, sin) oscillator holding four consecutive samples, advanced
    together by four sample steps at a time with the three-shear rotation
    u' = u - t v, v' = v + s u', u'' = u' - t v' (t = step_t, s = step_s). */
struct alignas (16) QuadOsc4
{
    float cos[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float sin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float step_t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float step_s[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    /** Phase 0 in every lane (cos 1, sin 0); the step is kept. */
    void reset() noexcept;

    /** Sets the angular step w (radians per sample): the lanes become four consecutive
        samples (lane k rotated by k w from lane 0) and the vector step a rotation by 4 w. */
    void set_step (double w) noexcept;
};

} // namespace mfx::dsp::osc
