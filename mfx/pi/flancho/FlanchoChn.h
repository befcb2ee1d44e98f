#pragma once

#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReader.h"

#include <array>
#include <cstdint>

namespace mfx::dsp::rspl
{
class InterpolatorInterface;
}

namespace mfx::pi::flancho
{

/** One tap of the flanger: its reader on the channel's line, the LFO that sweeps its delay,
    its phase offset against the channel (periods, used modulo 1) and a first-order high-pass
    on the fed-back tap (only voice 0 feeds back). */
struct Voice
{
    dsp::dly::DelayLineReader reader;
    dsp::ctrl::lfo::LfoModule lfo;
    double phase_ofs = 0;
    float b0 = 1;
    float b1 = 0;
    float a1 = 0;
    float x1 = 0;
    float y1 = 0;
};

/** One channel of the flanger/chorus: a delay line of up to 80 ms read by up to four voices
    whose delays an LFO each sweeps around a centre time; voice 0 is fed back into the line.
    The LFOs are ticked once per chunk (at most 64 times per period) and the readers glide
    linearly between those points.

    Built and re-rated (set_sample_freq) on the set-up thread; once the line holds storage for
    the highest rate it will run at, set_sample_freq allocates nothing and may be called on the
    audio thread like the other setters and process_block. */
class FlanchoChn
{
public:
    static constexpr int nbr_voices = 4;
    static constexpr double max_delay_time = 0.08;

    /** interp (not owned) reads the line. rd_buf (rd_len samples) is the readers' cross-fade
        scratch and voice_buf (voice_len samples) receives each voice's tap; neither is owned,
        both may be shared with other channels rendered one after the other. voice_len caps
        the chunk length. Throws std::bad_alloc. */
    FlanchoChn (dsp::rspl::InterpolatorInterface& interp, float* rd_buf, int rd_len,
                float* voice_buf, int voice_len);
    FlanchoChn (const FlanchoChn&) = delete;
    FlanchoChn& operator= (const FlanchoChn&) = delete;

    /** fs in Hz (the rate this channel runs at). fast picks the approximate high-pass
        coefficients. Resizes the line when it needs more room: throws std::bad_alloc. */
    void set_sample_freq (double fs, bool fast, dsp::rspl::InterpolatorInterface& interp);
    void set_speed (double hz) noexcept;
    /** Centre of the sweep, seconds (at most 0.04). */
    void set_delay (double t) noexcept;
    /** 0 to 1: the delay swings between (1 - depth) and (1 + depth) times the centre. */
    void set_depth (double depth) noexcept;
    /** Target gain of voice 0's tap fed back into the line; reached over the next block. */
    void set_feedback (double fdbk) noexcept;
    /** 0 sine, 1 triangle (slope from the shape), 2 parabola, 3 inverted parabola, 4 ramp up,
        5 ramp down, 6 random; other values give the sine. All four voices take it. */
    void set_waveform (int wf) noexcept;
    /** -1 to 1: bends the LFO curve, or sets the slope of the triangle. */
    void set_shape (double s) noexcept;
    /** true negates the wet signal. */
    void set_mix_mode (bool sub_flag) noexcept;
    /** 1 to 4. Voices that join start in step with voice 0. */
    void set_nbr_voices (int n) noexcept;
    /** Phase of this channel against the others, periods. */
    void set_phase_offset (double p) noexcept;
    /** Sets every LFO's phase to p plus the channel's and the voice's offsets, periods. */
    void set_phase_set (double p) noexcept;
    void clear_buffers() noexcept;
    /** Writes nbr_spl wet samples to dst from src (different buffers). */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    int get_max_chunk_len() const noexcept { return max_chunk_len_; }
    int get_tick_len() const noexcept { return tick_len_; }
    int get_nbr_voices() const noexcept { return nbr_voices_; }
    double get_voice_gain() const noexcept { return voice_gain_; }
    double get_sample_freq() const noexcept { return sample_freq_; }
    const Voice& use_voice (int k) const noexcept { return voice_arr_[std::size_t (k)]; }
    const dsp::dly::DelayLine& use_line() const noexcept { return line_; }
    /** Delay the voice's LFO asks for now, seconds. */
    double compute_delay (int k) const noexcept;

private:
    void apply_waveform (Voice& v) const noexcept;
    void update_variation() noexcept;
    void update_chunk_len() noexcept;
    void update_tick_len() noexcept;

    // The line comes first: the voices' readers point into it and go before it.
    dsp::dly::DelayLine line_;
    std::array<Voice, nbr_voices> voice_arr_;
    double sample_freq_ = 44100;
    double phase_ofs_ = 0;
    float* rd_buf_ = nullptr;
    std::int32_t rd_len_ = 0;
    float* voice_buf_ = nullptr;
    std::int32_t voice_len_ = 0;
    int nbr_voices_ = 1;
    double voice_gain_ = 1;
    double period_ = 1;
    double dly_time_ = 0.02;
    double depth_ = 0.5;
    double fdbk_tgt_ = 0;
    double shape_ = 0;
    int waveform_ = 0;
    bool sub_flag_ = false;
    int max_chunk_len_ = 1;
    int tick_len_ = 2;
    double fdbk_beg_ = 0;
    double warp_in_scale_ = 1;
    double warp_in_ofs_ = 0;
    double warp_out_scale_ = 1;
    double warp_out_ofs_ = 0;
};

} // namespace mfx::pi::flancho
