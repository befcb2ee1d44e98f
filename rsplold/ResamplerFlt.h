#pragma once

#include "rsplold/Downsampler2Flt.h"
#include "rsplold/ReadHead.h"

#include <cstdint>
#include <vector>

namespace rsplold
{

class InterpPack;
class MipMapFlt;

/** Plays a complete MipMapFlt at a pitch given in 1/65536 octave (0: the table's own speed,
    65536: twice as fast). At or above the table's speed it reads the level whose rate suits
    the pitch at twice the output rate with the 12-tap interpolator and decimates; below it
    reads level 0 at the output rate with the 24-tap interpolator through a phase-matching
    filter. A change of level or of path is cross-faded over 64 output samples.

    The table and the interpolator pack are borrowed and must outlive the resampler. Set-up
    (construction, attach_table, set_interp_pack) on the message thread; the rest on the audio
    thread, without allocation. */
class ResamplerFlt
{
public:
    static constexpr int block_len = 128;
    static constexpr int fade_len = 64;

    ResamplerFlt();
    virtual ~ResamplerFlt() = default;

    /** Reads table (complete) from position 0 at pitch 0. */
    void attach_table (const MipMapFlt& table) noexcept;
    void set_interp_pack (const InterpPack& interp) noexcept;

    /** Pitch in 1/65536 octave, kept within the levels the table has (at most just below the
        octave above its top level, at least 31 octaves down). */
    void set_pitch (int32_t pitch) noexcept;
    int32_t get_pitch() const noexcept { return pitch_; }

    /** Clears the decimator, re-reads the level for the pitch and stops any cross-fade. */
    void reset_filter() noexcept;

    /** Renders n samples into dest. Silence while no table or pack is set. */
    void interpolate_block (float* dest, int n) noexcept;

    /** Head 0 is the current one, head 1 the one fading out. */
    const ReadHead& use_head (int index) const noexcept { return (index == 0) ? head_a_ : head_b_; }
    bool is_fading() const noexcept { return fading_ != 0; }
    int get_fade_pos() const noexcept { return fade_pos_; }

    /** Step of a head at the given pitch: 2^(pitch / 65536 - level) table samples per rendered
        value, halved when the head is oversampled. */
    static int64_t pitch_to_step (const ReadHead& head, int32_t pitch) noexcept;

private:
    void update_level() noexcept;
    void start_fade() noexcept;
    void add_head (ReadHead& head, float* buf, int nbr_spl, float vol, float vol_step) noexcept;
    void render_2x (ReadHead& head, float* buf, int nbr_spl, float vol, float vol_step,
                    bool add) noexcept;
    void render_1x (ReadHead& head, float* dest, int nbr_spl, int stride, float vol, float vol_step,
                    bool add) noexcept;
    static void advance (ReadHead& head) noexcept;

    std::vector<float> buf_;
    const MipMapFlt* table_ = nullptr;
    const InterpPack* interp_ = nullptr;
    Downsampler2Flt downsampler_;
    ReadHead head_a_;
    ReadHead head_b_;
    int32_t pitch_ = 0;
    int32_t block_size_ = block_len;
    int32_t fade_pos_ = 0;
    uint8_t fading_ = 0;
    uint8_t level_change_pending_ = 0;
};

} // namespace rsplold
