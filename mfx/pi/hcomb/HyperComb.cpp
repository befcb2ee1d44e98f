/*
 * Runs a bank of tuned comb voices and mixes the active ones into the destinations. The
 * constructor sets each parameter's default and connects the notification flags: global parameters
 * feed the tune, filter and volume cascades, and voice parameters feed each voice's pitch and gain
 * groups. All of these end in param_flag_. For each block, events are applied, the parameter ramps
 * advance, and update_param reads back only the groups whose flags are set. Each active voice then
 * renders into scratch buffers, which are copied or mixed into the destinations. reset must run
 * before process_block, because it sizes the buffers and forces the first full parameter read.
 */
#include "mfx/pi/hcomb/HyperComb.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

namespace
{

constexpr int out_ramp_len = 64;
// The note given to each voice at construction; only voice 0 starts active.
constexpr std::array<int, HyperCombDesc::nbr_voices> default_notes{48, 52, 55, 59, 60, 62, 67, 72};

} // namespace

HyperComb::HyperComb (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_TUNE, 0);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_DURATION, 1);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_VOLUME, 1);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_FLT_FREQ, 4000);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_FLT_RESO, 0);
    params_.set_val_nat (desc_set, HyperCombDesc::Param_FLT_DAMP, 0.5);
    for (int v = 0; v < nbr_voices; ++v)
    {
        const int base = HyperCombDesc::get_voice_base (v);
        // Polarity follows the descriptor's enum (0 Off, 1 Pos, 2 Neg), so only voice 0 starts on,
        // with positive feedback.
        params_.set_val_nat (desc_set, base + HyperCombDesc::VoiceParam_POLARITY, (v == 0) ? 1 : 0);
        params_.set_val_nat (desc_set, base + HyperCombDesc::VoiceParam_NOTE,
                             default_notes[std::size_t (v)]);
        params_.set_val_nat (desc_set, base + HyperCombDesc::VoiceParam_FINETUNE, 0);
        params_.set_val_nat (desc_set, base + HyperCombDesc::VoiceParam_DUR_MULT, 1);
        params_.set_val_nat (desc_set, base + HyperCombDesc::VoiceParam_GAIN, 1);
    }

    // One link in a chain: a change of tune or duration sets tune_flag_, which cascades into
    // param_flag_. When param_flag_ is clear, update_param can return at once.
    params_.add_observer (HyperCombDesc::Param_TUNE, tune_flag_);
    params_.add_observer (HyperCombDesc::Param_DURATION, tune_flag_);
    params_.add_observer (HyperCombDesc::Param_FLT_FREQ, filter_flag_);
    params_.add_observer (HyperCombDesc::Param_FLT_RESO, filter_flag_);
    params_.add_observer (HyperCombDesc::Param_FLT_DAMP, filter_flag_);
    params_.add_observer (HyperCombDesc::Param_VOLUME, volume_flag_);
    tune_flag_.add_observer (param_flag_);
    filter_flag_.add_observer (param_flag_);
    volume_flag_.add_observer (param_flag_);
    for (int v = 0; v < nbr_voices; ++v)
    {
        Voice& voice = voice_arr_[std::size_t (v)];
        const int base = HyperCombDesc::get_voice_base (v);
        params_.add_observer (base + HyperCombDesc::VoiceParam_POLARITY, voice.pitch_grp);
        params_.add_observer (base + HyperCombDesc::VoiceParam_NOTE, voice.pitch_grp);
        params_.add_observer (base + HyperCombDesc::VoiceParam_FINETUNE, voice.pitch_grp);
        params_.add_observer (base + HyperCombDesc::VoiceParam_DUR_MULT, voice.pitch_grp);
        params_.add_observer (base + HyperCombDesc::VoiceParam_GAIN, voice.gain_grp);
        voice.pitch_grp.add_observer (voice.voice_grp);
        voice.gain_grp.add_observer (voice.voice_grp);
        voice.voice_grp.add_observer (param_flag_);
    }
    // Matches the polarity default ahead of reset's first parameter read, which sets active again
    // from the parameter.
    voice_arr_[0].active = true;
}

double HyperComb::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int HyperComb::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1 / sample_freq);

    // Rounds the buffer length up to a multiple of 4: 130 gives 132, and 0 or 1 gives 4.
    const int len = (std::max (max_block_len, 1) + 3) & ~3;
    buf_in_.assign (std::size_t (len), 0.0f);
    for (auto& buf : buf_out_arr_)
        buf.assign (std::size_t (len), 0.0f);

    EffectFrame::reset_params (params_, sample_freq);
    tune_flag_.set();
    filter_flag_.set();
    volume_flag_.set();
    for (Voice& voice : voice_arr_)
    {
        // Each voice keeps a pointer into buf_in_, which stays valid until the next reset
        // reassigns the vector.
        voice.reset (sample_freq_, max_block_len, buf_in_.data());
        voice.pitch_grp.set();
        voice.gain_grp.set();
        voice.ramp_len = out_ramp_len;
        voice.ramp_inv_len = 1.0f / out_ramp_len;
    }
    // The forced read loads every parameter and clears the flags set just above. The voice buffers
    // are cleared afterwards, so every voice starts silent with its new settings.
    update_param (true);
    for (Voice& voice : voice_arr_)
        voice.clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void HyperComb::update_param (bool force) noexcept
{
    // With nothing flagged and no force, the block keeps the values from the previous read.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    bool tune_changed = false;
    if (tune_flag_.get_state() || force)
    {
        tune_flag_.clear();
        // The globals are read at the end of the block's ramp, the voice parameters at their
        // target value.
        tune_ = float (params_.get_val_end_nat (HyperCombDesc::Param_TUNE));
        duration_ = float (params_.get_val_end_nat (HyperCombDesc::Param_DURATION));
        tune_changed = true;
    }

    if (filter_flag_.get_state() || force)
    {
        filter_flag_.clear();
        const float f = float (params_.get_val_end_nat (HyperCombDesc::Param_FLT_FREQ));
        const float r = float (params_.get_val_end_nat (HyperCombDesc::Param_FLT_RESO));
        const float d = float (params_.get_val_end_nat (HyperCombDesc::Param_FLT_DAMP));
        // The coefficients are computed once with voice 0's inv_fs and shared by every voice,
        // since all voices share one sample rate.
        const Voice::FilterCoefs c = Voice::compute_filter (f, r, d, voice_arr_[0].inv_fs);
        for (Voice& voice : voice_arr_)
        {
            voice.set_filter_coefs (c);
            voice.flt_freq = f;
            voice.flt_reso = r;
            voice.flt_damp = d;
            voice.filter_dirty = false;
        }
    }

    bool volume_changed = false;
    if (volume_flag_.get_state() || force)
    {
        volume_flag_.clear();
        volume_ = float (params_.get_val_end_nat (HyperCombDesc::Param_VOLUME));
        volume_changed = true;
    }

    for (int v = 0; v < nbr_voices; ++v)
    {
        Voice& voice = voice_arr_[std::size_t (v)];
        const int base = HyperCombDesc::get_voice_base (v);
        bool pitch_read = false;
        bool gain_read = false;
        if (voice.voice_grp.get_state() || force)
        {
            voice.voice_grp.clear();
            if (voice.pitch_grp.get_state() || force)
            {
                voice.pitch_grp.clear();
                voice.note =
                    float (params_.get_val_tgt_nat (base + HyperCombDesc::VoiceParam_NOTE));
                voice.finetune =
                    float (params_.get_val_tgt_nat (base + HyperCombDesc::VoiceParam_FINETUNE));
                voice.dur_mult =
                    float (params_.get_val_tgt_nat (base + HyperCombDesc::VoiceParam_DUR_MULT));
                // The polarity is rounded: 0 means off, 1 means active, and 2 means active with
                // negative feedback.
                const long p = std::lround (
                    params_.get_val_tgt_nat (base + HyperCombDesc::VoiceParam_POLARITY));
                voice.active = (p >= 1);
                voice.negative = (p == 2);
                voice.pitch_dirty = true;
                pitch_read = true;
            }
            if (voice.gain_grp.get_state() || force)
            {
                voice.gain_grp.clear();
                voice.vgain =
                    float (params_.get_val_tgt_nat (base + HyperCombDesc::VoiceParam_GAIN));
                gain_read = true;
            }
        }
        // A tune change updates every voice even when its own group is not flagged. Example: note
        // 60, finetune 0.5 and tune -12 give pitch 48.5; dur_mult 2 with duration 1.5 s gives 3 s.
        if (tune_changed || pitch_read)
        {
            voice.pitch = voice.note + voice.finetune + tune_;
            voice.duration = voice.dur_mult * duration_;
            voice.pitch_dirty = true;
        }
        // The output gain is the product of the voice gain and the global volume: a voice gain of
        // 2 with a volume of 0.5 gives 1.
        if (volume_changed || gain_read)
            voice.set_out_gain (voice.vgain * volume_);
    }
}

void HyperComb::apply_events (const piapi::ProcInfo& proc) noexcept
{
    for (int i = 0; i < proc.nbr_evt; ++i)
    {
        const piapi::Event& e = *proc.evt_arr[i];
        if (e.type == piapi::EventType_PARAM)
            params_.set_val (e.param.index, double (e.param.val));
    }
}

void HyperComb::process_block (piapi::ProcInfo& proc) noexcept
{
    apply_events (proc);
    // An empty or negative block returns before the parameters advance and leaves dst untouched.
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    if (nbr_spl < 1)
        return;
    params_.process_block (nbr_spl);
    update_param (false);

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    const auto& k = dsp::mix::aligned_kernels;
    float* const scratch[max_nbr_chn] = {buf_out_arr_[0].data(), buf_out_arr_[1].data()};
    bool first = true;
    for (Voice& voice : voice_arr_)
    {
        if (! voice.active)
            continue;
        // The voice fills one scratch buffer per channel, from the sources in proc.src_arr.
        voice.process_block (scratch, proc.src_arr, nbr_chn, nbr_spl);
        for (int c = 0; c < nbr_chn; ++c)
        {
            // The first active voice overwrites the destination and each later voice adds to it,
            // both with the voice's start and end gains.
            if (first)
                k.copy_1_1_vlrauto (proc.dst_arr[c], scratch[c], nbr_spl, voice.out_gain_beg,
                                    voice.out_gain);
            else
                k.mix_1_1_vlrauto (proc.dst_arr[c], scratch[c], nbr_spl, voice.out_gain_beg,
                                   voice.out_gain);
        }
        first = false;
    }
    // With no voice active, the destinations are cleared, so the output is silent.
    if (first)
    {
        for (int c = 0; c < nbr_chn; ++c)
            k.clear (proc.dst_arr[c], nbr_spl);
    }

    // Following the channel rule, destinations past nbr_chn receive destination 0's samples.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::hcomb
