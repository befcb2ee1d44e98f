#pragma once

#include "mfx/dsp/dyn/RmsLimiter.h"
#include "mfx/pi/cdsp/InertiaStage.h"
#include "mfx/pi/cdsp/OverloadStage.h"
#include "mfx/pi/cdsp/RandomGlideStage.h"

namespace mfx::pi::cdsp
{

class ShaperBag;

/** Applies one of the distortion effects' shaping types (0 to 28) to a channel's blocks; any
    other type copies. Owns the stateful stages some types use. The constructor builds the
    shared tables (message thread); processing is for the audio thread. */
class ShaperSwitch
{
public:
    static constexpr int nbr_types = 29;

    ShaperSwitch();

    void set_sample_freq (double fs) noexcept;
    void set_type (int type) noexcept { this->type = type; }
    int get_type() const noexcept { return type; }
    void clear_buffers() noexcept;

    /** dst may equal src. The closed-form and bit types (1, 4, 5, 6, 11, 18 to 20, 22 to 24)
        work on groups of four samples: pad both buffers to a multiple of four. Nothing happens
        for nbr_spl < 1. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    /** The types that keep no state (all but 13, 16, 17 and 21), for other shaping stages
        that share them: shapes nbr_spl >= 1 samples of src into dst (dst may equal src; the
        same padding rule) and returns true, or returns false without touching dst for a
        stateful type or one outside 0 to 28. Any thread. */
    static bool process_stateless (int type, float* dst, const float* src, int nbr_spl) noexcept;

    const ShaperBag* bag;
    int type = 0;
    dsp::dyn::RmsLimiter limiter;
    OverloadStage overload;
    RandomGlideStage glide;
    InertiaStage inertia;
};

} // namespace mfx::pi::cdsp
