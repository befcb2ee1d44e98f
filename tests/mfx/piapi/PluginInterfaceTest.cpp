/*
 * Builds a one-parameter gain effect from the library's descriptor set, state set and event
 * processor, and tests it through the plug-in interface. In process_block, events from ProcInfo go
 * to ParamEventProc, which updates ParamStateSet. The state set then advances its ramp over the
 * block, and when the observer flag is raised the begin and end gains are copied for a linear
 * per-sample blend. reset must precede processing: it sets the sample rate, clears buffers and
 * requests a reset, so the next block jumps to its targets instead of ramping. Event sorting, the
 * defaults and layout of the records, and the mini host's index are checked too.
 */
#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include "fstb/util/NotificationFlag.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plugin_interface_test
{
namespace
{

using namespace mfx;

// A minimal effect written the way every library effect is: a gain with smoothing.
class GainDesc : public piapi::PluginDescInterface
{
public:
    GainDesc() : desc_set_ (1)
    {
        info_.unique_id = "gain";
        info_.name = "Gain\nGn";
        info_.tag_list = {"utility"};
        // The tests show a linear map from 0 to 2 for the one global parameter: normalised 0 is
        // gain 0 and normalised 1 is gain 2.
        desc_set_.add_glob (0, std::make_shared<pi::param::TplLin> (0, 2, "Gain", "", 0, "%f"));
    }
    piapi::PluginInfo get_info() const override { return info_; }
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override
    {
        nbr_i = 1;
        nbr_o = 1;
        nbr_s = 0;
    }
    int get_nbr_param (int categ) const override { return desc_set_.get_nbr_param (categ); }
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override
    {
        return desc_set_.get_param_info (categ, index);
    }
    const pi::ParamDescSet& use_desc_set() const { return desc_set_; }

private:
    pi::ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

class Gain : public piapi::PluginInterface
{
public:
    // evt_proc_ is given states_ in its initialiser, so states_ must stay declared before
    // evt_proc_.
    explicit Gain (piapi::HostInterface& host) : host_ (host), evt_proc_ (states_)
    {
        states_.init (desc_.use_desc_set());
        // A 0.01 s ramp is 480 samples at 48 kHz.
        states_.set_ramp_time (0, 0.01);
        states_.add_observer (0, changed_);
        // A native gain of 1 sets the target at normalised 0.5. This matches the starting value of
        // g_beg_ and g_end_.
        states_.set_val_nat (desc_.use_desc_set(), 0, 1.0);
    }
    int get_state() const override { return state_; }
    double get_param_val (int /*categ*/, int index) const override
    {
        // This is the target, not the value part way along the ramp.
        return states_.use_state (index).get_val_tgt_nrm();
    }
    int reset (double sample_freq, int /*max_block_len*/, int& latency) override
    {
        states_.set_sample_freq (sample_freq);
        states_.clear_buffers();
        latency = 0;
        // The first block after this takes its targets at once, as FirstBlockAfterResetJumps
        // shows.
        evt_proc_.request_reset();
        state_ = State_ACTIVE;
        return 0;
    }
    void process_block (piapi::ProcInfo& proc) noexcept override
    {
        // Events go in before the ramp advances, so an event takes effect within its own block.
        evt_proc_.handle_events (proc);
        states_.process_block (proc.nbr_spl);
        // The pair is refreshed only when the observer raised the flag; otherwise the previous
        // block's gains are used again.
        if (changed_.get_state())
        {
            changed_.clear();
            g_beg_ = float (states_.get_val_beg_nat (0));
            g_end_ = float (states_.get_val_end_nat (0));
        }
        // Channels beyond the smaller count are left untouched.
        const int nbr_chn = std::min (proc.nbr_chn_in, proc.nbr_chn_out);
        for (int c = 0; c < nbr_chn; ++c)
            for (int i = 0; i < proc.nbr_spl; ++i)
                proc.dst_arr[c][i] =
                    proc.src_arr[c][i] * (g_beg_ + (g_end_ - g_beg_) * i / proc.nbr_spl);
    }
    const GainDesc& use_desc() const { return desc_; }

private:
    piapi::HostInterface& host_;
    int state_ = State_CREATED;
    GainDesc desc_;
    pi::ParamStateSet states_;
    pi::ParamEventProc evt_proc_;
    fstb::util::NotificationFlag changed_;
    float g_beg_ = 1;
    float g_end_ = 1;
};

class GainEffect : public testing::Test
{
protected:
    GainEffect()
    {
        // The host only lives while the effect is built, as in the adaptors.
        PluginPoolHostMini host;
        EXPECT_EQ (host.get_index(), -1);
        fx = std::make_unique<Gain> (host);
    }

    // The events live in this copy until process_block returns, so the pointers stay valid. With
    // an input of all ones, out holds the gain itself.
    void run (std::vector<piapi::Event> evts, int nbr_spl = 64)
    {
        std::vector<const piapi::Event*> ptrs;
        for (auto& e : evts)
            ptrs.push_back (&e);
        piapi::sort_events (ptrs.data(), ptrs.data() + ptrs.size());
        std::vector<float> src (std::size_t (nbr_spl), 1.f);
        out.assign (std::size_t (nbr_spl), 0.f);
        const float* src_arr[1] = {src.data()};
        float* dst_arr[1] = {out.data()};
        piapi::ProcInfo proc;
        proc.src_arr = src_arr;
        proc.dst_arr = dst_arr;
        proc.nbr_chn_in = 1;
        proc.nbr_chn_out = 1;
        proc.nbr_spl = nbr_spl;
        proc.evt_arr = ptrs.data();
        proc.nbr_evt = int (ptrs.size());
        fx->process_block (proc);
    }

    // The timestamp keeps its default; index 0 is the gain.
    static piapi::Event gain_evt (float nrm)
    {
        piapi::Event e;
        e.type = piapi::EventType_PARAM;
        e.param.index = 0;
        e.param.val = nrm;
        return e;
    }

    std::unique_ptr<Gain> fx;
    std::vector<float> out;
};

TEST_F (GainEffect, LifecycleAndDescriptor)
{
    EXPECT_EQ (fx->get_state(), 0);
    int latency = 1;
    EXPECT_EQ (fx->reset (48000, 64, latency), 0);
    EXPECT_EQ (latency, 0);
    EXPECT_EQ (fx->get_state(), 1);

    const auto& desc = fx->use_desc();
    EXPECT_EQ (desc.get_nbr_param (0), 1);
    EXPECT_EQ (desc.get_nbr_param (1), 0);
    // Asked for at most 3 characters, "Gain" comes back cut to "Gai".
    EXPECT_EQ (desc.get_param_info (0, 0).get_name (3), "Gai");
    const piapi::PluginInfo info = desc.get_info();
    EXPECT_EQ (info.unique_id, "gain");
    EXPECT_EQ (info.tag_list.size(), 1u);
    // GainDesc never sets chn_pref, so this is the record's default.
    EXPECT_EQ (info.chn_pref, 0);
}

TEST_F (GainEffect, ParamValIsTheTargetWhileRamping)
{
    int latency = 0;
    fx->reset (48000, 64, latency);
    run ({});
    EXPECT_FLOAT_EQ (out[10], 1.f);

    run ({gain_evt (1.f)});
    EXPECT_EQ (fx->get_param_val (0, 0), 1.0);
    // Ramping inside the block from gain 1 towards 2 over 480 samples.
    EXPECT_FLOAT_EQ (out[0], 1.f);
    EXPECT_NEAR (out[63], 1.f + (64.f / 480) * 63 / 64, 1e-6);

    // Eleven blocks in all make 704 samples, past the 480-sample ramp, so the gain holds at 2.
    for (int b = 0; b < 10; ++b)
        run ({});
    EXPECT_FLOAT_EQ (out[0], 2.f);
    EXPECT_FLOAT_EQ (out[63], 2.f);
}

TEST_F (GainEffect, FirstBlockAfterResetJumps)
{
    int latency = 0;
    fx->reset (48000, 64, latency);
    // A target set right before the first block is taken at once: the pending reset.
    run ({gain_evt (0.f)});
    EXPECT_FLOAT_EQ (out[0], 0.f);
    EXPECT_FLOAT_EQ (out[63], 0.f);
}

TEST (SortEvents, StableByTimestamp)
{
    piapi::Event e[5];
    // The two ties at 0 (e[1], e[4]) and at 3 (e[0], e[2]) must keep their input order.
    const int ts[5] = {3, 0, 3, 1, 0};
    std::vector<const piapi::Event*> ptrs;
    for (int i = 0; i < 5; ++i)
    {
        e[i].timestamp = ts[i];
        ptrs.push_back (&e[i]);
    }
    piapi::sort_events (ptrs.data(), ptrs.data() + ptrs.size());
    const piapi::Event* expected[5] = {&e[1], &e[4], &e[3], &e[0], &e[2]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (ptrs[std::size_t (i)], expected[i]) << i;
}

TEST (Records, DefaultsOfProcInfoAndEvent)
{
    const piapi::ProcInfo proc;
    EXPECT_EQ (proc.dst_arr_2, nullptr);
    EXPECT_EQ (proc.src_arr_2, nullptr);
    EXPECT_EQ (proc.reserved_in, -1);
    EXPECT_EQ (proc.reserved_out, -1);
    EXPECT_EQ (proc.reserved_0, 0);
    EXPECT_EQ (proc.nbr_evt, 0);

    piapi::Event evt;
    evt.type = piapi::EventType_RESET;
    evt.reset.reset = true;
    evt.reset.clear = false;
    // The two flags are the first two bytes after the type.
    const auto* bytes = reinterpret_cast<const unsigned char*> (&evt);
    EXPECT_EQ (bytes[8], 1);
    EXPECT_EQ (bytes[9], 0);
    // This fixes the record's layout: the flags sit at offsets 8 and 9, and the whole event is 24
    // bytes.
    EXPECT_EQ (sizeof (piapi::Event), 24u);
}

TEST (PluginPoolHostMini, HoldsItsIndex)
{
    PluginPoolHostMini host;
    EXPECT_EQ (host.get_index(), -1);
    host.set_index (4);
    EXPECT_EQ (host.get_index(), 4);
}

} // namespace
} // namespace plugin_interface_test
