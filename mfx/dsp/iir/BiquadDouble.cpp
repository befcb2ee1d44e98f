#include "mfx/dsp/iir/BiquadDouble.h"

namespace mfx::dsp::iir
{

void BiquadDouble::clear_buffers() noexcept
{
    x1 = 0.0;
    x2 = 0.0;
    y1 = 0.0;
    y2 = 0.0;
}

void BiquadDouble::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    const double b0 = b[0];
    const double b1 = b[1];
    const double b2 = b[2];
    const double a1 = a[1];
    const double a2 = a[2];
    double xm1 = x1;
    double xm2 = x2;
    double ym1 = y1;
    double ym2 = y2;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        // The input is read before the output is written: in-place works.
        const double x = src[pos];
        const double y = b0 * x + b1 * xm1 + b2 * xm2 - (a1 * ym1 + a2 * ym2);
        dst[pos] = float (y);
        xm2 = xm1;
        xm1 = x;
        ym2 = ym1;
        ym1 = y;
    }
    // The histories persist between blocks only through these write-backs.
    x1 = xm1;
    x2 = xm2;
    y1 = ym1;
    y2 = ym2;
}

} // namespace mfx::dsp::iir
