#pragma once

#include "mfx/dsp/spat/ReverbTuning.h"
#include "mfx/pi/fv/AllPass.h"
#include "mfx/pi/fv/Comb.h"

#include <array>

namespace mfx::pi::fv
{

/** One channel of the reverberator: parallel combs followed by series all-passes. */
struct Channel
{
    std::array<Comb, dsp::spat::ReverbTuning::nbr_combs> comb_arr;
    std::array<AllPass, dsp::spat::ReverbTuning::nbr_allpasses> ap_arr;
};

} // namespace mfx::pi::fv
