#include "NodeTestRack.h"

#include "base/StepRules.h"
#include "shapegen/Rates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the heap allocations made while armed, so a test can show that the evaluation makes
// none. Replaces the global allocation functions of this test executable.
namespace
{
std::atomic<bool> countAllocations{false};
std::atomic<long> allocationCount{0};

void* allocate (std::size_t size)
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace shape_generator_node_alloc_test
{

namespace
{
struct ReservedRegistry : BandRecordRegistry
{
    int calls = 0;
    void registerBandRecord (int32_t, int32_t, int32_t, int32_t) noexcept override { ++calls; }
};

std::unique_ptr<Shape> curvedStairs (int n, float bend)
{
    auto s = makeStairs (n);
    for (size_t k = 0; k < s->segments.size(); ++k)
    {
        auto& seg = s->segments[k];
        seg.y1 = k + 1 < s->segments.size() ? s->segments[k + 1].y0 : 1.0f;
        seg.a = bend;
        seg.b = 1.0f - bend;
    }
    return s;
}
} // namespace

TEST (ShapeGeneratorNodeAlloc, RenderingAllocatesNothing)
{
    NodeTestRack rack;
    ReservedRegistry registry;
    rack.bandRecords = &registry;

    // A morph driver running fast, so the morph position moves every slice.
    auto& morph = rack.add (0, 0, 0, 2, 1);
    morph.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_HZ, 10);
    morph.params->SGC_GUI_CURRENT_IN[SGI_RATE] = 0.3f;

    // A phase generator morphing between shapes of 3, 16 and 7 segments, with triggers, trail
    // and a retime source.
    auto& lfo = rack.add (0, 0, 0, 1, 1);
    lfo.clearShapes();
    lfo.shapes.push_back (curvedStairs (3, 0.2f));
    lfo.shapes.push_back (curvedStairs (16, 0.7f));
    lfo.shapes.push_back (curvedStairs (7, 0.4f));
    lfo.params->SG_SHAPE_MORPH_MODE = 2;
    lfo.rebuildMorphPairs();
    lfo.params->SGC_P[SGI_MORPH] = 2;
    lfo.params->SG_GENERATES_ZELM_TRIGS = true;
    lfo.params->SG_IS_CONNECTED_TO_MASTER = true;
    lfo.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_BAR, 10);

    auto& warp = rack.add (0, 0, 0, 3, 1);
    setShape (warp, curvedStairs (5, 0.3f));
    auto& retimed = rack.add (0, 0, 0, 4, 1);
    retimed.params->SGC_P[SGI_OTHER] = 3;
    retimed.params->SGC_P[SGI_MIXER] = 2;
    retimed.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = stepIndexToNormalised (21, 48);

    // A follower with slide and inertia on the LFO, then Proc "Input".
    auto& follower = rack.add (0, 0, 0, 5, 0);
    follower.params->SGC_P[SGI_IN] = 1;
    follower.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.2f;
    follower.params->SGC_GUI_CURRENT_IN[SGI_INERTIA] = 0.1f;
    follower.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = stepIndexToNormalised (10, 48);

    // Noise and a mirror on the FX side.
    auto& noise = rack.add (0, 0, 0, 6, 1);
    noise.params->SGC_GUI_FOLLOW_OUT[SGI_PROC] = stepIndexToNormalised (17, 48);
    noise.params->SGC_GUI_FOLLOW_OUT[SGI_OTHER] = 0.5f;
    auto& fx = rack.add (0, -1, 1, 0, 0);
    auto& mirror = rack.add (0, 0, 0, 7, 4);
    mirror.params->CONNECTED_TO_PARENT_SG = 1;
    mirror.params->CONNECTED_TO_PARENT_LV = 0;
    mirror.linkedGenerators.push_back (&fx);

    for (auto* g : {&lfo, &retimed, &follower, &noise, &mirror})
        rack.addParameterNode (*g);
    rack.select (0, 0, 5);
    rack.link();

    std::vector<float> left (64, 0.25f), right (64, -0.5f);
    for (int s = 0; s < 4; ++s)
        rack.slice (64, left.data(), right.data());

    allocationCount = 0;
    countAllocations = true;
    for (int s = 0; s < 400; ++s)
    {
        if (s % 50 == 0)
            rack.resync();
        rack.slice (s % 7 == 0 ? 13 : 64, left.data(), right.data());
    }
    countAllocations = false;

    EXPECT_EQ (allocationCount.load(), 0);
    EXPECT_GT (registry.calls, 0);
    EXPECT_NE (lfo.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH], 0.0f);
}

// The recording table comes with the node: recording a take and counting it down allocate
// nothing. Only the slice that turns the table into a shape does.
TEST (ShapeGeneratorNodeAlloc, LfoRecordingStepAllocatesNothing)
{
    NodeTestRack rack;
    rack.sampleRate = 44100.0;
    auto& g = rack.add (0, 0, 0, 1, 1);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = stepIndexToNormalised (RATE_MODE_SECONDS, 10);
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = periodToRate (1.0, RATE_MODE_SECONDS, 2.0);
    g.params->SG_IS_CONNECTED_TO_MASTER = true;
    auto& node = rack.addParameterNode (g);
    rack.select (0, 0, 1);
    rack.link();
    auto* knob = node.constantInputs[SGI_LFO_REC];
    ASSERT_NE (knob, nullptr);
    for (int s = 0; s < 4; ++s)
        rack.slice();

    allocationCount = 0;
    countAllocations = true;
    for (int s = 0; s < 40; ++s)
    {
        knob->in = 0.4f + 0.01f * static_cast<float> (s % 3);
        rack.slice (s % 5 == 0 ? 17 : 64);
    }
    for (int s = 0; s < 74; ++s)
        rack.slice();
    countAllocations = false;

    EXPECT_EQ (allocationCount.load(), 0);
    EXPECT_EQ (node.recordCountdown, 0);
    const Shape* old = g.shapes[0].get();
    rack.slice();
    EXPECT_NE (g.shapes[0].get(), old);
}
} // namespace shape_generator_node_alloc_test
