// Everything the rack asks of its FX modules goes through here.

#include "processor/RackNode.h"

#include "fxchain/FxSlot.h"

#include <algorithm>

// Releases the module's DSP before deleting it. A null pointer is ignored.
void RackNode::SlotDeleter::operator() (FxSlot* fx) const noexcept
{
    if (fx == nullptr)
        return;
    fx->destroyDsp();
    delete fx;
}

// Pairs each new slot with SlotDeleter, so destroyDsp runs whenever a slot is released.
std::unique_ptr<FxSlot, RackNode::SlotDeleter> RackNode::makeSlot (const juce::XmlElement* element,
                                                                   double rate,
                                                                   int32_t latencySamples,
                                                                   bool shortNames, CurveBank* bank)
{
    return std::unique_ptr<FxSlot, SlotDeleter> (
        new FxSlot (element, rate, latencySamples, shortNames, bank));
}

int RackNode::parameterCount() const noexcept
{
    return slot != nullptr ? slot->getParameterCount() : 0;
}

ShapeGenerator* RackNode::parameterGenerator (int index) const noexcept
{
    // Both negative indexes and indexes at or past the count give nullptr.
    if (index < 0 || index >= parameterCount())
        return nullptr;
    return slot->getGenerator (index);
}

// Example: with n = 4, index 7 becomes 3 and -2 becomes 0. With no parameters at all, it returns
// nullptr.
ShapeGenerator* RackNode::clampedParameterGenerator (int index) const noexcept
{
    const int n = parameterCount();
    if (n <= 0)
        return nullptr;
    return parameterGenerator (std::clamp (index, 0, n - 1));
}

// Uses the node's current sampleRate, latency and curveBank. Without a slot, it does nothing.
void RackNode::prepareSlot()
{
    if (slot != nullptr)
        slot->prepare (sampleRate, latency, curveBank);
}

void RackNode::clearSlotTails() noexcept
{
    if (slot != nullptr)
        slot->clearDsp();
}

void RackNode::setSlotWaveform (bool on) noexcept
{
    if (slot != nullptr)
        slot->waveformEnabled = on;
}
