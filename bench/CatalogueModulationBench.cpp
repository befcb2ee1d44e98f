// The tremolos and the photocell phase shifter alone, as their FX modules run them (see
// CatalogueBench.h).

#include "CatalogueBench.h"
#include "mfx/pi/smood/SkoolMood.h"
#include "mfx/pi/trem1/Tremolo.h"
#include "mfx/pi/tremh/HarmTrem.h"

#include <cmath>

namespace
{

using catalogue_bench::bm_effect;

void bm_tremolo (benchmark::State& state)
{
    bm_effect<mfx::pi::trem1::Tremolo> (state, {});
}

void bm_harm_trem (benchmark::State& state)
{
    bm_effect<mfx::pi::tremh::HarmTrem> (state, {});
}

void bm_skool_mood (benchmark::State& state)
{
    bm_effect<mfx::pi::smood::SkoolMood> (state, {});
}

// Feedback level and channel crossmix get a new value at every call, sweeping their whole
// ranges: the ramps never settle.
void bm_skool_mood_fdbk_xmix_moving (benchmark::State& state)
{
    using mfx::pi::smood::SkoolMoodDesc;
    // One sweep of 256 calls over the normalised range, crossmix against feedback.
    constexpr int nbr_steps = 256;
    std::vector<double> up (nbr_steps);
    std::vector<double> down (nbr_steps);
    for (int i = 0; i < nbr_steps; ++i)
    {
        up[std::size_t (i)] = 0.5 - 0.5 * std::cos (6.2831853 * i / nbr_steps);
        down[std::size_t (i)] = 1 - up[std::size_t (i)];
    }
    bm_effect<mfx::pi::smood::SkoolMood> (state, {},
                                          {{SkoolMoodDesc::Param_FDBK_LEVEL, up, 1, true},
                                           {SkoolMoodDesc::Param_CROSSMIX, down, 1, true}});
}

} // namespace

BENCHMARK (bm_tremolo);
BENCHMARK (bm_harm_trem);
BENCHMARK (bm_skool_mood);
BENCHMARK (bm_skool_mood_fdbk_xmix_moving);
