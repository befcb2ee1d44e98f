/*
 * Runs eight dynamic notch sections in series on each of up to two channels. A change to a
 * parameter raises either the global flag or the flag of its notch, and both cascade into one
 * summary flag. update_param reads only the changed values and pushes frequency, selectivity and
 * threshold (notch level times global level) into the sections of both channels. reset sizes one
 * scratch buffer shared by all sections, then forces a full update and clears the filter states.
 * process_block handles events, advances the parameters and updates before any audio is filtered.
 */
#include "mfx/pi/vskl/Vaskel.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mfx::pi::vskl
{

namespace
{
// A section's settings before the first parameter update.
constexpr float init_freq = 5000;
constexpr float init_selectivity = 0.25f;
constexpr float init_threshold = 1;

// Longest block before the first reset.
constexpr int default_max_block = 64;
} // namespace

// Default values: global level 1e-5 and, for notch n, frequency 80 << n Hz (80 for n = 0, 10240
// for n = 7), selectivity 1 and level 0. A level of 0 gives a threshold of 0, which is below
// NotchSection::min_threshold, so every notch passes audio unchanged until its level is raised.
Vaskel::Vaskel (piapi::HostInterface& host) : host_ (host), evt_proc_ (params_)
{
    dsp::mix::ensure_aligned_setup();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, VaskelDesc::Param_GLOBAL_LEVEL, 1e-5);
    for (int notch = 0; notch < nbr_notches; ++notch)
    {
        params_.set_val_nat (desc_set, VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_FREQ),
                             double (80 << notch));
        params_.set_val_nat (desc_set, VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_SEL),
                             1);
        params_.set_val_nat (desc_set,
                             VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_LEVEL), 0);
    }

    // The global level raises global_changed_, and each notch's three parameters raise that
    // notch's own flag. All of these cascade into param_changed_, which update_param checks first.
    params_.add_observer (VaskelDesc::Param_GLOBAL_LEVEL, global_changed_);
    global_changed_.add_observer (param_changed_);
    for (int notch = 0; notch < nbr_notches; ++notch)
    {
        for (int p = 0; p < VaskelDesc::NotchParam_NBR_ELT; ++p)
            params_.add_observer (VaskelDesc::notch_param (notch, VaskelDesc::NotchParam (p)),
                                  notch_changed_[notch]);
        notch_changed_[notch].add_observer (param_changed_);
    }

    // The sections keep these fixed settings until reset forces the parameter values in.
    for (int chn = 0; chn < max_nbr_chn; ++chn)
        init_sections (chn);

    // Processing before the first reset stays inside the buffers.
    resize_scratch (default_max_block);
}

double Vaskel::get_param_val (int /*categ*/, int index) const
{
    // An unknown index gives 0 instead of failing. The value returned is the normalised target,
    // not the ramped current value.
    return params_.is_index_valid (index) ? params_.use_state (index).get_val_tgt_nrm() : 0;
}

int Vaskel::reset (double sample_freq, int max_block_len, int& latency)
{
    // The negated comparison also rejects NaN, because NaN fails every comparison; isfinite
    // rejects infinity.
    if (! (sample_freq > 0) || ! std::isfinite (sample_freq))
        throw std::invalid_argument ("Vaskel: the sample rate must be a positive number");

    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_sample_freq_ = float (1.0 / sample_freq);

    params_.set_sample_freq (sample_freq);
    params_.clear_buffers();

    // A block length below 1 is raised to 1, so the scratch buffer and the sections' limits are
    // never empty.
    const int max_block = std::max (max_block_len, 1);
    resize_scratch (max_block);
    for (auto& chn : sections_)
        for (auto& section : chn)
            section.set_sample_freq (sample_freq, max_block);

    // Raising every flag and forcing makes update_param read all parameters. clear_buffers runs
    // afterwards, so the sections start from zero state with the new design.
    global_changed_.set();
    for (auto& flag : notch_changed_)
        flag.set();
    update_param (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Vaskel::resize_scratch (int max_block_len)
{
    // Four-lane loops: the largest multiple of 4 not above max_block + 3.
    max_block_len_ = max_block_len;
    // Example: 61 gives 64, 64 gives 64 and 65 gives 68. assign may reallocate, so every section
    // is pointed at the new storage afterwards.
    scratch_.assign (std::size_t ((max_block_len + 3) & ~3), 0.0f);
    for (auto& chn : sections_)
        for (auto& section : chn)
            section.set_scratch (scratch_.data());
}

void Vaskel::init_sections (int chn) noexcept
{
    for (auto& section : sections_[chn])
    {
        section.set_freq (init_freq);
        section.set_selectivity (init_selectivity);
        section.set_threshold (init_threshold);
    }
}

void Vaskel::clear_buffers() noexcept
{
    for (auto& chn : sections_)
        for (auto& section : chn)
            section.clear_buffers();
}

void Vaskel::update_param (bool force) noexcept
{
    // Without the summary flag and without force, nothing is read.
    if (param_changed_.get_state())
        param_changed_.clear();
    else if (! force)
        return;

    // A global change rescales every threshold from the stored notch levels. The loop below then
    // writes the thresholds of changed notches again.
    if (global_changed_.get_state() || force)
    {
        global_changed_.clear();
        global_level_ = float (params_.get_val_end_nat (VaskelDesc::Param_GLOBAL_LEVEL));
        for (int notch = 0; notch < nbr_notches; ++notch)
            for (auto& chn : sections_)
                chn[notch].set_threshold (notch_level_[notch] * global_level_);
    }

    for (int notch = 0; notch < nbr_notches; ++notch)
    {
        auto& flag = notch_changed_[notch];
        if (! flag.get_state() && ! force)
            continue;
        flag.clear();

        const auto freq = float (
            params_.get_val_end_nat (VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_FREQ)));
        const auto sel = float (
            params_.get_val_end_nat (VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_SEL)));
        // The notch level is stored so that a later global-only change can rebuild the threshold.
        // Example: level 2 and global 1e-4 give a threshold of 2e-4. All values are end-of-block
        // values.
        notch_level_[notch] = float (params_.get_val_end_nat (
            VaskelDesc::notch_param (notch, VaskelDesc::NotchParam_LEVEL)));
        const float thr = notch_level_[notch] * global_level_;
        for (auto& chn : sections_)
        {
            chn[notch].set_freq (freq);
            chn[notch].set_selectivity (sel);
            chn[notch].set_threshold (thr);
        }
    }
}

void Vaskel::process_block (piapi::ProcInfo& proc) noexcept
{
    // In builds without assertions, an oversized block is clamped to max_block_len_ and only its
    // first samples are processed.
    assert (proc.nbr_spl <= max_block_len_);
    const int nbr_spl = std::clamp (proc.nbr_spl, 0, max_block_len_);
    // The channel count is the smaller of inputs and outputs, kept between 0 and 2.
    const int nch = std::clamp (std::min (proc.nbr_chn_in, proc.nbr_chn_out), 0, max_nbr_chn);

    evt_proc_.handle_events (proc);
    params_.process_block (nbr_spl);
    update_param (false);
    // The clear comes after the update, so it acts on sections that already have the new settings.
    if (evt_proc_.is_clear())
        clear_buffers();

    if (nbr_spl < 1 || nch < 1)
        return;

    for (int c = 0; c < nch; ++c)
    {
        float* dst = proc.dst_arr[c];
        auto& chn = sections_[c];
        // The first notch reads the source into the destination; notches 1 to 7 then filter the
        // destination in place, one after another.
        chn[0].process (dst, proc.src_arr[c], nbr_spl);
        for (int notch = 1; notch < nbr_notches; ++notch)
            chn[notch].process (dst, dst, nbr_spl);
    }

    // Outputs beyond the processed channels receive a copy of output 0; the return above
    // guarantees at least one channel was processed.
    for (int c = nch; c < proc.nbr_chn_out; ++c)
        std::memcpy (proc.dst_arr[c], proc.dst_arr[0], sizeof (float) * std::size_t (nbr_spl));
}

} // namespace mfx::pi::vskl
