#pragma once

#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/LfoParamGroups.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/tremh/HarmTremDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::tremh
{

/** First-order section y = b0 x + b1 x1 - a1 y1 with its memories; built as a pass-through. */
struct OnePole
{
    float b0 = 1;
    float b1 = 0;
    float a1 = 0;
    float x1 = 0;
    float y1 = 0;
};

/** Band gains of one LFO value: index 0 for channel 0, index 1 for the other channels (the
    stereo variant). */
struct BandGains
{
    std::array<float, 2> low{};
    std::array<float, 2> high{};
};

/** Values the band gains are made from. */
struct GainParams
{
    float amount = 0;
    float bias = 0;
    float gain_sat = 0.5f;
    float tone = 0;
    float stereo = 0;
    float bass = 0;
    float treble = 0;
};

/** "Harmonic Tremolo": each channel is split by a first-order crossover into a low band and
    its complement, and the two bands are scaled by the same LFO in opposite phase through the
    tremolo's soft gain curve. Bass and Treble choose which phase each band follows, Tone tilts
    the balance, Stereo sends the opposite modulation to the second channel. Gains are
    computed for the start and the end of a block and ramped.
    Construction and reset on the set-up thread; process_block on the audio thread. */
class HarmTrem : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit HarmTrem (piapi::HostInterface& host);
    ~HarmTrem() override = default;
    HarmTrem (const HarmTrem&) = delete;
    HarmTrem (HarmTrem&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Band gains for the LFO value l: side A follows +l, side B -l. */
    static BandGains compute_gains (float l, const GainParams& p) noexcept;

    const HarmTremDesc& use_desc() const noexcept { return desc_; }
    const dsp::ctrl::lfo::LfoModule& use_lfo() const noexcept { return lfo_; }
    const OnePole& use_xover (int c) const noexcept { return xover_[std::size_t (c)]; }
    const GainParams& use_gain_params() const noexcept { return gp_; }

private:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_params (bool force) noexcept;
    void update_xover() noexcept;
    void clear_buffers() noexcept;
    void split (int chn, const float* src, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    HarmTremDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle grp_level_;
    fstb::util::NotificationFlagCascadeSingle grp_tone_;
    fstb::util::NotificationFlagCascadeSingle grp_lfo_;
    fstb::util::NotificationFlagCascadeSingle grp_speed_;
    LfoParamGroups lfo_grps_;
    dsp::ctrl::lfo::LfoModule lfo_;
    GainParams gp_;
    float cutoff_ = 1500;
    std::array<OnePole, max_nbr_chn> xover_;
    std::array<Buffer, 2> band_; // low, high
};

} // namespace mfx::pi::tremh
