/*
 * Low-passes each channel's input at 1500 Hz, turns it into a pulse train with PulseGen, then
 * removes the offset with a 30 Hz one-pole high-pass that writes straight into the destination.
 * reset sets the filter coefficients, sizes the shared work buffer and converts the pulse width
 * from seconds to samples. Before any reset the work buffer is empty, so process_block returns
 * without writing. Filter, high-pass and generator states are kept per channel in chn_arr_, which
 * lets every channel reuse the one work buffer in turn.
 */
#include "mfx/pi/distpwm/DistoPwm.h"

#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm
{

void DistoPwm::PulseGen::process_block (float* buf, int nbr_spl, float width) noexcept
{
    constexpr float t = threshold;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float b = buf[i];
        // The output starts at the pulse's high level and is lowered below when no pulse is
        // running.
        float c = 0.125f;
        if (armed)
        {
            // Once armed, only a fall below -t allows a new trigger, so noise around +t cannot
            // restart the pulse.
            if (b < -t)
                armed = false;
        }
        else if (b > t)
        {
            // Rising crossing: d is the part of the sample interval after it.
            armed = true;
            const float d = (b - t) / (b - prev);
            pos = d;
            // Averages +0.125 over the part d and -0.125 over the rest: prev -0.5 and b 0.5 give d
            // of about 0.5 and c of about 0.
            c = 0.25f * d - 0.125f;
        }

        // pos counts samples since the rising edge, so diff is how far this sample lies past the
        // pulse's end. With width 11.025 and d 0.5, diff first lands in [0, 1] at pos 11.5, giving
        // 0.475.
        const float diff = pos - width;
        if (diff >= 0 && diff <= 1)
        {
            // The falling edge lies inside this sample.
            pos = idle_pos;
            // Removes the part diff of the interval from the high level: 0.125 becomes 0.00625 for
            // diff 0.475.
            c -= (c + 0.125f) * diff;
        }
        else if (diff > 1)
        {
            // This also covers the idle case: pos stays near idle_pos, where adding 1 no longer
            // changes a float.
            c = -0.125f;
        }
        buf[i] = c;
        prev = b;
        pos += 1;
    }
}

DistoPwm::DistoPwm (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // The default of 0.25 ms becomes 11.025 samples at 44.1 kHz once reset runs.
    params_.set_val_nat (desc_set, DistoPwmDesc::Param_PULSE_WIDTH, 0.00025);
    params_.add_observer (DistoPwmDesc::Param_PULSE_WIDTH, param_flag_);
}

double DistoPwm::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DistoPwm::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    // 1500 Hz Butterworth low-pass and 30 Hz first-order high-pass, bilinear transform.
    const double d = 1.0 / std::tan (1500.0 * 3.14159265358979323846 / sample_freq);
    const double sq2 = double (1.4142135f);
    // Bilinear Butterworth with prewarp d. At 44.1 kHz d is about 9.32 and f about 0.0099.
    const double f = 1.0 / (1.0 + d * d + sq2 * d);
    const double u = 1.0 / std::tan (30.0 * 3.14159265358979323846 / sample_freq);
    for (auto& chn : chn_arr_)
    {
        chn.lpf.b[0] = float (f);
        chn.lpf.b[1] = float (2 * f);
        chn.lpf.b[2] = float (f);
        chn.lpf.a[1] = float (2 * (1 - d * d) * f);
        chn.lpf.a[2] = float ((1 + d * d - sq2 * d) * f);
        // b0 + b1 = 0, so DC is fully removed. At 44.1 kHz u is about 468 and b0 about 0.998.
        chn.hp_b0 = float (u / (1 + u));
        chn.hp_b1 = float (-u / (1 + u));
        chn.hp_a1 = float ((1 - u) / (1 + u));
    }

    // Rounds up to a multiple of 4, so 61 gives 64. A zero or negative length still gets 4.
    const int len = (std::max (max_block_len, 1) + 3) & ~3;
    work_.assign (std::size_t (len), 0.0f);

    param_flag_.clear();
    width_ = float (params_.get_val_tgt_nat (DistoPwmDesc::Param_PULSE_WIDTH)) * sample_freq_;
    clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DistoPwm::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.lpf.clear_buffers();
        chn.hp_x1 = 0;
        chn.hp_y1 = 0;
        chn.gen = PulseGen{};
    }
}

void DistoPwm::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl =
        std::min (EffectFrame::begin_block (evt_proc_, params_, proc), get_work_len());
    if (param_flag_.get_state())
    {
        param_flag_.clear();
        width_ = float (params_.get_val_tgt_nat (DistoPwmDesc::Param_PULSE_WIDTH)) * sample_freq_;
    }
    if (evt_proc_.is_clear())
        clear_buffers();
    // The width update and the clear still run on an empty block.
    if (nbr_spl < 1)
        return;

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    float* work = work_.data();
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        // Filters the source into the shared work buffer, which the generator then rewrites in
        // place.
        chn.lpf.process_block (work, proc.src_arr[c], nbr_spl);
        chn.gen.process_block (work, nbr_spl, width_);

        float* dst = proc.dst_arr[c];
        float x1 = chn.hp_x1;
        float y1 = chn.hp_y1;
        for (int i = 0; i < nbr_spl; ++i)
        {
            const float x = work[i];
            const float y = chn.hp_b0 * x + chn.hp_b1 * x1 - chn.hp_a1 * y1;
            dst[i] = y;
            x1 = x;
            y1 = y;
        }
        chn.hp_x1 = x1;
        chn.hp_y1 = y1;
    }

    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::distpwm
