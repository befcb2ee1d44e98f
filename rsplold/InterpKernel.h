#pragma once

#include <vector>

namespace rsplold
{

/** Impulse response of a 64-phase FIR interpolator of nbr_taps taps, sampled 64 times per table
    sample: nbr_taps * 64 values, symmetric about index nbr_taps * 32 (the read position), 0 at
    index 0 and past the end.

    It is a Blackman-windowed sinc whose cut-off is chosen so the centre value equals peak, then
    scaled phase by phase so that each of the 64 phases sums to exactly 1: a constant table
    plays back at its own level whatever the fractional position. A peak below 1 puts the
    cut-off under the table's Nyquist frequency; above 1, over it (for reading at twice the
    output rate, where the decimator removes what lies above). */
std::vector<double> make_interp_kernel (int nbr_taps, double peak);

} // namespace rsplold
