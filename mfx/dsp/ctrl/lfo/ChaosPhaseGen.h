#pragma once

#include "mfx/dsp/ctrl/lfo/PhaseGen.h"

#include <cstdint>

namespace mfx::dsp::ctrl::lfo
{

/** A phase generator with random "chaos" events: after a pause of two thirds of a period a bump
    (the phase pushed ahead and back) or a slide (one whole extra cycle, forward or backward) of
    random length runs, then the next pause starts. */
class ChaosPhaseGen
{
public:
    void set_sample_freq (double fs) noexcept;
    void set_period (double per) noexcept;
    void set_phase (double p) noexcept { phase_gen.phase = p; }
    /** Amount 0 .. 1: the share of slides among the events; 0 stops them. */
    void set_chaos (double x) noexcept;
    void tick (int nbr_spl) noexcept;
    /** The phase with the event's offset, in [0, 1). */
    double get_phase() const noexcept;
    void clear_buffers() noexcept;

    int interval = 256;
    int counter = 0;
    double env_pos = 0.0;
    double env_step = 0.0;
    double offset = 0.0;
    double bump_amp = 0.0;
    int amount = 0;
    PhaseGen phase_gen;
    uint32_t seed = 1;
    bool slide = false;
    bool negative = false;
    bool active = false;

private:
    void update_interval() noexcept;
    void next_seed() noexcept;
    void draw_event() noexcept;
};

} // namespace mfx::dsp::ctrl::lfo
