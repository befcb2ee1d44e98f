#pragma once

#include "mfx/dsp/dyn/EnvFollowerAR.h"
#include "mfx/dsp/iir/Biquad.h"

namespace mfx::pi::vskl
{

/** One dynamic notch: a band-pass section whose output is subtracted from the signal while the
    band's power stays below the threshold. Fully notched below the threshold, untouched from
    `ratio` times above it (in amplitude), a linear blend in between. The band-pass output goes
    to a scratch buffer shared with the other sections, which the owner provides.

    Set-up calls between blocks; process on the audio thread. */
class NotchSection
{
public:
    /** Rate (Hz) and longest block; the follower coefficients follow, the section is
        redesigned at its next block. */
    void set_sample_freq (double sample_freq, int max_block) noexcept;

    /** Band-pass output buffer of at least max_block samples, rounded up to a multiple of 4. */
    void set_scratch (float* scratch) noexcept { scratch_ = scratch; }

    /** Centre frequency, Hz. Redesigns at the next block. */
    void set_freq (float freq) noexcept;
    /** Bandwidth of the notch as a quality factor. Redesigns at the next block. */
    void set_selectivity (float selectivity) noexcept;
    /** Linear amplitude; below 1e-9 the section does nothing. */
    void set_threshold (float thr) noexcept { threshold_ = thr; }

    /** Designs the band-pass and the follower times from the current settings. */
    void update() noexcept;

    /** Filters nbr_spl samples (at most max_block) of src into dst; dst may equal src. */
    void process (float* dst, const float* src, int nbr_spl) noexcept;

    /** Filter history and follower state to 0. */
    void clear_buffers() noexcept;

    float get_freq() const noexcept { return freq_; }
    float get_selectivity() const noexcept { return selectivity_; }
    float get_threshold() const noexcept { return threshold_; }
    float get_ratio() const noexcept { return ratio_; }
    bool is_dirty() const noexcept { return dirty_; }
    const dsp::iir::Biquad& use_bpf() const noexcept { return bpf_; }
    const dsp::dyn::EnvFollowerAR& use_env() const noexcept { return env_; }

    /** Thresholds below this bypass the section. */
    static constexpr float min_threshold = 1e-9f;

private:
    /** Notch depth for a band power: 1 below the threshold, 0 from ratio times above it. */
    float compute_depth (float power) const noexcept;

    float sample_freq_ = 44100;
    float inv_sample_freq_ = 1.0f / 44100;
    int max_block_ = 64;
    float freq_ = 5000;
    float selectivity_ = 0.25f;
    float threshold_ = 1;
    float ratio_ = 20;
    bool dirty_ = true;
    dsp::iir::Biquad bpf_;
    dsp::dyn::EnvFollowerAR env_;
    float* scratch_ = nullptr;
};

} // namespace mfx::pi::vskl
