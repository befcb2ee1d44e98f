#pragma once

namespace mfx::dsp::iir
{

/** Maps analogue (s-plane) prototypes to digital (z-plane) coefficients with the bilinear
    transform s = k (1 - z^-1) / (1 + z^-1). Prototypes are normalised so that their cut-off or
    centre frequency lies at s = j; for a digital frequency f0 at rate fs the caller passes
    k = 1 / tan (pi f0 / fs).

    s arrays are indexed by power of s; z arrays by power of z^-1, with z_a[0] written as 1.
    Stateless; any thread. */
class BilinearXform
{
public:
    BilinearXform() = delete;

    /** H(s) = (b0 + b1 s + b2 s^2) / (a0 + a1 s + a2 s^2) -> H(z). */
    static void xform_2nd_order (float z_b[3], float z_a[3], const float s_b[3], const float s_a[3],
                                 float k) noexcept;

    /** The same in double precision, for sections whose poles lie near z = 1 (BiquadDouble). */
    static void xform_2nd_order (double z_b[3], double z_a[3], const double s_b[3],
                                 const double s_a[3], double k) noexcept;

    /** H(s) = (b0 + b1 s) / (a0 + a1 s) -> H(z). */
    static void xform_1st_order (float z_b[2], float z_a[2], const float s_b[2], const float s_a[2],
                                 float k) noexcept;

    /** Monic z polynomial of s^2 + a s + 1, stored by RISING power of z (z[2] is 1). Used where
        only the pole positions matter. */
    static void xform_poly_2nd (float z[3], float a, float k) noexcept;

    /** Monic z polynomial of s + 1, stored by rising power of z (z[1] is 1). */
    static void xform_poly_1st (float z[2], float k) noexcept;

    /** Pole of the first-order section s + 1 in the z plane: (1 - k) / (1 + k). */
    static float pole_coef_1st (float k) noexcept;

    /** tan (pi f / fs) / tan (pi f_ref / fs): the warping of f relative to f_ref. */
    static double prewarp_ratio (double f, double f_ref, double fs) noexcept;
};

} // namespace mfx::dsp::iir
