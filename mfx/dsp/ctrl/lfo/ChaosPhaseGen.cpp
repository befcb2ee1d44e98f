/*
 * Adds random phase events on top of a PhaseGen. set_sample_freq and set_period recompute the
 * pause between events (two thirds of a period, in samples) and restart its count. tick advances
 * the base phase, uses up the pause, then draws an event's length, kind and direction from a
 * seeded generator and moves env_pos from -1 to 1, deriving offset on each call. get_phase adds
 * offset to the base phase and wraps the sum. A chaos amount of 0 ends any running event.
 */
#include "mfx/dsp/ctrl/lfo/ChaosPhaseGen.h"

#include <algorithm>
#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

void ChaosPhaseGen::set_sample_freq (double fs) noexcept
{
    phase_gen.set_sample_freq (fs);
    update_interval();
}

void ChaosPhaseGen::set_period (double per) noexcept
{
    phase_gen.set_period (per);
    update_interval();
}

void ChaosPhaseGen::update_interval() noexcept
{
    counter = 0;
    // Pause in samples, rounded; for example, 1 s at 44100 Hz gives 44100 * 2 / 3 = 29400.
    interval = int (std::lrint (float (phase_gen.period * phase_gen.sample_freq * 2.0 / 3.0)));
}

void ChaosPhaseGen::set_chaos (double x) noexcept
{
    // floor (x 256), as the halved nearest integer of 2 x 256 - 0.5.
    amount = int (std::lrint (float (x * 256) * 2.0f - 0.5f)) >> 1;
    // Clearing the event state here means that raising the amount again starts with no leftover
    // offset, since tick and get_phase then ignore the event fields.
    if (amount <= 0)
    {
        active = false;
        env_pos = 0.0;
        offset = 0.0;
    }
}

void ChaosPhaseGen::next_seed() noexcept
{
    // Multiplier 48271 modulo 2^31 - 1 (the MINSTD generator); the 64-bit product cannot overflow,
    // and a nonzero seed stays nonzero.
    seed = uint32_t ((uint64_t (seed) * 48271u) % 2147483647u);
}

void ChaosPhaseGen::draw_event() noexcept
{
    next_seed();
    const double r = seed * (1.0 / 2147483648.0);
    // The event lasts between 0.25 and 4 periods.
    const double len = ((r * 2.1875 + 1.25) * r + 0.3125) * r + 0.25;
    // env_pos covers 2 units (-1 to 1) over len periods; at 44100 Hz, 1 s period and len 1, the
    // step is 2 / 44100.
    env_step = 2.0 / (double (float (phase_gen.sample_freq * phase_gen.period)) * len);
    next_seed();
    // The low byte is 0..255, so a slide occurs with probability amount / 256 and always at amount
    // 256 (x = 1).
    slide = int (seed & 0xFF) < amount;
    if (! slide)
    {
        next_seed();
        const double b = seed * (1.0 / 2147483648.0);
        // Squaring favours small bump heights while keeping them in [0, 1).
        bump_amp = b * b;
    }
    // Slides shorter than one period always run forward.
    if (len < 1.0 && slide)
    {
        negative = false;
    }
    else
    {
        next_seed();
        negative = (seed & 1) != 0;
    }
}

void ChaosPhaseGen::tick (int nbr_spl) noexcept
{
    phase_gen.tick (nbr_spl);
    if (amount < 1)
    {
        return;
    }

    int waited = 0;
    while (! active && waited < nbr_spl)
    {
        // The chunk is capped by both the rest of the pause and the rest of the block.
        const int g = std::min (interval - counter, nbr_spl - waited);
        counter += g;
        if (counter >= interval)
        {
            // The chunk in which the event starts belongs to the event.
            counter = 0;
            active = true;
            env_pos = -1.0;
            draw_event();
        }
        else
        {
            waited += g;
        }
    }

    // Only the samples after the pause move the envelope; waited holds the pause samples that fall
    // inside this block.
    env_pos += (nbr_spl - waited) * env_step;
    if (env_pos > 1.0)
    {
        active = false;
        env_step = 0.0;
        env_pos = 0.0;
        offset = 0.0;
        counter = 0;
    }
    else if (active)
    {
        const double e2 = env_pos * env_pos;
        if (slide)
        {
            // A smooth step from 0 to 1: one whole extra cycle.
            offset = (3.0 - e2) * env_pos * 0.25 + 0.5;
        }
        else
        {
            // w is 0 at both ends of the event and 1 at env_pos 0, so the bump peaks at bump_amp
            // and returns to 0.
            const float w = float (1.0 - e2);
            offset = double (w * w * float (bump_amp));
        }
        if (negative)
        {
            offset = -offset;
        }
    }
}

double ChaosPhaseGen::get_phase() const noexcept
{
    double p = phase_gen.phase;
    if (amount > 0)
    {
        // Adding 1 keeps p non-negative for offsets down to -1, so the loop only has to subtract;
        // for example, phase 0.2 with offset -0.5 gives 1.7, then 0.7.
        p += offset + 1.0;
        while (p >= 1.0)
        {
            p -= 1.0;
        }
    }
    return p;
}

void ChaosPhaseGen::clear_buffers() noexcept
{
    active = false;
    counter = 0;
    env_pos = 0.0;
    env_step = 0.0;
    offset = 0.0;
    // Resetting the seed makes the sequence of events repeat after each clear.
    seed = 1;
}

} // namespace mfx::dsp::ctrl::lfo
