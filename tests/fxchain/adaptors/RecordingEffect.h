/*
 * Stands in for an effect when adaptors are tested. process_block writes gain times the input to
 * each output, reusing the last input channel when there are more outputs than inputs. It keeps
 * the first 64 events of a call, the channel and sample counts, and the largest magnitude on the
 * first two inputs. PARAM events within range also update the parameter values that get_param_val
 * reports. reset records its arguments, sets the state to active and overwrites the latency with
 * 1234.
 */
#pragma once

#include "mfx/piapi/Event.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace adaptor_test
{

/** A library effect for testing adaptors: N parameters, output = gain x input on every
    destination it is given (gain 0.5), and a record of what each call brought. Allocates
    nothing while processing. */
template <int N> class RecordingEffect : public mfx::piapi::PluginInterface
{
public:
    struct Seen
    {
        int timestamp;
        int type;
        int categ;
        int index;
        float value;
    };

    // Events past the first 64 of a call are neither recorded nor applied to the parameter values.
    static constexpr int maxSeen = 64;

    // -2 marks parameters that no event has set yet.
    explicit RecordingEffect (mfx::piapi::HostInterface& h) : host (&h) { values.fill (-2.0); }

    int get_state() const override { return state; }
    double get_param_val (int, int index) const override
    {
        // Indices outside 0 to N-1 read as 0.
        return index >= 0 && index < N ? values[static_cast<size_t> (index)] : 0.0;
    }

    int reset (double fs, int maxBlock, int& latency) override
    {
        ++resets;
        lastRate = fs;
        lastMaxBlock = maxBlock;
        latencyAsked = latency;
        latency = 1234; // adaptors must not care
        state = State_ACTIVE;
        return 0;
    }

    void process_block (mfx::piapi::ProcInfo& proc) noexcept override
    {
        ++blocks;
        channelsIn = proc.nbr_chn_in;
        channelsOut = proc.nbr_chn_out;
        count = proc.nbr_spl;
        seenCount = std::min (proc.nbr_evt, maxSeen);
        for (int i = 0; i < seenCount; ++i)
        {
            const auto& e = *proc.evt_arr[i];
            seen[static_cast<size_t> (i)] = {e.timestamp, e.type, e.param.categ, e.param.index,
                                             e.param.val};
            // Only PARAM events with an index within range change the stored values; other events
            // are only recorded.
            if (e.type == mfx::piapi::EventType_PARAM && e.param.index >= 0 && e.param.index < N)
                values[static_cast<size_t> (e.param.index)] = e.param.val;
        }
        maxInput = 0.0f;
        // Only the first two input channels contribute to maxInput.
        for (int c = 0; c < std::min (proc.nbr_chn_in, 2); ++c)
            for (int i = 0; i < proc.nbr_spl; ++i)
                maxInput = std::max (maxInput, std::abs (proc.src_arr[c][i]));
        for (int c = 0; c < proc.nbr_chn_out; ++c)
        {
            const float* src = proc.src_arr[std::min (c, proc.nbr_chn_in - 1)];
            for (int i = 0; i < proc.nbr_spl; ++i)
                proc.dst_arr[c][i] = gain * src[i];
        }
    }

    /** The events of the last call with parameter index `index`, in order. */
    int countFor (int index) const
    {
        int n = 0;
        for (int i = 0; i < seenCount; ++i)
            n += seen[static_cast<size_t> (i)].index == index ? 1 : 0;
        return n;
    }

    mfx::piapi::HostInterface* host;
    int state = State_CREATED;
    int resets = 0;
    double lastRate = 0.0;
    int lastMaxBlock = 0;
    // Stays -1 until reset is called.
    int latencyAsked = -1;
    int blocks = 0;
    int channelsIn = 0;
    int channelsOut = 0;
    int count = 0;
    float gain = 0.5f;
    float maxInput = 0.0f;
    int seenCount = 0;
    std::array<Seen, maxSeen> seen{};
    std::array<double, N> values{};
};

} // namespace adaptor_test
