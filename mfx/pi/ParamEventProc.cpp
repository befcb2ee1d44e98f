/*
 * Applies one block's parameter and reset events to a ParamStateSet and fixes the reset and clear
 * flags for that block.
 */
#include "mfx/pi/ParamEventProc.h"

#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx
{
namespace pi
{

void ParamEventProc::handle_events (const piapi::ProcInfo& proc) noexcept
{
    // The pending requests become this block's flags and are then cleared, so a request_reset made
    // during the block takes effect at the next call.
    reset_ = reset_pending_;
    clear_ = clear_pending_;
    reset_pending_ = false;
    clear_pending_ = false;

    ParamStateSet& states = *states_;
    for (int i = 0; i < proc.nbr_evt; ++i)
    {
        const piapi::Event* evt = proc.evt_arr[i];
        if (evt == nullptr)
            continue;
        if (evt->type == piapi::EventType_PARAM)
        {
            // The category is not consulted. A bad index would write outside the states.
            states.set_val (evt->param.index, double (evt->param.val));
        }
        else if (evt->type == piapi::EventType_RESET)
        {
            // Reset events are ORed together, so a later event can't clear a flag that is already
            // set.
            reset_ = reset_ || evt->reset.reset;
            clear_ = clear_ || evt->reset.clear;
        }
    }

    if (reset_)
    {
        const int nbr_param = states.get_nbr_param();
        for (int index = 0; index < nbr_param; ++index)
        {
            ParamState& state = states.use_state (index);
            // Each parameter is notified after its jump, and one whose block values still differ
            // is notified before it as well.
            if (state.get_val_end_nrm() != state.get_val_beg_nrm())
                state.notify();
            state.jump_to_target();
            state.notify();
        }
    }
}

} // namespace pi
} // namespace mfx
