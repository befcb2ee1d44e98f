#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/colorme/ColorMeDesc.h"
#include "mfx/pi/colorme/FormantFilter.h"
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

namespace mfx::pi::colorme
{

/** The vowel formant filter: two or three peaking sections per channel placed on the formants
    of a vowel, morphing through a sequence of two to four vowels, then a compensating gain.
    Morph, resonance, selectivity and transpose glide over 0.01 s; counts, vowel types and
    sets act at the next block.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class ColorMe : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_sets = 3;
    static constexpr int nbr_vowel_types = 10;
    static constexpr int nbr_formants_max = 3;
    static constexpr int nbr_slots = ColorMeDesc::nbr_vowels;

    /** Formant number formant (0 to 2) of a vowel type (0 to 9) in a data set (0 to 2), Hz. */
    static float get_formant (int set, int type, int formant) noexcept;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit ColorMe (piapi::HostInterface& host);
    ~ColorMe() override = default;
    ColorMe (const ColorMe&) = delete;
    ColorMe (ColorMe&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const ColorMeDesc& use_desc() const noexcept { return desc_; }
    /** Output gain last computed. */
    float get_gain() const noexcept { return gain_; }
    int get_nbr_formants() const noexcept { return nbr_formants_; }
    int get_nbr_vowels() const noexcept { return nbr_vowels_; }
    /** Centre frequency of section i last computed, Hz (transpose included). */
    float get_formant_freq (int i) const noexcept { return freq_[std::size_t (i)]; }
    const FormantFilter& use_filter (int chn) const noexcept { return filters_[std::size_t (chn)]; }

private:
    struct Slot
    {
        int type = 0;
        int set = 0;
    };

    using FilterList = std::vector<FormantFilter, fstb::AllocAlign<FormantFilter, 16>>;

    void update_coefs (bool force) noexcept;
    void update_formants() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    ColorMeDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle any_grp_;
    fstb::util::NotificationFlagCascadeSingle voice_grp_;
    fstb::util::NotificationFlagCascadeSingle vowel_grp_;
    FilterList filters_;
    float morph_ = 0;
    float reso_ = 10;
    float q_ = 10;
    float ratio_ = 1;
    int nbr_vowels_ = 2;
    int nbr_formants_ = 3;
    std::array<Slot, nbr_slots> slots_{};
    float gain_ = 1;
    std::array<float, nbr_formants_max> freq_{};
};

} // namespace mfx::pi::colorme
