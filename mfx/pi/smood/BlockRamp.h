#pragma once

namespace mfx::pi::smood
{

/** A value that moves linearly to a new target within one block: set the target, give the
    block length, tick once per block (or per sub-block), then read the block's start and end
    values and the per-sample increment. Audio thread. */
class BlockRamp
{
public:
    /** Starts a move from the present value to t over the present block length. */
    void set_target (float t) noexcept;
    /** Block length n >= 1; a move under way is spread over the new length from the present
        value. */
    void set_block_len (int n) noexcept;
    /** Advances by n samples: the start value takes the end value, and the end value moves
        n steps (stopping on the target). */
    void tick (int n) noexcept;
    /** Jumps to the target: start and end values equal it, no move under way. */
    void jump_to_target() noexcept;
    /** Sets the target and jumps to it. */
    void jump_to (float t) noexcept;

    /** Value at the start of the last tick. */
    float get_beg() const noexcept { return prev_; }
    /** Value at the end of the last tick. */
    float get_end() const noexcept { return cur_; }
    float get_target() const noexcept { return target_; }
    /** Per-sample increment applied by the last tick (0 when it did not move). */
    float get_inc() const noexcept { return inc_; }

private:
    int len_ = 64;
    int remaining_ = 0;
    float inv_len_ = 1.0f / 64;
    float prev_ = 0;
    float cur_ = 0;
    float target_ = 0;
    float step_ = 0;
    float inc_ = 0;
};

} // namespace mfx::pi::smood
