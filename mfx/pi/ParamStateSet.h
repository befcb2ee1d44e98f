#pragma once

#include "mfx/pi/ParamChangeBits.h"
#include "mfx/pi/ParamState.h"

#include <vector>

namespace fstb
{
namespace util
{
class ObserverInterface;
}
} // namespace fstb

namespace mfx
{
namespace pi
{

class ParamDescSet;

/** The smoothed states of an effect's global parameters, with one change bit per
    parameter. Set up (init, add_observer) when the effect is built; everything else runs
    on the audio thread. Indexes outside the set are ignored. */
class ParamStateSet
{
public:
    /** One state per category-0 descriptor of desc_set (the descriptors are observed, not
        owned); all change bits clear. May be called again. Allocates. */
    void init (const ParamDescSet& desc_set);

    int get_nbr_param() const noexcept { return int (state_list_.size()); }
    int get_categ() const noexcept { return categ_; }

    /** Every state takes fs, jumps to its target and notifies; every change bit is set. */
    void set_sample_freq (double fs) noexcept;
    /** Every state jumps to its target and notifies; every change bit is set. */
    void clear_buffers() noexcept;
    /** Ramp duration of one parameter, s. */
    void set_ramp_time (int index, double seconds) noexcept;
    /** New normalised target: notifies and sets the change bit. */
    void set_val (int index, double nrm) noexcept;
    /** New native target, converted by the descriptor at (categ, index) of desc_set. */
    void set_val_nat (const ParamDescSet& desc_set, int index, double nat) noexcept;

    /** Advances the ramps of the changed parameters by one block of nbr_spl samples and
        notifies those that moved. */
    void process_block (int nbr_spl) noexcept;

    ParamState& use_state (int index) noexcept { return state_list_[std::size_t (index)]; }
    const ParamState& use_state (int index) const noexcept
    {
        return state_list_[std::size_t (index)];
    }
    bool is_index_valid (int index) const noexcept { return index >= 0 && index < get_nbr_param(); }
    void add_observer (int index, fstb::util::ObserverInterface& observer);

    double get_val_beg_nat (int index) const noexcept;
    double get_val_end_nat (int index) const noexcept;
    double get_val_tgt_nat (int index) const noexcept;

    ParamChangeBits& use_change_bits() noexcept { return changed_; }
    const ParamChangeBits& use_change_bits() const noexcept { return changed_; }

private:
    double conv_nat (int index, double nrm) const noexcept;

    int categ_ = -1;
    std::vector<ParamState> state_list_;
    ParamChangeBits changed_;
};

} // namespace pi
} // namespace mfx
