#pragma once

#include "mfx/dsp/dly/DelayBuf.h"
#include "mfx/dsp/iir/BiquadBankSimd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/spkem/SpeakerEmuDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"

#include <array>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::spkem
{

/** Speaker emulator: a fixed cascade of second-order sections chosen by the speaker type
    ("0", "1A" or "1B"; for "0" the mid shelf and the treble roll-off can be set), followed by
    a short feed-forward comb y[t] = x[t] - c x[t - D] for the cabinet's first reflection
    (D = 24 samples at 44.1 kHz).

    Channels: min (sources, destinations) channels, at most two, are filtered. The channel
    selection keeps the processed signal only on the chosen channels; the others receive
    destination 0 (chosen channels beyond the processed ones) or their own source. A type
    change takes effect at the start of the next block. No latency.

    Construction and reset on the set-up thread; process_block on the audio thread, which
    re-lays out the filter bank within the storage reserved at construction. */
class SpeakerEmu : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int max_nbr_sections = 16;
    static constexpr int nbr_types = 3;

    enum Coef
    {
        Coef_B0 = 0,
        Coef_B1,
        Coef_B2,
        Coef_A0,
        Coef_A1,
        Coef_A2,
        Coef_FREQ,

        Coef_NBR_ELT
    };

    /** An analog section (b0 + b1 s + b2 s^2) / (a0 + a1 s + a2 s^2), s = j at Coef_FREQ Hz. */
    using Section = std::array<float, Coef_NBR_ELT>;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit SpeakerEmu (piapi::HostInterface& host);
    ~SpeakerEmu() override = default;
    SpeakerEmu (const SpeakerEmu&) = delete;
    SpeakerEmu (SpeakerEmu&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const SpeakerEmuDesc& use_desc() const noexcept { return desc_; }

    /** Comb delay in samples. */
    int get_comb_delay() const noexcept { return comb_dly_; }
    int get_type() const noexcept { return type_; }
    /** Channels the bank is laid out for; 0 until the next block sets it up. */
    int get_bank_nbr_chn() const noexcept { return bank_nbr_chn_; }
    const dsp::iir::BiquadBankSimd& use_bank() const noexcept { return bank_; }
    int get_nbr_sections (int type) const noexcept { return nbr_sect_[std::size_t (type)]; }
    const Section& use_section (int type, int index) const noexcept
    {
        return proto_[std::size_t (type)][std::size_t (index)];
    }

private:
    using TypeTable = std::array<Section, max_nbr_sections>;

    void build_table() noexcept;
    void update_type0_rows() noexcept;
    void update_param (bool force) noexcept;
    void load_sections() noexcept;
    void clear_buffers() noexcept;
    void run_comb (piapi::ProcInfo& proc, int nbr_chn, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    SpeakerEmuDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    int bank_nbr_chn_ = 0;
    int chn_mask_ = -1;
    fstb::util::NotificationFlag param_flag_;
    dsp::iir::BiquadBankSimd bank_;
    std::array<TypeTable, nbr_types> proto_{};
    std::array<int, nbr_types> nbr_sect_{{8, 16, 12}};
    std::array<dsp::dly::DelayBuf, max_nbr_chn> dly_arr_;
    int comb_dly_ = 24;
    int write_pos_ = 0;
    int type_ = 0;
    // Set by a type change: the new cascade starts from rest once it is laid out.
    bool type_changed_ = false;
    float mid_freq_ = 1700;
    float mid_lvl_ = 1;
    float treble_freq_ = 6500;
    float treble_lvl_ = 0.1f;
    float comb_lvl_ = 0.125f;
};

} // namespace mfx::pi::spkem
