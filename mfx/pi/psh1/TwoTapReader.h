#pragma once

namespace mfx::dsp::dly
{
class DelayLineReadInterface;
}

namespace mfx::pi::psh1
{

/** Reads a delay line through two taps whose delays move at a constant slope, cross-fading
    from one tap to the other through a window table. In shifting mode the taps read at speed u
    and a fresh tap takes over every window; otherwise the active tap stands still (or glides to
    a new delay) and a delay change too fast to glide is cross-faded.

    Set-up calls on the set-up thread or between blocks; read_grains() on the audio thread after
    the block has been written into the line. Nothing here allocates. */
class TwoTapReader
{
public:
    static constexpr int nbr_modes = 2; // 0: standing or gliding taps, 1: shifting

    struct Tap
    {
        float dly = 0;     // s, present delay
        float dly_end = 0; // s, delay when the travel ends
        float step = 0;    // s per sample
        int pos = -1;      // samples travelled; -1 while standing
        int len = 0;       // travel length; -1 or 0 when the tap stands still

        bool is_moving() const noexcept { return len > 0; }
    };

    /** The line to read (not owned). Its delay limits are fetched again at the next read. */
    void set_delay_line (dsp::dly::DelayLineReadInterface& line) noexcept;
    /** Scratch buffer of len floats (not owned), for the fading-out tap. */
    void set_tmp_buf (float* buf, int len) noexcept;
    /** Limits of the read speed of a glide (1 = real time). */
    void set_resampling_range (float rate_min, float rate_max) noexcept;
    /** Window table (len + 3 floats, not owned) of one mode. A running cross-fade in that mode
        keeps its relative position. */
    void set_window (int mode, const float* win, int len) noexcept;
    /** New delay to reach, s, over trans_len samples (0: at once, by a cross-fade). */
    void set_new_target (float dly, int trans_len) noexcept;
    /** Read speed u while shifting. */
    void set_speed (float u) noexcept { speed_ = u; }
    void set_shifting (bool flag) noexcept;

    /** Taps stop at the delay in force, no cross-fade; the line keeps its contents. */
    void clear_buffers() noexcept;

    /** Renders nbr_spl samples into dst: the block just written into the line. */
    void read_grains (float* dst, int nbr_spl) noexcept;

    // Inspection.
    const Tap& use_tap (int index) const noexcept { return tap_arr_[index]; }
    int get_active_tap() const noexcept { return active_; }
    int get_xfade_pos() const noexcept { return xfade_pos_; }
    int get_win_len (int mode) const noexcept { return win_len_arr_[mode]; }
    float get_delay() const noexcept { return dly_cur_; }
    bool is_shifting() const noexcept { return shift_flag_; }
    float get_min_delay() const noexcept { return dly_min_; }
    float get_max_delay() const noexcept { return dly_max_; }

private:
    int get_mode() const noexcept { return shift_flag_ ? 1 : 0; }
    void update_state() noexcept;
    void read_tap (Tap& tap, float* dst, int nbr_spl, int pos_in_block) noexcept;
    float clamp_dly (float dly) const noexcept;

    dsp::dly::DelayLineReadInterface* line_ = nullptr;
    float dly_min_ = -1;
    float dly_max_ = -1;
    const float* win_arr_[nbr_modes] = {};
    float* tmp_buf_ = nullptr;
    int tmp_len_ = 0;
    Tap tap_arr_[2];
    float speed_ = 1;
    float rate_min_ = -2;
    float rate_max_ = 2;
    float dly_cur_ = 0;
    float dly_new_ = 0;
    int trans_len_ = -1; // -1: no new target waiting
    int win_len_arr_[nbr_modes] = {64, 4096};
    int xfade_pos_ = -1;
    int active_ = 0;
    bool shift_flag_ = false;
};

} // namespace mfx::pi::psh1
