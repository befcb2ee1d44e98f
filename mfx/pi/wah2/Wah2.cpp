/*
 * Runs the modelled wah on up to two channels. Each channel passes through a first-order high-pass
 * carrying the model's gain, then a second-order resonator whose denominator moves with the pedal,
 * clipped by saturate. Parameter changes raise notification flags, and update_coefs, called at
 * reset and at each block start, rebuilds only what those flags mark. Model coefficients must be
 * rebuilt before pedal coefficients, because the pedal terms are built from the model's base and d
 * values. reset must come before process_block, since every coefficient depends on inv_fs_.
 */
#include "mfx/pi/wah2/Wah2.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::wah2
{

namespace
{

constexpr float two_pi = 6.2831853f;

// "GCB-95", "V-847", "Original", "McCoy", "Vocal", "Extreme".
constexpr std::array<Wah2::Model, Wah2::nbr_models> models = {{
    {22000, 100000, 470000, 390, 250, 1e-8f, 1e-8f, 68000, 33000, 2, 0.5f, 1500},
    {22000, 100000, 470000, 510, 650, 1e-8f, 1e-8f, 68000, 33000, 1, 0.5f, 1500},
    {22000, 100000, 470000, 470, 250, 1e-8f, 1e-8f, 68000, 33000, 2, 0.66f, 1500},
    {22000, 100000, 470000, 470, 250, 1e-8f, 1e-8f, 68000, 100000, 2, 0.5f, 1500},
    {22000, 100000, 470000, 510, 250, 1.5e-8f, 8e-9f, 68000, 47000, 2, 0.5f, 800},
    {22000, 100000, 470000, 150, 1200, 1e-8f, 4.7e-8f, 220000, 150000, 0, 0.5f, 100},
}};

} // namespace

// Returns the same constant table that update_model indexes, so callers see exactly the values the
// processor uses.
const std::array<Wah2::Model, Wah2::nbr_models>& Wah2::use_models() noexcept
{
    return models;
}

// Quadratic knees start at 0.8 and -0.72 and reach zero slope at 1.2 → 1.0 and -1.12 → -0.92, so
// the output and its slope are continuous; the clamp and the early return hold those end values
// beyond. Example: h = 1.0 gives d = 0.2 and 1.0 - 1.25·0.04 = 0.95.
float Wah2::saturate (float h) noexcept
{
    if (h < -1.12f)
        return -0.92f;
    const float x = std::min (h, 1.2f);
    if (x > 0.8f)
    {
        const float d = x - 0.8f;
        return x - 1.25f * d * d;
    }
    if (x < -0.72f)
    {
        const float d = x + 0.72f;
        return x + 1.25f * d * d;
    }
    return x;
}

// Sets the defaults (middle position, first model), then wires each parameter to its own group and
// both groups to flag_, which update_coefs tests first. The 0.01 s ramp is set for Position only.
Wah2::Wah2 (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, Wah2Desc::Param_POS, 0.5);
    params_.set_val_nat (desc_set, Wah2Desc::Param_TYPE, 0);

    params_.add_observer (Wah2Desc::Param_POS, pedal_grp_);
    params_.add_observer (Wah2Desc::Param_TYPE, model_grp_);
    pedal_grp_.add_observer (flag_);
    model_grp_.add_observer (flag_);

    params_.set_ramp_time (Wah2Desc::Param_POS, 0.01);
}

double Wah2::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

// inv_fs_ and the parameters must be ready before update_coefs (true), because update_model
// derives every coefficient from inv_fs_. Channel histories are zeroed and the coefficients kept.
int Wah2::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    pedal_grp_.set();
    model_grp_.set();
    update_coefs (true);

    evt_proc_.request_reset();
    for (auto& chn : chn_)
        chn.clear();
    state_ = State_ACTIVE;
    return 0;
}

// flag_ stands for both groups: when it is down and force is false, nothing is recomputed. Model
// comes before pedal because update_model raises pedal_grp_ and writes the base and d terms that
// update_pedal reads, so a model change rebuilds both in one call.
void Wah2::update_coefs (bool force) noexcept
{
    if (flag_.get_state())
        flag_.clear();
    else if (! force)
        return;

    if (model_grp_.get_state() || force)
    {
        model_grp_.clear();
        update_model();
    }
    if (pedal_grp_.get_state() || force)
    {
        pedal_grp_.clear();
        update_pedal();
    }
}

void Wah2::update_model() noexcept
{
    const double type = params_.get_val_tgt_nat (Wah2Desc::Param_TYPE);
    // Rounds, then clamps to 0..5: 5.6 rounds to 6 and becomes 5, and any negative value gives 0.
    model_ = std::clamp (int (std::lround (type)), 0, nbr_models - 1);
    const Model& m = models[std::size_t (model_)];

    const float rp = m.r1 * m.r2 / (m.r1 + m.r2);
    const float re = 0.025f * m.r1 / 3.7f + m.r_e;
    const float gain = -(rp * m.r3 / (rp + m.r3)) / re;

    float rq = m.r_q;
    if (m.q_mode == 1)
        rq = m.r_f * m.r_q / (m.r_f + m.r_q);
    else if (m.q_mode == 2)
        rq = m.r_q * (m.beta * re) / (m.r_q + m.beta * re);

    // f_res is the LC resonance 1/(2π√(L·C)) and f_hp is the RC corner of r_f and c_hp. For model
    // 0, L = 0.5 and C = 1e-8 give about 2251 Hz, and 68000 Ω with 1e-8 F gives about 234 Hz.
    const float f_res = 1 / (two_pi * std::sqrt (m.l_ind * m.c_res));
    const float f_hp = 1 / (two_pi * m.r_f * m.c_hp);
    const float ratio = m.r_l / (m.r_l + m.r_f);
    const float k7 = 1 / (two_pi * f_res * m.r_f * m.c_res);
    const float q = (m.r_f * rq / (m.r_f + rq)) * std::sqrt (m.c_res / m.l_ind);

    // Input stage: gain s / (s + 1) at f_hp, bilinear transform.
    const float k = dsp::iir::approx_cot_pi (f_hp * inv_fs_);
    // With k = cot(π f_hp/fs), b1 = -b0, so the stage passes nothing at DC.
    const float inv_1k = dsp::rcp_nr (1 + k);
    for (auto& chn : chn_)
    {
        chn.b0 = gain * k * inv_1k;
        chn.b1 = -gain * k * inv_1k;
        chn.a1 = (1 - k) * inv_1k;
    }

    const float omega = two_pi * f_res * inv_fs_;
    const float cs = std::cos (omega);
    const float alpha = std::sin (omega) / (2 * q);
    res_.c0 = ratio * (1 + alpha) + (alpha * q) * k7;
    res_.c1 = -2 * cs * ratio;
    res_.c2 = ratio * (1 - alpha) - (alpha * q) * k7;
    res_.base0 = 1 + alpha;
    res_.base1 = -2 * cs;
    res_.base2 = 1 - alpha;
    res_.d0 = -0.5f * gain * (1 + cs);
    res_.d1 = gain * (1 + cs);
    res_.d2 = -0.5f * gain * (1 + cs);

    // A new model needs the feedback terms again, with the same position.
    pedal_grp_.set();
}

// t is a cubic in v = 1 - position, added to the base denominator through d. Position 1 gives t =
// 0 (base only), 0.5 gives about 0.514 and 0 about 0.923. g = 1/a0 normalises the filter.
void Wah2::update_pedal() noexcept
{
    const float v = 1 - float (params_.get_val_end_nat (Wah2Desc::Param_POS));
    const float t = ((0.0342f * v - 0.261f) * v + 1.15f) * v;
    res_.a0 = res_.base0 + t * res_.d0;
    res_.a1 = res_.base1 + t * res_.d1;
    res_.a2 = res_.base2 + t * res_.d2;
    res_.g = 1 / res_.a0;
}

// The high-pass reads src[i] before writing dst[i], so dst may be the same buffer as src. The
// resonator then runs in place over dst with g folded into every coefficient, its state kept in
// locals and written back at the end.
void Wah2::process_channel (Channel& chn, float* dst, const float* src, int nbr_spl) noexcept
{
    float in_x1 = chn.in_x1;
    float in_y1 = chn.in_y1;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float x = src[i];
        const float y = chn.b0 * x + chn.b1 * in_x1 - chn.a1 * in_y1;
        in_x1 = x;
        in_y1 = y;
        dst[i] = y;
    }
    chn.in_x1 = in_x1;
    chn.in_y1 = in_y1;

    const float gc0 = res_.g * res_.c0;
    const float gc1 = res_.g * res_.c1;
    const float gc2 = res_.g * res_.c2;
    const float ga1 = res_.g * res_.a1;
    const float ga2 = res_.g * res_.a2;
    float x1 = chn.x1;
    float x2 = chn.x2;
    float y1 = chn.y1;
    float y2 = chn.y2;
    // Only a twentieth of the clipping reaches the feedback.
    auto step = [&] (float& io) noexcept
    {
        const float x = io;
        const float h = gc0 * x + gc1 * x1 + gc2 * x2 - ga1 * y1 - ga2 * y2;
        const float s = saturate (h);
        io = s;
        x2 = x1;
        x1 = x;
        y2 = y1;
        // Feedback keeps 95% of the unclipped value: h = 1.0 with s = 0.95 stores y1 = 0.9975.
        y1 = h + 0.05f * (s - h);
    };
    int i = 0;
    for (; i + 4 <= nbr_spl; i += 4)
    {
        step (dst[i]);
        step (dst[i + 1]);
        step (dst[i + 2]);
        step (dst[i + 3]);
    }
    for (; i < nbr_spl; ++i)
        step (dst[i]);
    chn.x1 = x1;
    chn.x2 = x2;
    chn.y1 = y1;
    chn.y2 = y2;
}

void Wah2::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    update_coefs (false);
    // A clear request zeroes the histories but keeps the coefficients just computed.
    if (evt_proc_.is_clear())
    {
        for (auto& chn : chn_)
            chn.clear();
    }

    // Events and coefficient updates still apply to an empty block; only rendering is skipped.
    if (nbr_spl < 1)
        return;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
        process_channel (chn_[std::size_t (c)], proc.dst_arr[c], proc.src_arr[c], nbr_spl);
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::wah2
