/*
 * Runs the eight-band gate for up to two channels. The constructor sets default levels, routes
 * parameter changes through two group flags into one, and builds 16 lookahead lines. Reset checks
 * the rate, sizes the lookahead, resets the channels and recomputes every threshold. Each block
 * handles events and parameter ramps, analyses the undelayed bands, may delay them, averages
 * detection across channels and applies gains, reading settings from and writing meters to the
 * side array.
 */
#include "mfx/pi/qllr/Quellar.h"

#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mfx::pi::qllr
{

Quellar::Quellar (piapi::HostInterface& host)
    : host_ (host), evt_proc_ (params_), channels_ (max_nbr_chn)
{
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Defaults are a global level of 1e-5 (-100 dB) and band levels of 0, so every threshold,
    // being their product, starts at 0.
    params_.set_val_nat (desc_set, QuellarDesc::Param_GLOBAL_LEVEL, 1e-5);
    for (int band = 0; band < nbr_bands; ++band)
        params_.set_val_nat (desc_set, QuellarDesc::Param_BAND_LEVEL_0 + band, 0);

    // Each level parameter raises its group flag, and each group flag cascades into
    // param_changed_, so update_param tests one flag and then recomputes only the group that
    // changed.
    params_.add_observer (QuellarDesc::Param_GLOBAL_LEVEL, global_changed_);
    for (int band = 0; band < nbr_bands; ++band)
        params_.add_observer (QuellarDesc::Param_BAND_LEVEL_0 + band, bands_changed_);
    global_changed_.add_observer (param_changed_);
    bands_changed_.add_observer (param_changed_);

    const auto* level_desc = desc_set.find_param_info (0, QuellarDesc::Param_BAND_LEVEL_0);
    for (auto& chn : channels_)
        chn.set_level_desc (level_desc);

    lookahead_.reserve (max_nbr_chn * nbr_bands);
    for (int i = 0; i < max_nbr_chn * nbr_bands; ++i)
        lookahead_.emplace_back (lookahead_capacity);
    // Idle until a reset asks for the lookahead.
    clear_lookahead (100);
}

double Quellar::get_param_val (int /*categ*/, int index) const
{
    return params_.is_index_valid (index) ? params_.use_state (index).get_val_tgt_nrm() : 0;
}

int Quellar::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    // The negated comparison also rejects NaN, which fails every comparison; isfinite rejects
    // infinity.
    if (! (sample_freq > 0) || ! std::isfinite (sample_freq))
        throw std::invalid_argument ("Quellar: the sample rate must be a positive number");

    if (latency != 0)
    {
        // 19 ms in samples, truncated and capped at the line capacity: 44.1 kHz gives 837.9, so
        // 837.
        const int n = std::min (int (sample_freq * 19.0 * 0.001), lookahead_capacity);
        // The lines are cleared only when the length changes, so a reset at the same rate leaves
        // their contents in place.
        if (n != lookahead_len_)
        {
            lookahead_len_ = n;
            if (n > 0)
                clear_lookahead (n);
        }
    }
    else
    {
        // The lines keep their contents; they simply stop being used.
        lookahead_len_ = 0;
    }

    // From here latency is an output: only channel 0's reported value is returned, with no
    // lookahead added.
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_sample_freq_ = float (1.0 / sample_freq);

    params_.set_sample_freq (sample_freq);
    params_.clear_buffers();

    // Blocks never exceed 64 samples, whatever the caller announces.
    for (std::size_t c = 0; c < channels_.size(); ++c)
    {
        double chn_latency = (c == 0) ? 0.0 : -1.0;
        channels_[c].reset (sample_freq, max_block_size, chn_latency);
        if (c == 0)
            latency = int (std::nearbyint (float (chn_latency)));
    }

    // Raising both flags and forcing recomputes the levels and all eight thresholds from the
    // parameters' end values before the first block.
    global_changed_.set();
    bands_changed_.set();
    update_param (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Quellar::clear_buffers() noexcept
{
    for (auto& chn : channels_)
        chn.clear();
}

void Quellar::clear_lookahead (int len) noexcept
{
    // A new length rewinds the lines too, so no position lies past the end of a line.
    for (auto& line : lookahead_)
        line.clear (len);
}

void Quellar::update_param (bool force) noexcept
{
    // param_changed_ is cleared whenever it is raised, forced or not; when it is neither raised
    // nor forced, nothing is recomputed.
    if (param_changed_.get_state())
        param_changed_.clear();
    else if (! force)
        return;

    if (global_changed_.get_state() || force)
    {
        global_changed_.clear();
        global_level_ = float (params_.get_val_end_nat (QuellarDesc::Param_GLOBAL_LEVEL));
        for (int band = 0; band < nbr_bands; ++band)
            update_thresholds (band);
    }

    if (bands_changed_.get_state() || force)
    {
        bands_changed_.clear();
        for (int band = 0; band < nbr_bands; ++band)
        {
            band_level_[band] =
                float (params_.get_val_end_nat (QuellarDesc::Param_BAND_LEVEL_0 + band));
            update_thresholds (band);
        }
    }
}

void Quellar::update_thresholds (int band) noexcept
{
    // For example a band level of 1 (0 dB) with a global level of 1e-5 gives a threshold of 1e-5
    // on every channel.
    const float thr = band_level_[band] * global_level_;
    for (auto& chn : channels_)
        chn.set_threshold (band, thr);
}

void Quellar::process_block (piapi::ProcInfo& proc) noexcept
{
    assert (proc.nbr_spl <= max_block_size);
    const int nbr_spl = std::clamp (proc.nbr_spl, 0, max_block_size);
    const int nch = std::clamp (std::min (proc.nbr_chn_in, proc.nbr_chn_out), 0, max_nbr_chn);

    // Events and ramps are handled before the empty-block return, so parameter changes and clear
    // requests still take effect on a block with no samples.
    evt_proc_.handle_events (proc);
    params_.process_block (nbr_spl);
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();

    if (nbr_spl < 1 || nch < 1)
        return;

    // Destinations the record does not hold are never touched.
    auto dest = [&proc] (int index) noexcept -> float*
    { return (index < proc.nbr_chn_out) ? proc.dst_arr[index] : nullptr; };

    // With fewer than 21 outputs, dest yields null and the defaults below take the side array's
    // place.
    float* side = dest (Dest_SIDE);
    assert (side != nullptr);
    if (side != nullptr)
        std::memcpy (side_out_, side, sizeof (side_out_));
    else
    {
        // No side array: full gating, no link, bypass, solo, inversion or display.
        std::fill (std::begin (side_out_), std::end (side_out_), 0.0f);
        std::fill (side_out_ + BandChannel::Side_LINK_SRC,
                   side_out_ + BandChannel::Side_LINK_SRC + nbr_bands, -1.0f);
        side_out_[BandChannel::Side_AMOUNT] = 1;
    }

    // Detection runs on the undelayed bands.
    float prev[max_nbr_chn][nbr_bands] = {};
    float lvl[max_nbr_chn][nbr_bands] = {};
    if (nch == 2)
        BandChannel::analyse_pair (channels_[0], proc.src_arr[0], prev[0], lvl[0], channels_[1],
                                   proc.src_arr[1], prev[1], lvl[1], nbr_spl);
    else
        for (int c = 0; c < nch; ++c)
            channels_[std::size_t (c)].analyse (proc.src_arr[c], nbr_spl, prev[c], lvl[c]);

    if (lookahead_len_ > 0)
    {
        for (int c = 0; c < nch; ++c)
        {
            for (int b = 0; b < nbr_bands; ++b)
                lookahead_[std::size_t (c * nbr_bands + b)].process (
                    channels_[std::size_t (c)].use_band_buffer (b), nbr_spl);
        }
    }

    // Stereo link: both channels are gated from the mean power; a missing channel is silent.
    float prev_mean[nbr_bands];
    float lvl_mean[nbr_bands];
    for (int b = 0; b < nbr_bands; ++b)
    {
        // With one channel the zeroed second row halves the mean: a band level of 0.4 becomes 0.2.
        prev_mean[b] = (prev[0][b] + prev[1][b]) * 0.5f;
        lvl_mean[b] = (lvl[0][b] + lvl[1][b]) * 0.5f;
    }

    // apply_gains reads from side_in_ and writes to side_out_; the copy keeps in side_out_ every
    // entry a channel does not write, and both channels read the same snapshot.
    std::memcpy (side_in_, side_out_, sizeof (side_in_));
    int display_band = -1;
    // A display band needs a side array, the enable flag and an index in (-1, 8); truncation maps
    // 3.6 to 3 and -0.5 to 0.
    const float disp_f = side_in_[BandChannel::Side_DISPLAY_BAND];
    if (side != nullptr && side_in_[BandChannel::Side_DISPLAY_ENABLE] != 0 && disp_f > -1.0f &&
        disp_f < float (nbr_bands))
        display_band = int (disp_f);

    for (int c = 0; c < nch; ++c)
    {
        float* const disp[nbr_bands] = {display_[c][0], display_[c][1], display_[c][2],
                                        display_[c][3], display_[c][4], display_[c][5],
                                        display_[c][6], display_[c][7]};
        channels_[std::size_t (c)].apply_gains (display_band, proc.dst_arr[Dest_MAIN + c],
                                                proc.src_arr[c], dest (Dest_SECOND + c), nbr_spl,
                                                disp, prev_mean, lvl_mean, side_in_, side_out_);
    }

    if (display_band >= 0)
    {
        for (int c = 0; c < nch; ++c)
        {
            float* d = dest (Dest_DISPLAY + c * nbr_bands + display_band);
            if (d != nullptr)
                std::memcpy (d, display_[c][display_band], std::size_t (nbr_spl) * sizeof (float));
        }
    }

    // The side array is written back last, so the settings and meters of this block reach the
    // caller.
    if (side != nullptr)
        std::memcpy (side, side_out_, sizeof (side_out_));
}

} // namespace mfx::pi::qllr
