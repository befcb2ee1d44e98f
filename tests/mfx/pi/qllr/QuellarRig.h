#pragma once

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/Quellar.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace mfx_test
{

/** Runs a Quellar the way the product module does: two inputs, a full record of 21
    destinations with side array and display buffers, at most 64 samples per call. */
class QuellarRig
{
public:
    using Quellar = mfx::pi::qllr::Quellar;
    using BandChannel = mfx::pi::qllr::BandChannel;
    static constexpr int nbr_bands = Quellar::nbr_bands;

    QuellarRig()
    {
        mfx::PluginPoolHostMini host;
        fx = std::make_unique<Quellar> (host);
        side.fill (0);
        for (int k = 0; k < nbr_bands; ++k)
        {
            side[BandChannel::Side_LINK_SRC + k] = -1;
            side[BandChannel::Side_LINK_BLEND + k] = 1;
        }
        side[BandChannel::Side_AMOUNT] = 1;
        for (auto& d : display)
            d.fill (0);
        events.reserve (32);
        ptrs.reserve (32);
    }

    /** Returns the latency figure. */
    int reset (double fs, bool lookahead)
    {
        int latency = lookahead ? 1 : 0;
        fx->reset (fs, 64, latency);
        return latency;
    }

    /** One normalised parameter change, sent with the next block. */
    void queue_param (int index, float nrm)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = index;
        e.param.val = nrm;
        events.push_back (e);
    }

    void queue_clear()
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_RESET;
        e.reset.reset = false;
        e.reset.clear = true;
        events.push_back (e);
    }

    /** Processes a stereo signal in blocks of block_len, writing the outputs. The side array
        handed back by the effect after each block stays in side (its inputs are restored
        before the next block, as the module rewrites them). */
    void process (const float* l, const float* r, float* out_l, float* out_r, int len,
                  int block_len = 64, float* second_l = nullptr, float* second_r = nullptr)
    {
        for (int pos = 0; pos < len; pos += block_len)
        {
            const int n = std::min (block_len, len - pos);
            run_block (l + pos, r ? r + pos : nullptr, out_l + pos, out_r ? out_r + pos : nullptr,
                       n, second_l ? second_l + pos : nullptr, second_r ? second_r + pos : nullptr);
        }
    }

    void run_block (const float* l, const float* r, float* out_l, float* out_r, int n,
                    float* second_l = nullptr, float* second_r = nullptr)
    {
        std::array<float, 64> side_setting = side;
        // No allocation here: the pointer list keeps its room.
        ptrs.clear();
        for (auto& e : events)
            ptrs.push_back (&e);

        const float* src[2] = {l, r};
        float* dst[Quellar::Dest_NBR_ELT] = {};
        dst[0] = out_l;
        dst[1] = out_r;
        dst[2] = second_l;
        dst[3] = second_r;
        for (int i = 0; i < 2 * nbr_bands; ++i)
            dst[Quellar::Dest_DISPLAY + i] = display[std::size_t (i)].data();
        dst[Quellar::Dest_SIDE] = side.data();

        mfx::piapi::ProcInfo proc;
        proc.src_arr = src;
        proc.dst_arr = dst;
        proc.nbr_chn_in = (r != nullptr) ? 2 : 1;
        proc.nbr_chn_out = Quellar::Dest_NBR_ELT;
        proc.nbr_spl = n;
        proc.evt_arr = ptrs.data();
        proc.nbr_evt = int (ptrs.size());
        fx->process_block (proc);
        events.clear();

        side_result = side;
        side = side_setting;
    }

    std::unique_ptr<Quellar> fx;
    std::array<float, 64> side;
    std::array<float, 64> side_result;
    std::array<std::array<float, 64>, 2 * nbr_bands> display;
    std::vector<mfx::piapi::Event> events;
    std::vector<const mfx::piapi::Event*> ptrs;
};

} // namespace mfx_test
