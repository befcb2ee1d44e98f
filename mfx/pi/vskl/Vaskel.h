#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/vskl/NotchSection.h"
#include "mfx/pi/vskl/VaskelDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::vskl
{

/** Noise reducer with eight dynamic notches in series per channel. Each notch removes its
    band-pass component while the band's power stays below the notch's threshold (notch level
    times global level) and lets it through from 20 times above it, so narrow noise components
    are cut and return when the band carries signal. No latency.

    Processing record: one or two sources and destinations; destinations beyond the sources
    receive a copy of destination 0.

    Construction and reset on the set-up thread while no block runs; process_block on the
    audio thread. */
class Vaskel : public piapi::PluginInterface
{
public:
    static constexpr int nbr_notches = VaskelDesc::nbr_notches;
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Vaskel (piapi::HostInterface& host);
    ~Vaskel() override = default;
    Vaskel (const Vaskel&) = delete;
    Vaskel (Vaskel&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** latency is always set to 0. Throws std::invalid_argument for a sample rate that is not a
        positive number. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Filter histories and follower states to 0. */
    void clear_buffers() noexcept;

    const VaskelDesc& use_desc() const noexcept { return desc_; }
    const NotchSection& use_section (int chn, int notch) const noexcept
    {
        return sections_[std::size_t (chn)][std::size_t (notch)];
    }

private:
    using SectionList = NotchSection[nbr_notches];
    using Scratch = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_param (bool force) noexcept;
    void init_sections (int chn) noexcept;
    void resize_scratch (int max_block_len);

    piapi::HostInterface& host_;
    int state_ = State_CREATED;
    VaskelDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_sample_freq_ = 1.0f / 44100;
    fstb::util::NotificationFlag param_changed_;
    fstb::util::NotificationFlagCascadeSingle global_changed_;
    fstb::util::NotificationFlagCascadeSingle notch_changed_[nbr_notches];
    SectionList sections_[max_nbr_chn];
    float global_level_ = 1e-4f;
    float notch_level_[nbr_notches] = {};
    int max_block_len_ = 0;
    Scratch scratch_;
};

} // namespace mfx::pi::vskl
