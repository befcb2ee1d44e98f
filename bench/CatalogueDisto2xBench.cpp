// The double distortion alone, as its FX module runs it: process_block called directly, stereo
// noise in 64-sample calls at 48 kHz. Items are stereo frames: items_per_second is samples per
// second of each channel. Budget: 50 times real time (2.4 M frames/s, a 64-frame call in under
// 27 us), at the defaults and with the density on and a stateful type in stage 2.

#include "CatalogueBench.h"
#include "mfx/pi/dist2/Disto2x.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;
using mfx::pi::dist2::Disto2x;
using D = mfx::pi::dist2::Disto2xDesc;

void bm_disto2x_defaults (benchmark::State& state)
{
    bm_effect<Disto2x> (state, {});
}

// Density at 0.5 runs both level followers and the gain ramp; "Attract" (17) and "Porridge"
// (14) are the stateful types that work sample by sample.
void bm_disto2x_density_attract (benchmark::State& state)
{
    bm_effect<Disto2x> (state, {{D::Param_DENSITY, 0.5},
                                {D::Param_ATK_GAIN, 4.0},
                                {D::Param_S2_TYPE, 17},
                                {D::Param_S2_GAIN, 30.0}});
}

void bm_disto2x_density_porridge (benchmark::State& state)
{
    bm_effect<Disto2x> (state, {{D::Param_DENSITY, 0.5},
                                {D::Param_ATK_GAIN, 4.0},
                                {D::Param_S2_TYPE, 14},
                                {D::Param_S2_GAIN, 30.0}});
}

} // namespace

BENCHMARK (bm_disto2x_defaults);
BENCHMARK (bm_disto2x_density_attract);
BENCHMARK (bm_disto2x_density_porridge);
