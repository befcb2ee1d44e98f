#pragma once

namespace mfx::pi::distpwm2
{

/** One pulse voice: a short waveform restarted at chosen crossings of the input. The position
    counts samples since the last restart; idle_pos marks a finished waveform.

    Waveforms over the half period L ("period"): rectangle (+A for L samples, then -A), ramp
    (from -A to +A over 2 L, then -A), one smooth cycle of 2 L, a smooth wave of period 2 L
    decaying to 0 over 25 periods, a saw of period 2 L decaying the same way. Edges falling
    inside a sample are interpolated linearly.

    Plain data; audio thread. */
class PulseVoice
{
public:
    enum Type
    {
        Type_RECT = 0,
        Type_RAMP,
        Type_CYCLE,
        Type_SINE,
        Type_SAW,

        Type_NBR_ELT
    };

    static constexpr float idle_pos = 1e6f;

    PulseVoice() noexcept;

    /** Restarts the waveform: the position becomes x, the part of the current sample that lies
        after the restart (0 to 1). */
    void set_phase (float x) noexcept { phase = x; }
    /** Half period in samples, > 0. */
    void set_period (float x) noexcept;
    void set_type (int t) noexcept { type = t; }
    void set_idle() noexcept { phase = idle_pos; }

    /** Writes nbr_spl >= 0 samples and advances the position. */
    void render (float* dst, int nbr_spl) noexcept;

    float amplitude = 0.125f;
    int type = Type_RECT;
    float period = 100;
    float inc = 0.01f;
    float phase = 0;

private:
    void render_rect (float* dst, int nbr_spl) noexcept;
};

} // namespace mfx::pi::distpwm2
