#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/DelayLine.h"
#include "mfx/pi/qllr/QuellarDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::qllr
{

/** The eight-band gate/expander. Each of one or two channels is split into eight bands by an
    all-pass crossover; every band's power is followed, and every band is attenuated by a
    fourth-power gate curve against its threshold (band level times global level). Detection
    is stereo-linked; the band signals can run through a 19 ms lookahead that detection does
    not. Settings and meters travel in a side array (see BandChannel).

    Processing record: sources 0 and 1 are the inputs; destinations 0 and 1 the outputs,
    2 and 3 the second outputs (what the gate removed) or null, 4 to 11 and 12 to 19 the
    display copies of bands 0 to 7 of channels 0 and 1 (64 floats each, only the band asked
    for in the side array is written), 20 the side array (64 floats, read and written).
    Blocks of at most 64 samples.

    Construction and reset on the set-up thread while no block runs; process_block on the
    audio thread. */
class Quellar : public piapi::PluginInterface
{
public:
    static constexpr int max_block_size = 64;
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_bands = BandChannel::nbr_bands;
    static constexpr int side_len = BandChannel::side_len;

    /** Lookahead length, s. */
    static constexpr double lookahead_time = 0.019;
    /** Samples each lookahead line holds: 19 ms at every rate up to 384 kHz (7296) and
        somewhat beyond; above that the lookahead is this long. */
    static constexpr int lookahead_capacity = 8192;

    enum Dest
    {
        Dest_MAIN = 0,
        Dest_SECOND = 2,
        Dest_DISPLAY = 4,
        Dest_SIDE = 20,

        Dest_NBR_ELT = 21
    };

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Quellar (piapi::HostInterface& host);
    ~Quellar() override = default;
    Quellar (const Quellar&) = delete;
    Quellar (Quellar&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** latency non-zero on entry turns the 19 ms lookahead on, zero turns it off. On return
        latency holds the crossover's group delay at 700 Hz, rounded (82 at 44.1 kHz); the
        lookahead is not part of it (see get_lookahead_len). Throws std::invalid_argument for
        a sample rate that is not a positive number. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Crossover and follower states to 0; the lookahead lines keep their contents. */
    void clear_buffers() noexcept;

    /** Samples by which the band signals are delayed; 0 when the lookahead is off. */
    int get_lookahead_len() const noexcept { return lookahead_len_; }

    /** Zeroes the 16 lookahead lines, sets their length to len (at most the capacity) and
        rewinds them. A host that stopped running the effect calls it with
        get_lookahead_len() before running it again, so the lines do not replay old audio.
        Between blocks; no allocation. */
    void clear_lookahead (int len) noexcept;

    const QuellarDesc& use_desc() const noexcept { return desc_; }
    const BandChannel& use_channel (int chn) const noexcept { return channels_[std::size_t (chn)]; }

private:
    using ChannelList = std::vector<BandChannel, fstb::AllocAlign<BandChannel, 16>>;

    void update_param (bool force) noexcept;
    void update_thresholds (int band) noexcept;

    piapi::HostInterface& host_;
    int state_ = State_CREATED;
    QuellarDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_sample_freq_ = 1.0f / 44100;
    int lookahead_len_ = 0;
    std::vector<DelayLine> lookahead_; // line 8 c + b delays band b of channel c
    fstb::util::NotificationFlag param_changed_;
    fstb::util::NotificationFlagCascadeSingle global_changed_;
    fstb::util::NotificationFlagCascadeSingle bands_changed_;
    ChannelList channels_;
    float global_level_ = 1e-4f;
    float band_level_[nbr_bands] = {};

    // Working storage of one call.
    float side_in_[side_len] = {};
    float side_out_[side_len] = {};
    alignas (16) float display_[max_nbr_chn][nbr_bands][max_block_size] = {};
};

} // namespace mfx::pi::qllr
