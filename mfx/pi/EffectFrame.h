#pragma once

namespace mfx
{
namespace piapi
{
struct ProcInfo;
}
namespace pi
{

class ParamEventProc;
class ParamStateSet;

/** The steps every catalogue effect shares around its own DSP: parameter read-back, the
    parameter part of reset, the start of a block (events, then block-rate smoothing) and the
    common channel rule. Each effect calls them from its own PluginInterface overrides.

    Construction and reset on the set-up thread; the block steps on the audio thread. */
class EffectFrame
{
public:
    /** Makes sure the process-wide aligned mix kernels are set up (once per process, safe
        against concurrent first calls). Called from effect constructors. */
    static void setup_kernels() noexcept;

    /** Normalised ramp target of parameter index: the last value set by an event or by the
        constructor's default. 0 for an index outside the set. */
    static double get_param_val (const ParamStateSet& params, int index) noexcept;

    /** Every parameter takes the rate and jumps to its target; every state notifies its
        observers and every change bit is set. */
    static void reset_params (ParamStateSet& params, double sample_freq) noexcept;

    /** Applies the block's events and advances the parameter ramps by the block length (an
        empty block advances nothing and leaves the ramps to the next block). Returns the sample
       count of the block, never negative. Audio thread. */
    static int begin_block (ParamEventProc& evt_proc, ParamStateSet& params,
                            const piapi::ProcInfo& proc) noexcept;

    /** Channels to process: min (sources, destinations), at most max_nbr_chn (the effect's
        per-channel records), never negative. */
    static int get_nbr_chn (const piapi::ProcInfo& proc, int max_nbr_chn) noexcept;

    /** Copies destination 0 into every destination from nbr_chn on. Needs the aligned kernels
        (setup_kernels) and 16-byte aligned buffers. Audio thread. */
    static void copy_extra_dst (const piapi::ProcInfo& proc, int nbr_chn, int nbr_spl) noexcept;
};

} // namespace pi
} // namespace mfx
