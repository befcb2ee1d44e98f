#pragma once

#include "../support/AllocationCounter.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/ProcInfo.h"
#include "fstb/AllocAlign.h"

#include <algorithm>
#include <complex>
#include <memory>
#include <vector>

namespace mfx_test
{

using AlignedBuffer = std::vector<float, fstb::AllocAlign<float, 16>>;
using Signal = std::vector<float>;

/** Sets flush-to-zero and denormals-are-zero for its lifetime and restores the previous mode,
    as the host's block loop does around the rack. */
class ScopedFtzDaz
{
public:
    ScopedFtzDaz() noexcept;
    ~ScopedFtzDaz();
    ScopedFtzDaz (const ScopedFtzDaz&) = delete;
    ScopedFtzDaz& operator= (const ScopedFtzDaz&) = delete;

private:
    unsigned int saved_ = 0;
};

/** amp sin (2 pi freq n / fs + phase), n = 0 .. len - 1. */
Signal make_sine (double freq, double fs, int len, double amp = 1, double phase = 0);
/** len zeros but amp at index at. */
Signal make_impulse (int len, int at = 0, float amp = 1);
/** Uniform white noise in [-amp, amp], reproducible from seed. */
Signal make_noise (int len, unsigned seed, float amp = 1);

/** The frequency closest to freq that has a whole number of periods in len samples, so a
    single-bin DFT over len samples sees no leakage. */
double snap_to_bin (double freq, double fs, int len);

/** Single-bin DFT of x[start .. start + len - 1] at freq, scaled so that a sine of amplitude
    A and phase p (at sample start) gives A e^(j (p - pi / 2)); magnitude is the amplitude. */
std::complex<double> dft_bin (const Signal& x, int start, int len, double freq, double fs);

/** Gain and phase difference (out against in) at freq over the last len samples. */
std::complex<double> measure_response (const Signal& in, const Signal& out, int len, double freq,
                                       double fs);

/** Index of the sample of largest magnitude: the latency of an impulse response whose peak is
    its direct path. */
int find_peak (const Signal& x);

/** Round trip at 1 kHz, in samples at fs, of a four-times over-sampler whose 2x stage has
    nbr_2x coefficients (transition band tb_2x) and whose 4x stage nbr_4x (tb_4x): the latency
    the effects with such a pair report, before rounding. Taken from the half-band designer
    itself, so the effects' own figure is checked against an independent computation. */
double four_times_round_trip (double fs, int nbr_2x, double tb_2x, int nbr_4x, double tb_4x);

/** One direct process_block call as long as the inputs (one signal per source, each as long as
    the first) on fresh 16-byte aligned buffers, with FTZ/DAZ set and no events: for calls
    longer than a rig's 64-sample blocks. Returns one signal per destination. */
template <class Effect>
std::vector<Signal> process_direct (Effect& fx, const std::vector<Signal>& in, int nbr_dst)
{
    const std::size_t n = in.front().size();
    std::vector<AlignedBuffer> src, dst;
    for (const auto& signal : in)
        src.emplace_back (signal.begin(), signal.begin() + std::ptrdiff_t (n));
    dst.assign (std::size_t (nbr_dst), AlignedBuffer (n, 0.0f));
    const float* s[8] = {};
    float* d[8] = {};
    for (std::size_t c = 0; c < src.size(); ++c)
        s[c] = src[c].data();
    for (std::size_t c = 0; c < dst.size(); ++c)
        d[c] = dst[c].data();

    mfx::piapi::ProcInfo proc;
    proc.src_arr = s;
    proc.dst_arr = d;
    proc.nbr_chn_in = int (src.size());
    proc.nbr_chn_out = nbr_dst;
    proc.nbr_spl = int (n);
    proc.evt_arr = nullptr;
    proc.nbr_evt = 0;
    {
        const ScopedFtzDaz ftz;
        fx.process_block (proc);
    }
    std::vector<Signal> out;
    for (const auto& b : dst)
        out.emplace_back (b.begin(), b.end());
    return out;
}

/** Runs a catalogue effect the way the FX module does: effect built with a host object and
    reset with max_block_len 64; blocks of at most 64 samples from 16-byte aligned buffers;
    parameter changes as type-2 events carrying normalised floats (natural values converted
    through the effect's own descriptor). Allocations made inside process_block are counted
    where the build can count them; every block runs with FTZ/DAZ set. */
template <class Effect> class EffectRig
{
public:
    static constexpr int max_block_len = 64;

    explicit EffectRig (int nbr_src = 2, int nbr_dst = 2) : nbr_src_ (nbr_src), nbr_dst_ (nbr_dst)
    {
        mfx::PluginPoolHostMini host;
        fx = std::make_unique<Effect> (host);
        src_buf_.assign (std::size_t (nbr_src), AlignedBuffer (max_block_len, 0.0f));
        dst_buf_.assign (std::size_t (nbr_dst), AlignedBuffer (max_block_len, 0.0f));
        events_.reserve (64);
        ptrs_.reserve (64);
    }

    /** Returns the reported latency. */
    int reset (double fs)
    {
        sample_freq = fs;
        int latency = 0;
        fx->reset (fs, max_block_len, latency);
        return latency;
    }

    void queue_param (int index, float nrm)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = index;
        e.param.val = nrm;
        events_.push_back (e);
    }

    /** A natural value, normalised by the effect's descriptor. */
    void queue_param_nat (int index, double nat)
    {
        queue_param (index, float (to_nrm (index, nat)));
    }

    double to_nrm (int index, double nat) const
    {
        return fx->use_desc().use_desc_set().get_param_info (0, index).conv_nat_to_nrm (nat);
    }

    /** A type-4 request: clear the effect's memories at the next block. */
    void queue_clear()
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_RESET;
        e.reset.reset = false;
        e.reset.clear = true;
        events_.push_back (e);
    }

    /** Processes in blocks of block_len (at most 64). in holds one signal per source (missing
        or short ones read as 0); the result one signal per destination, len samples each.
        Destination buffers start every block filled with fill, so untouched ones show it. */
    std::vector<Signal> process (const std::vector<Signal>& in, int len, int block_len = 64,
                                 float fill = 0)
    {
        std::vector<Signal> out (std::size_t (nbr_dst_), Signal (std::size_t (len), 0.0f));
        for (int pos = 0; pos < len; pos += block_len)
        {
            const int n = std::min (block_len, len - pos);
            for (int c = 0; c < nbr_src_; ++c)
            {
                auto& b = src_buf_[std::size_t (c)];
                std::fill (b.begin(), b.end(), 0.0f);
                if (std::size_t (c) < in.size())
                {
                    const Signal& s = in[std::size_t (c)];
                    for (int i = 0; i < n; ++i)
                        if (std::size_t (pos + i) < s.size())
                            b[std::size_t (i)] = s[std::size_t (pos + i)];
                }
            }
            for (auto& b : dst_buf_)
                std::fill (b.begin(), b.end(), fill);
            run_block (n);
            for (int c = 0; c < nbr_dst_; ++c)
                std::copy_n (dst_buf_[std::size_t (c)].begin(), n,
                             out[std::size_t (c)].begin() + pos);
        }
        return out;
    }

    /** One block of n samples (0 to 64) on the rig's buffers, with the queued events. */
    void run_block (int n)
    {
        ptrs_.clear(); // keeps its room: no allocation here
        for (auto& e : events_)
            ptrs_.push_back (&e);

        const float* src[8] = {};
        float* dst[8] = {};
        for (int c = 0; c < nbr_src_; ++c)
            src[c] = src_buf_[std::size_t (c)].data();
        for (int c = 0; c < nbr_dst_; ++c)
            dst[c] = dst_buf_[std::size_t (c)].data();

        mfx::piapi::ProcInfo proc;
        proc.src_arr = src;
        proc.dst_arr = dst;
        proc.nbr_chn_in = nbr_src_;
        proc.nbr_chn_out = nbr_dst_;
        proc.nbr_spl = n;
        proc.evt_arr = ptrs_.data();
        proc.nbr_evt = int (ptrs_.size());
        {
            const ScopedFtzDaz ftz;
            const AllocationCounter counter;
            fx->process_block (proc);
            alloc_count += counter.get_count();
        }
        events_.clear();
    }

    /** Runs len samples of silence (in blocks of 64) to let queued events and ramps act. */
    void run_silence (int len) { process ({}, len); }

    std::unique_ptr<Effect> fx;
    double sample_freq = 44100;
    /** Allocations seen inside process_block (always 0 where counting is unavailable). */
    long alloc_count = 0;

private:
    int nbr_src_;
    int nbr_dst_;
    std::vector<AlignedBuffer> src_buf_;
    std::vector<AlignedBuffer> dst_buf_;
    std::vector<mfx::piapi::Event> events_;
    std::vector<const mfx::piapi::Event*> ptrs_;
};

} // namespace mfx_test
