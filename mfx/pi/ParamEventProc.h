#pragma once

namespace mfx
{
namespace piapi
{
struct ProcInfo;
}

namespace pi
{

class ParamStateSet;

/** Applies the events of a processing call to an effect's parameter states and keeps the
    reset and clear requests of the block. Audio thread. */
class ParamEventProc
{
public:
    explicit ParamEventProc (ParamStateSet& states) noexcept : states_ (&states) {}

    /** Takes the pending requests into this block, applies the events in array order
        (parameter changes with an index outside the state set are dropped), then, on a
        reset, makes every parameter jump to its target. */
    void handle_events (const piapi::ProcInfo& proc) noexcept;

    /** Makes the next block a reset block (every effect's reset calls it). */
    void request_reset() noexcept { reset_pending_ = true; }

    bool is_reset() const noexcept { return reset_; }
    bool is_clear() const noexcept { return clear_; }

private:
    ParamStateSet* states_;
    bool reset_ = false;
    bool clear_ = false;
    bool reset_pending_ = false;
    bool clear_pending_ = false;
};

} // namespace pi
} // namespace mfx
