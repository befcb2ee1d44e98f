#pragma once

namespace mfx
{
namespace piapi
{

struct ProcInfo;

/** A library effect. Created with a host object, then reset(), then process_block() per
    block; everything on one thread at a time (the audio thread for reset and processing). */
class PluginInterface
{
public:
    enum State
    {
        State_CREATED = 0,
        State_ACTIVE = 1
    };

    PluginInterface() = default;
    PluginInterface (const PluginInterface&) = default;
    PluginInterface (PluginInterface&&) = default;
    virtual ~PluginInterface() = default;
    virtual PluginInterface& operator= (const PluginInterface&) = default;
    virtual PluginInterface& operator= (PluginInterface&&) = default;

    /** State_CREATED after construction, State_ACTIVE after a successful reset. */
    virtual int get_state() const = 0;
    /** Normalised target value of a parameter. */
    virtual double get_param_val (int categ, int index) const = 0;
    /** Prepares for sample_freq (Hz) and blocks of at most max_block_len samples. latency
        is in/out: non-zero on entry accepts latency; on return the latency in samples.
        Returns 0 on success. */
    virtual int reset (double sample_freq, int max_block_len, int& latency) = 0;
    /** Handles the events, then renders proc.nbr_spl samples (at most the max_block_len of
        the last reset). Audio thread. */
    virtual void process_block (ProcInfo& proc) noexcept = 0;
};

} // namespace piapi
} // namespace mfx
