// The eight-band gate/expander alone, as the product module runs it: stereo, 64-sample calls
// at 48 kHz, every band gating (thresholds inside the signal's range), display copies on.
// Items are stereo frames: items_per_second is samples per second of each channel.
// Baselines: the same without lookahead, and one channel of the crossover alone.

#include "BenchNoise.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/Crossover.h"
#include "mfx/pi/qllr/Quellar.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

using mfx::pi::qllr::BandChannel;
using mfx::pi::qllr::Crossover;
using mfx::pi::qllr::Quellar;

constexpr double fs = 48000;
constexpr int block = 64;
// 48000 is a multiple of 64 (750 blocks), so the read position steps 0, 64, … 47936 and then wraps
// to 0.
constexpr int nbr_frames = 48000; // one second of input, cycled

using benchnoise::noise;

void bm_quellar (benchmark::State& state, bool lookahead)
{
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<Quellar> (host);
    // The latency argument to reset is 1 for the lookahead case and 0 for the baseline.
    int latency = lookahead ? 1 : 0;
    fx->reset (fs, block, latency);

    // Global level 1 and band thresholds around -30 dB: every band opens and closes.
    std::array<mfx::piapi::Event, 9> evt;
    std::array<const mfx::piapi::Event*, 9> evt_ptr;
    // Parameter 0 gets 1; parameters 1 to 8 get 0.55 + 0.01·i, from 0.56 up to 0.63.
    for (int i = 0; i < 9; ++i)
    {
        evt[std::size_t (i)].type = mfx::piapi::EventType_PARAM;
        evt[std::size_t (i)].param.index = i;
        evt[std::size_t (i)].param.val = (i == 0) ? 1.0f : 0.55f + 0.01f * float (i);
        evt_ptr[std::size_t (i)] = &evt[std::size_t (i)];
    }

    // Different seeds give the two channels different noise.
    const std::vector<float> in_l = noise (nbr_frames, 1);
    const std::vector<float> in_r = noise (nbr_frames, 2);
    std::vector<float> out_l (block);
    std::vector<float> out_r (block);
    std::array<std::array<float, block>, 16> display{};
    std::array<float, 64> side{};
    std::array<float, 64> side_setting{};
    // Each of the eight bands gets link source -1 and blend 1; the Side_ constants index the
    // 64-slot side array.
    for (int k = 0; k < 8; ++k)
    {
        side_setting[std::size_t (BandChannel::Side_LINK_SRC + k)] = -1;
        side_setting[std::size_t (BandChannel::Side_LINK_BLEND + k)] = 1;
    }
    side_setting[BandChannel::Side_AMOUNT] = 1;
    side_setting[BandChannel::Side_DISPLAY_ENABLE] = 1;

    // Slots 0 and 1 take the audio, the display slots take sixteen block buffers, and Dest_SIDE
    // takes the side array; any slot left over stays null.
    float* dst[Quellar::Dest_NBR_ELT] = {};
    dst[0] = out_l.data();
    dst[1] = out_r.data();
    for (int i = 0; i < 16; ++i)
        dst[Quellar::Dest_DISPLAY + i] = display[std::size_t (i)].data();
    dst[Quellar::Dest_SIDE] = side.data();
    // Filled with the current read position inside the loop.
    const float* src[2] = {nullptr, nullptr};

    mfx::piapi::ProcInfo proc;
    proc.dst_arr = dst;
    proc.src_arr = src;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = Quellar::Dest_NBR_ELT;
    proc.nbr_spl = block;
    proc.evt_arr = evt_ptr.data();
    proc.nbr_evt = int (evt_ptr.size());

    int pos = 0;
    int display_band = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        // side is also an output buffer, so it is reset from side_setting before every call.
        side = side_setting;
        // Cycles 0 to 7 through the & 7 mask.
        side[BandChannel::Side_DISPLAY_BAND] = float (display_band);
        fx->process_block (proc);
        // Events go only to the first call; later calls run with none, so setting the parameters
        // is not in the steady figure.
        proc.nbr_evt = 0;
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
        display_band = (display_band + 1) & 7;
    }
    // One item per stereo frame, 64 per call.
    state.SetItemsProcessed (state.iterations() * block);
}

void bm_crossover (benchmark::State& state)
{
    Crossover xo;
    std::array<std::array<float, block>, 8> band{};
    for (int b = 0; b < 8; ++b)
        xo.set_band_ptr (b, band[std::size_t (b)].data());
    xo.design (-1, fs, 0.5f, 1.0f);
    xo.clear_buffers();
    const std::vector<float> in = noise (nbr_frames, 1);
    int pos = 0;
    for (auto _ : state)
    {
        // Splits one mono block into the eight band buffers set above.
        xo.split_block (in.data() + pos, block);
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (state.iterations() * block);
}

// The two cases differ only in the latency argument passed to reset.
BENCHMARK_CAPTURE (bm_quellar, lookahead, true)->Name ("Quellar/stereo/lookahead/64");
BENCHMARK_CAPTURE (bm_quellar, no_lookahead, false)->Name ("Quellar/stereo/no-lookahead/64");
BENCHMARK (bm_crossover)->Name ("Quellar/crossover/mono/64");

} // namespace
