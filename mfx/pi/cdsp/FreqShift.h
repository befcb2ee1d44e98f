#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/osc/QuadOsc4.h"
#include "mfx/pi/phase1/Phase90Simd.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"

#include <vector>

namespace mfx::pi::cdsp
{

/** Single-sideband frequency shifter for one or two channels: each input is high-passed, split
    into a quadrature pair by a 90-degree network and multiplied by the cosine and sine of a
    four-lane oscillator; the sum moves every component by the shift frequency (positive: up).
    Construction and set_sample_freq on the set-up thread, the rest on the audio thread. */
class FreqShift
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_coefs = 8;
    static constexpr double transition = 0.001;

    /** 16-byte aligned state: per channel the pre-filter and the network, then the
        oscillator. Constructed pass-through, networks cleared, oscillator at phase 0. */
    struct alignas (16) Aligned
    {
        struct Chn
        {
            dsp::iir::Biquad hpf;
            phase1::Phase90Simd<nbr_coefs> net;
        };
        Chn chn[max_nbr_chn];
        dsp::osc::QuadOsc4 osc;
    };

    /** Designs the network and loads it into both channels. Throws std::bad_alloc. */
    FreqShift();

    /** Sizes the work vectors for blocks of up to max_block_len samples (rounded up to a
        multiple of 4) and reports the network's delay at 1000 Hz, rounded, as latency.
        Memories are cleared; coefficients wait for the next set_freq. Throws std::bad_alloc. */
    void set_sample_freq (double sample_freq, int max_block_len, int& latency);
    /** Shift in Hz; recomputes the oscillator step and the pre-filter. */
    void set_freq (float freq) noexcept;
    /** Zeroes the filters' and networks' memories; the oscillator restarts at phase 0. */
    void clear_buffers() noexcept;
    /** nbr_spl <= max_block_len of the last set_sample_freq; nbr_chn <= 2. */
    void process_block (float* const dst_arr[], const float* const src_arr[], int nbr_spl,
                        int nbr_chn) noexcept;
    /** Writes nbr_spl consecutive oscillator values and advances the lanes so that the next
        call continues from the following sample. */
    void gen_quadrature_osc (float cos_arr[], float sin_arr[], int nbr_spl) noexcept;

    float get_freq() const noexcept { return freq_; }
    float get_step() const noexcept { return step_; }
    const Aligned& use_aligned() const noexcept { return *aligned_; }
    const double* use_coefs() const noexcept { return coef_arr_; }
    /** Room of each work vector. */
    int get_work_len() const noexcept { return int (buf_cos_.size()); }

private:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update() noexcept;

    double sample_freq_ = 0;
    fstb::SingleObj<Aligned> aligned_;
    float inv_fs_ = 0;
    float freq_ = 0;
    float step_ = 0;
    Buffer buf_cos_;
    Buffer buf_sin_;
    Buffer buf_hpf_;
    Buffer buf_out1_;
    Buffer buf_out0_;
    double coef_arr_[nbr_coefs] = {};
};

} // namespace mfx::pi::cdsp
