/*
 * Holds the smoothed states of the global parameters and drives them block by block. set_val and
 * set_val_nat set a ramp target and mark the index in the change bits. process_block then visits
 * only the marked indexes, updates each state's block start and end values, notifies those that
 * moved and unmarks those that have come to rest.
 */
#include "mfx/pi/ParamStateSet.h"

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/ParamDescInterface.h"

namespace mfx
{
namespace pi
{

void ParamStateSet::init (const ParamDescSet& desc_set)
{
    categ_ = piapi::ParamCateg_GLOBAL;
    const auto& desc_list = desc_set.use_param_list (categ_);
    const int nbr_param = int (desc_list.size());
    // resize keeps the states already present, with their ramps and observers, when init runs
    // again.
    state_list_.resize (std::size_t (nbr_param));
    changed_.set_nbr_elt (nbr_param);
    for (int index = 0; index < nbr_param; ++index)
        state_list_[std::size_t (index)].set_desc (desc_list[std::size_t (index)].get());
}

void ParamStateSet::set_sample_freq (double fs) noexcept
{
    for (auto& state : state_list_)
    {
        ParamRamp& ramp = state.use_ramp();
        ramp.sample_freq = fs;
        // The step needs no rescaling here, because clear_buffers right after ends any ramp.
        ramp.rate = 1.0 / (fs * ramp.time);
        state.clear_buffers();
    }
    changed_.set_all();
}

void ParamStateSet::clear_buffers() noexcept
{
    for (auto& state : state_list_)
        state.clear_buffers();
    changed_.set_all();
}

void ParamStateSet::set_ramp_time (int index, double seconds) noexcept
{
    if (is_index_valid (index))
        use_state (index).set_ramp_time (seconds);
}

void ParamStateSet::set_val (int index, double nrm) noexcept
{
    if (! is_index_valid (index))
        return;
    use_state (index).set_val (nrm);
    changed_.set_bit (index);
}

void ParamStateSet::set_val_nat (const ParamDescSet& desc_set, int index, double nat) noexcept
{
    // Before init, categ_ is -1, so find_param_info returns null and the value is dropped.
    const auto* desc = desc_set.find_param_info (categ_, index);
    if (desc == nullptr)
        return;
    set_val (index, desc->conv_nat_to_nrm (nat));
}

void ParamStateSet::process_block (int nbr_spl) noexcept
{
    if (state_list_.empty())
        return;

    // not_found is negative, so the loop stops when no marked index remains at or above index + 1.
    for (int index = changed_.find_next (0); index >= 0; index = changed_.find_next (index + 1))
    {
        ParamState& state = use_state (index);
        ParamRamp& ramp = state.use_ramp();
        if (ramp.is_ramping())
        {
            state.set_val_beg (ramp.cur);
            ramp.advance (nbr_spl);
            state.set_val_end (ramp.cur);
            state.notify();
        }
        else
        {
            // A jump (ramp time 0) arrives here: with target 0.7 after 0.2, start and end both
            // become 0.7 in this block and the parameter is notified once.
            state.set_val_end (ramp.target);
            if (state.get_val_beg_nrm() != ramp.target)
            {
                state.set_val_beg (ramp.target);
                state.notify();
            }
        }
        // A ramp that ends in this block still has start and end apart, so its bit stays for one
        // more block, in which start catches up with the target.
        if (state.get_val_end_nrm() == state.get_val_beg_nrm())
            changed_.clear_bit (index);
    }
}

void ParamStateSet::add_observer (int index, fstb::util::ObserverInterface& observer)
{
    if (is_index_valid (index))
        use_state (index).use_notif_flag().add_observer (observer);
}

double ParamStateSet::get_val_beg_nat (int index) const noexcept
{
    // An index outside the set reads as 0.
    return is_index_valid (index) ? conv_nat (index, use_state (index).get_val_beg_nrm()) : 0;
}

double ParamStateSet::get_val_end_nat (int index) const noexcept
{
    return is_index_valid (index) ? conv_nat (index, use_state (index).get_val_end_nrm()) : 0;
}

double ParamStateSet::get_val_tgt_nat (int index) const noexcept
{
    return is_index_valid (index) ? conv_nat (index, use_state (index).get_val_tgt_nrm()) : 0;
}

double ParamStateSet::conv_nat (int index, double nrm) const noexcept
{
    const auto* desc = use_state (index).get_desc();
    // Without a descriptor, the normalised value is returned unchanged.
    return (desc != nullptr) ? desc->conv_nrm_to_nat (nrm) : nrm;
}

} // namespace pi
} // namespace mfx
