// Everything the rack asks of its FX modules goes through here.

#include "processor/RackNode.h"

#include <algorithm>

// The FX module arrives with the FX chain library; until then no node holds a module.

void RackNode::SlotDeleter::operator() (FxSlot*) const noexcept {}

std::unique_ptr<FxSlot, RackNode::SlotDeleter> RackNode::makeSlot (const juce::XmlElement*, double,
                                                                   int32_t, bool, CurveBank*)
{
    return nullptr;
}

int RackNode::parameterCount() const noexcept
{
    return 0;
}

ShapeGenerator* RackNode::parameterGenerator (int) const noexcept
{
    return nullptr;
}

ShapeGenerator* RackNode::clampedParameterGenerator (int index) const noexcept
{
    const int n = parameterCount();
    if (n <= 0)
        return nullptr;
    return parameterGenerator (std::clamp (index, 0, n - 1));
}

void RackNode::prepareSlot() {}

void RackNode::clearSlotTails() noexcept {}

void RackNode::setSlotWaveform (bool) noexcept {}
