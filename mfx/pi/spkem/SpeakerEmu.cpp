/*
 * Emulates a speaker's frequency response with a cascade of biquads taken from one of three
 * prototype tables, followed by a short feed-forward comb. The constructor fills the tables and
 * sizes all storage; reset sets the rate and the comb delay and forces a parameter pass.
 * process_block first lays the bank out again when the channel count or type changed, loading
 * digital coefficients from the chosen table. It then reads the block's events, filters, runs the
 * comb and routes processed, copied or dry signal to each output by the channel selection. Only
 * type 0's mid and treble rows follow parameters.
 */
#include "mfx/pi/spkem/SpeakerEmu.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::spkem
{

namespace
{

using Section = SpeakerEmu::Section;

// This is the longest comb delay the buffers are sized for; at 44.1 kHz it is about 220 samples,
// against the 24 used.
constexpr double max_comb_time = 0.005; // s
constexpr int scratch_frames = 64;

// The section kinds, x a gain and q a quality factor, in single precision.

// Peak or notch: gain x at f.
Section make_peak (float x, float q, float f) noexcept
{
    const float sx = std::sqrt (x);
    return {1, sx / q, 1, 1, 1 / (sx * q), 1, f};
}

// Gain x at low frequencies, 1 at high ones (a high-pass when x is 0).
Section make_low (float x, float q, float f) noexcept
{
    return {x, std::sqrt (x) / q, 1, 1, 1 / q, 1, f};
}

// 1 at low frequencies, x at high ones (a low-pass when x is 0).
Section make_high (float x, float q, float f) noexcept
{
    return {1, std::sqrt (x) / q, x, 1, 1 / q, 1, f};
}

// High shelf: 1 at low frequencies, x at high ones, sqrt (x) at f.
Section make_shelf (float x, float q, float f) noexcept
{
    const float sx = std::sqrt (x);
    const float qx = std::sqrt (sx);
    return {1, qx / q, sx, 1, qx / (q * sx), 1 / sx, f};
}

// Low shelf: x at low frequencies, 1 at high ones.
Section make_low_shelf (float x, float q, float f) noexcept
{
    const float sx = std::sqrt (x);
    const float qx = std::sqrt (sx);
    return {x, sx * qx / q, sx, 1, qx / q, sx, f};
}

// Gains are given as powers of ten: p10 (0.35) is about 2.24, and p10 (-1.65) about 0.0224.
float p10 (float e) noexcept
{
    return std::pow (10.0f, e);
}

} // namespace

SpeakerEmu::SpeakerEmu (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    dsp::mix::ensure_generic_setup();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_TYPE, 0);
    // The mid and treble defaults match the values given to mid_lvl_ and treble_lvl_ below, so the
    // type 0 rows built before reset agree with the parameters.
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_MID_LVL, std::pow (10.0, 0.35));
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_MID_FREQ, 1700);
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_TREBLE_LVL, std::pow (10.0, -1.65));
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_TREBLE_FREQ, 6500);
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_COMB_LVL, 0.125);
    params_.set_val_nat (desc_set, SpeakerEmuDesc::Param_CHANNELS, 0);
    for (int i = 0; i < SpeakerEmuDesc::Param_NBR_ELT; ++i)
        params_.add_observer (i, param_flag_);

    // Every later layout of the bank fits in this storage: process_block never allocates.
    bank_.set_config (0, 0);
    bank_.scratch.assign (std::size_t (scratch_frames) * 4, 0.0f);
    bank_.scratch_frames = scratch_frames;
    bank_.resize_storage (max_nbr_sections, max_nbr_chn);

    for (auto& dly : dly_arr_)
        dly.max_dly_time = max_comb_time;

    mid_lvl_ = p10 (0.35f);
    treble_lvl_ = p10 (-1.65f);
    build_table();
}

void SpeakerEmu::build_table() noexcept
{
    // Table 0 rows 3 and 5 to 7 are left to update_type0_rows, which fills them from the mid and
    // treble fields.
    TypeTable& t0 = proto_[0];
    t0[0] = make_peak (p10 (-0.06f), 3, 320);
    t0[1] = make_peak (p10 (0.225f), 2, 1050);
    t0[2] = make_peak (p10 (-0.2f), 3, 1500);
    t0[4] = make_peak (p10 (-0.5f), 3, 10000);
    update_type0_rows();

    TypeTable& t1 = proto_[1];
    t1[0] = make_low (0.34f, 1.3f, 73);
    t1[1] = make_low (0, 1.25f, 73);
    t1[2] = make_peak (0.5f, 2, 144);
    t1[3] = make_peak (1.5f, 2, 180);
    t1[4] = make_peak (0.85f, 5, 300);
    t1[5] = make_peak (0.65f, 7, 620);
    t1[6] = make_high (0.98f, 20, 760);
    t1[7] = make_peak (1.6f, 10, 920);
    t1[8] = make_high (1.02f, 15, 1100);
    t1[9] = make_peak (0.34f, 4, 1580);
    t1[10] = make_high (0.25f, 1.6f, 2200);
    t1[11] = make_shelf (0.75f, 0.707f, 3300);
    t1[12] = make_high (0, 8.5f, 3600);
    t1[13] = make_peak (2.25f, 7, 5000);
    t1[14] = make_shelf (1.05f, 18, 7000);
    t1[15] = make_peak (3.25f, 4, 9700);

    TypeTable& t2 = proto_[2];
    t2[0] = make_low (0.34f, 1.3f, 73);
    t2[1] = make_low (0, 1.25f, 73);
    t2[2] = make_peak (0.5f, 2, 130);
    t2[3] = make_peak (2, 2.7f, 170);
    t2[4] = make_low_shelf (0.8f, 0.5f, 300);
    t2[5] = make_shelf (1.1f, 6, 870);
    t2[6] = make_shelf (1.4f, 4.7f, 1780);
    t2[7] = make_high (0, 0.8f, 3750);
    t2[8] = make_high (0.94f, 20, 3720);
    t2[9] = make_high (0, 0.8f, 6000);
    t2[10] = make_high (1.25f, 4, 8500);
    t2[11] = make_high (0.01f, 1, 10000);
}

void SpeakerEmu::update_type0_rows() noexcept
{
    TypeTable& t0 = proto_[0];
    t0[3] = make_shelf (mid_lvl_, 1.5f, mid_freq_);
    // Three equal shelves share the treble level.
    const Section treble = make_shelf (std::cbrt (treble_lvl_), 0.75f, treble_freq_);
    t0[5] = treble;
    t0[6] = treble;
    t0[7] = treble;
}

double SpeakerEmu::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int SpeakerEmu::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1 / sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    // Forces the next process_block to lay the bank out and load coefficients for this rate.
    bank_nbr_chn_ = 0;
    for (auto& dly : dly_arr_)
    {
        dly.sample_freq = sample_freq;
        // add_len takes the block length, with a negative length given as 0, before the buffer is
        // sized.
        dly.add_len = std::max (max_block_len, 0);
        dly.update_buffer_size();
    }
    // Scales 24 samples at 44.1 kHz to the rate: 26 at 48 kHz and 48 at 88.2 kHz.
    comb_dly_ = int (std::lround (sample_freq * 24 / 44100));

    // The pass is forced so every field is read even when no parameter is flagged; clear_buffers
    // then also zeroes the comb's write position.
    update_param (true);
    clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void SpeakerEmu::update_param (bool force) noexcept
{
    // The flag is cleared on use; force only skips the early return.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    // The type is rounded and clamped to the table count, so a native 1.4 picks type 1 and
    // anything past the last type picks the last.
    const int type = std::clamp (
        int (std::lround (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_TYPE))), 0, nbr_types - 1);
    mid_lvl_ = float (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_MID_LVL));
    mid_freq_ = float (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_MID_FREQ));
    treble_lvl_ = float (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_TREBLE_LVL));
    treble_freq_ = float (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_TREBLE_FREQ));
    comb_lvl_ = float (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_COMB_LVL));
    const int chn = std::clamp (
        int (std::lround (params_.get_val_tgt_nat (SpeakerEmuDesc::Param_CHANNELS))), 0, 2);
    // Channel 0 sets the mask to -1, every bit on, so all outputs are processed. Otherwise 1 or 2
    // is used as a bit mask that selects output 0 or output 1.
    chn_mask_ = (chn == 0) ? -1 : chn;

    if (type != type_)
    {
        type_ = type;
        type_changed_ = true;
        bank_nbr_chn_ = 0; // laid out again at the start of the next block
    }
    if (type_ == 0)
    {
        update_type0_rows();
        // While the bank waits for its new layout it still holds the old type's cascade:
        // the new rows go in with the layout.
        if (bank_nbr_chn_ > 0)
            load_sections();
    }
}

void SpeakerEmu::load_sections() noexcept
{
    const TypeTable& table = proto_[std::size_t (type_)];
    // Never loads more sections than the bank was laid out with.
    const int nbr_sect = std::min (nbr_sect_[std::size_t (type_)], int (bank_.nbr_stages));
    for (int i = 0; i < nbr_sect; ++i)
    {
        const Section& s = table[std::size_t (i)];
        // k is the bilinear factor for this section's frequency; the prototype's s and s-squared
        // coefficients are scaled by k and k squared.
        const float k = dsp::iir::approx_cot_pi (s[Coef_FREQ] / sample_freq_);
        const float k2 = k * k;
        // inv normalises by the digital a0, which is why a[0] is exactly 1.
        const float inv = dsp::rcp_nr (s[Coef_A2] * k2 + s[Coef_A1] * k + s[Coef_A0]);
        const float b2k2 = s[Coef_B2] * k2;
        const float a2k2 = s[Coef_A2] * k2;
        // Numerator and denominator follow the same substitution: z^0 takes c2 k^2 + c1 k + c0,
        // z^-1 takes 2 (c0 - c2 k^2), and z^-2 takes c2 k^2 - c1 k + c0.
        const float b[3] = {(b2k2 + s[Coef_B1] * k + s[Coef_B0]) * inv,
                            2 * (s[Coef_B0] - b2k2) * inv,
                            (b2k2 - s[Coef_B1] * k + s[Coef_B0]) * inv};
        const float a[3] = {1, 2 * (s[Coef_A0] - a2k2) * inv,
                            (a2k2 - s[Coef_A1] * k + s[Coef_A0]) * inv};
        // Every channel gets the same coefficients.
        for (int c = 0; c < bank_.nbr_chn; ++c)
            bank_.set_biquad (i, c, b, a);
    }
}

void SpeakerEmu::clear_buffers() noexcept
{
    write_pos_ = 0;
    bank_.clear_buffers();
    for (auto& dly : dly_arr_)
        std::fill (dly.data.begin(), dly.data.end(), 0.0f);
}

void SpeakerEmu::run_comb (piapi::ProcInfo& proc, int nbr_chn, int nbr_spl) noexcept
{
    const auto& k = dsp::mix::generic_kernels;
    const int len = dly_arr_[0].len;
    const int mask = dly_arr_[0].mask;
    // The comb output is x minus comb_lvl_ times x delayed by comb_dly_ samples; the default 0.125
    // subtracts an eighth.
    const float vol = -comb_lvl_;
    int pos = 0;
    while (pos < nbr_spl)
    {
        // Chunks end where the write or the read position wraps.
        const int rd = (write_pos_ - comb_dly_) & mask;
        // Example: len 256, write position 250, delay 24 and 64 samples left: the first chunk is 6
        // samples, and the rest continues from position 0.
        const int n = std::min ({nbr_spl - pos, len - write_pos_, len - rd});
        for (int c = 0; c < nbr_chn; ++c)
        {
            float* const base = dly_arr_[std::size_t (c)].base;
            float* const dst = proc.dst_arr[c] + pos;
            // The chunk is written into the line before the mix reads from it, so a delay shorter
            // than the chunk reads samples stored in this same pass.
            k.copy_1_1 (base + write_pos_, dst, n);
            k.mix_1_1_v (dst, base + rd, n, vol);
        }
        write_pos_ = (write_pos_ + n) & mask;
        pos += n;
    }
}

void SpeakerEmu::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    // This check runs before the block's events are read, so a type change they bring is laid out
    // at the start of the next block.
    if (nbr_chn != bank_nbr_chn_)
    {
        bank_nbr_chn_ = nbr_chn;
        bank_.reconfigure (nbr_sect_[std::size_t (type_)], nbr_chn);
        // load_sections also writes type 0's current mid and treble rows.
        load_sections();
        if (type_changed_)
        {
            // The histories kept by the new layout belong to the old type's sections: under
            // the new (and high-Q) ones they would ring up to +40 dB. A new type starts clean.
            bank_.clear_buffers();
            type_changed_ = false;
        }
    }

    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    // An empty block still gets its layout, parameter pass and clear request, but writes nothing.
    if (nbr_chn < 1 || nbr_spl < 1)
        return;

    // Filtering writes the destinations, and the comb then works on them in place.
    bank_.process_block (proc.dst_arr, proc.src_arr, nbr_spl);
    run_comb (proc, nbr_chn, nbr_spl);

    const auto& k = dsp::mix::aligned_kernels;
    for (int i = 0; i < proc.nbr_chn_out; ++i)
    {
        // Example: with CHANNELS 2 on a stereo stream, output 1 keeps the processed signal and
        // output 0 gets its dry input. With 0, outputs past the processed channels copy processed
        // channel 0.
        const bool selected = ((chn_mask_ >> i) & 1) != 0;
        if (i < nbr_chn && selected)
            continue;
        // Unselected outputs take their own dry input, or input 0 when there is no processed
        // channel of that index.
        if (selected)
            k.copy_1_1 (proc.dst_arr[i], proc.dst_arr[0], nbr_spl);
        else
            k.copy_1_1 (proc.dst_arr[i], proc.src_arr[i < nbr_chn ? i : 0], nbr_spl);
    }
}

} // namespace mfx::pi::spkem
