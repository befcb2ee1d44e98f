/*
 * Designs the two half-band coefficient pairs used by the effects and reports their combined
 * latency. design_pair stores both transition widths and fills each coefficient array through
 * HalfBandDesigner::derive_coefs, sized by the array itself. Each accessor keeps its pair in a
 * static, so the design runs only on the first call. get_round_trip_delay converts the delay of
 * each stage's even-index path into base-rate samples.
 */
#include "mfx/dsp/iir/HalfBandTables.h"

#include "mfx/dsp/iir/HalfBandDesigner.h"

namespace mfx::dsp::iir
{

namespace
{

HalfBandPair design_pair (double transition_2x4x, double transition_1x2x) noexcept
{
    HalfBandPair p;
    p.transition_2x4x = transition_2x4x;
    p.transition_1x2x = transition_1x2x;
    HalfBandDesigner::derive_coefs (p.coef_2x4x.data(), int (p.coef_2x4x.size()), transition_2x4x);
    HalfBandDesigner::derive_coefs (p.coef_1x2x.data(), int (p.coef_1x2x.size()), transition_1x2x);
    return p;
}

} // namespace

double HalfBandPair::get_round_trip_delay (double freq, double sample_freq) const noexcept
{
    // The 1x-2x stage runs at twice the base rate, so freq is expressed relative to 2 fs. The
    // 2x-4x stage below runs at four times the base rate and uses 4 fs.
    const double d8 = HalfBandDesigner::phase_delay_at (coef_1x2x.data(), int (coef_1x2x.size()),
                                                        freq * 0.5 / sample_freq, 0);
    const double d3 = HalfBandDesigner::phase_delay_at (coef_2x4x.data(), int (coef_2x4x.size()),
                                                        freq * 0.25 / sample_freq, 0);
    // Stage delays are scaled to base-rate samples and doubled for the up and down passes.
    // Example: d8 = 4 and d3 = 2 give 2 * (2 + 0.5) = 5 samples.
    return 2 * (0.5 * d8 + 0.25 * d3);
}

const HalfBandPair& use_half_band_sharp() noexcept
{
    // Function-local statics are initialised once, thread-safely.
    static const HalfBandPair pair = design_pair (0.255, 0.01);
    return pair;
}

const HalfBandPair& use_half_band_light() noexcept
{
    static const HalfBandPair pair = design_pair (0.225513, 0.0159287);
    return pair;
}

} // namespace mfx::dsp::iir
