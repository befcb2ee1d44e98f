#pragma once

namespace mfx::dsp::iir
{

/** Designs the all-pass coefficients of a polyphase half-band pair (closed-form elliptic design
    through Jacobi theta series) and reports the delay of a path, so that effects can announce
    their latency.

    A set holds nbr_coefs coefficients in (0, 1), increasing. Even indices form one path, odd
    indices the other; coefficient a is the section (a + z^-2) / (1 + a z^-2) at the higher
    rate. transition is the width of the transition band relative to the higher rate, centred on
    a quarter of that rate, in (0, 0.5); nbr_coefs >= 1. Nothing is checked.

    Double precision, message thread; callers cache the sets. */
class HalfBandDesigner
{
public:
    HalfBandDesigner() = delete;

    /** Fills coef_arr[0 .. nbr_coefs - 1]. */
    static void derive_coefs (double coef_arr[], int nbr_coefs, double transition) noexcept;

    /** Phase delay, in samples of the path's rate, of the even-index path at f_rel (relative to
        that rate). flag 1 selects the form used by 90-degree networks. 0 when nbr_coefs < 1. */
    static double phase_delay_at (const double coef_arr[], int nbr_coefs, double f_rel,
                                  int flag) noexcept;

    /** k (returned squared) and q of the elliptic design for a transition width. */
    static void design_params (double& k, double& q, double transition) noexcept;

    static double coef_from_params (int index, double k, double q, int order) noexcept;
    static double series_num (double q, int order, int c) noexcept;
    static double series_den (double q, int order, int c) noexcept;

    /** Phase delay of one section of coefficient a at f_rel. */
    static double section_delay (double a, double f_rel, int flag) noexcept;
};

} // namespace mfx::dsp::iir
