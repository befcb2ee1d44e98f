#pragma once

#include "mfx/dsp/va/MoogLadderDAngelo.h"

namespace mfx::pi::moog1
{

/** A ladder variant seen through one interface, so that the effect can switch variants
    without branching per sample. Audio thread, but set_sample_freq. */
class FltInterface
{
public:
    FltInterface() = default;
    FltInterface (const FltInterface&) = default;
    FltInterface (FltInterface&&) = default;
    virtual ~FltInterface() = default;
    virtual FltInterface& operator= (const FltInterface&) = default;
    virtual FltInterface& operator= (FltInterface&&) = default;

    virtual void set_sample_freq (float rate, float f_max, float scale) noexcept = 0;
    virtual void set_param (float cutoff, float reso, float gcomp) noexcept = 0;
    virtual float process_sample (float x, float mod, float taps[4]) noexcept = 0;
    virtual void process_block (float dst[], const float src[], int n) noexcept = 0;
    virtual void process_block_mod (float dst[], const float src[], const float mod[],
                                    int n) noexcept = 0;
    /** This ladder on buf0 and other (of the same variant) on buf1, in place, interleaved so
        that their per-sample dependency chains overlap. Same results as two process_block
        calls. */
    virtual void process_block_pair (FltInterface& other, float buf0[], float buf1[],
                                     int n) noexcept = 0;
    /** process_sample on this ladder and on other (of the same variant) in one call, so that
        the two channels' per-sample chains overlap. Same results as two process_sample calls. */
    virtual void process_sample_pair (FltInterface& other, const float x[2], const float mod[2],
                                      float taps0[4], float taps1[4], float y[2]) noexcept = 0;
    virtual void clear_buffers() noexcept = 0;
    /** The wrapped ladder's settings, coefficients and memories. */
    virtual dsp::va::MoogLadderDAngeloData& get_filter() noexcept = 0;
};

/** FltInterface over ladder F. */
template <class F> class FltWrap final : public FltInterface
{
public:
    void set_sample_freq (float rate, float f_max, float scale) noexcept override
    {
        flt_.set_sample_freq (rate, f_max, scale);
    }
    void set_param (float cutoff, float reso, float gcomp) noexcept override
    {
        flt_.set_param (cutoff, reso, gcomp);
    }
    float process_sample (float x, float mod, float taps[4]) noexcept override
    {
        return flt_.process_sample (x, mod, taps);
    }
    void process_block (float dst[], const float src[], int n) noexcept override
    {
        flt_.process_block (dst, src, n);
    }
    void process_block_mod (float dst[], const float src[], const float mod[],
                            int n) noexcept override
    {
        flt_.process_block_mod (dst, src, mod, n);
    }
    void process_block_pair (FltInterface& other, float buf0[], float buf1[],
                             int n) noexcept override
    {
        F::process_block_pair (flt_, static_cast<FltWrap&> (other).flt_, buf0, buf1, n);
    }
    void process_sample_pair (FltInterface& other, const float x[2], const float mod[2],
                              float taps0[4], float taps1[4], float y[2]) noexcept override
    {
        F& flt1 = static_cast<FltWrap&> (other).flt_;
        y[0] = flt_.process_sample (x[0], mod[0], taps0);
        y[1] = flt1.process_sample (x[1], mod[1], taps1);
    }
    void clear_buffers() noexcept override { flt_.clear_buffers(); }
    dsp::va::MoogLadderDAngeloData& get_filter() noexcept override { return flt_; }

private:
    F flt_;
};

} // namespace mfx::pi::moog1
