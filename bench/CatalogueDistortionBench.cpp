// Catalogue distortion and filter effects alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. Budgets: 50 times real time for the
// four-times over-sampled effects (2.4 M frames/s, a 64-frame call in under 27 us), 500 times
// for the all-pass distortion without over-sampling (24 M frames/s, under 2.7 us), 200 times
// for the two pulse-width distortions (9.6 M frames/s, under 6.7 us).

#include "CatalogueBench.h"
#include "mfx/pi/dclip/DiodeClipper.h"
#include "mfx/pi/dist3/Dist3.h"
#include "mfx/pi/distpwm/DistoPwm.h"
#include "mfx/pi/distpwm2/DistoPwm2.h"
#include "mfx/pi/distapf/DistApf.h"
#include "mfx/pi/moog1/MoogLpf.h"
#include "mfx/pi/dist1/DistoSimple.h"
#include "mfx/pi/lpfs/Squeezer.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;

void bm_diode_clipper (benchmark::State& state)
{
    bm_effect<mfx::pi::dclip::DiodeClipper> (state, {{0, 10.0}});
}

void bm_squeezer (benchmark::State& state)
{
    bm_effect<mfx::pi::lpfs::Squeezer> (state, {{1, 0.8}});
}

void bm_disto_simple (benchmark::State& state)
{
    bm_effect<mfx::pi::dist1::DistoSimple> (state, {{0, 10.0}});
}

void bm_dist_apf_x1 (benchmark::State& state)
{
    bm_effect<mfx::pi::distapf::DistApf> (state, {{0, 64.0}});
}
void bm_dist_apf_x4 (benchmark::State& state)
{
    bm_effect<mfx::pi::distapf::DistApf> (state, {{0, 64.0}, {2, 1.0}});
}

void bm_ladder_lp4 (benchmark::State& state)
{
    bm_effect<mfx::pi::moog1::MoogLpf> (state, {{2, 2000.0}, {3, 0.9}});
}
// Per-sample path: "BP4" with self-FM.
void bm_ladder_bp4_self_fm (benchmark::State& state)
{
    bm_effect<mfx::pi::moog1::MoogLpf> (state,
                                        {{0, 2.0}, {2, 2000.0}, {3, 0.9}, {7, 1.0}, {8, 1.0}});
}

void bm_dist3_default (benchmark::State& state)
{
    bm_effect<mfx::pi::dist3::Dist3> (state, {});
}
// Feedback bias (16-sample sub-blocks) with the supply-rail model.
void bm_dist3_fdbk_psu (benchmark::State& state)
{
    bm_effect<mfx::pi::dist3::Dist3> (state, {{5, 0.5}, {7, 1.0}, {10, 1.0}});
}

void bm_disto_pwm (benchmark::State& state)
{
    bm_effect<mfx::pi::distpwm::DistoPwm> (state, {});
}

// All four pulse voices sounding.
void bm_disto_pwm2_four_voices (benchmark::State& state)
{
    bm_effect<mfx::pi::distpwm2::DistoPwm2> (state, {{7, 1.0}, {10, 1.0}, {13, 1.0}, {16, 1.0}});
}

} // namespace

BENCHMARK (bm_diode_clipper);
BENCHMARK (bm_dist3_default);
BENCHMARK (bm_dist3_fdbk_psu);
BENCHMARK (bm_disto_pwm);
BENCHMARK (bm_disto_pwm2_four_voices);
BENCHMARK (bm_ladder_lp4);
BENCHMARK (bm_ladder_bp4_self_fm);
BENCHMARK (bm_dist_apf_x1);
BENCHMARK (bm_dist_apf_x4);
BENCHMARK (bm_disto_simple);
BENCHMARK (bm_squeezer);
