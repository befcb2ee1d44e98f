/*
 * Picks the clock the editor reads: JUCE's millisecond counter, or the one a ScopedOverride put in
 * place until that scope ends.
 */
#include "gui/MillisecondClock.h"

#include <juce_core/juce_core.h>

namespace
{
class JuceClock : public MillisecondClock
{
public:
    uint32_t now() const noexcept override { return juce::Time::getMillisecondCounter(); }
};

const MillisecondClock* overrideClock = nullptr;
} // namespace

const MillisecondClock& MillisecondClock::current() noexcept
{
    static const JuceClock juceClock;
    return overrideClock != nullptr ? *overrideClock : juceClock;
}

MillisecondClock::ScopedOverride::ScopedOverride (const MillisecondClock& clock) noexcept
    : previous (overrideClock)
{
    // Only the pointer is kept, so the clock must outlive the scope.
    overrideClock = &clock;
}

MillisecondClock::ScopedOverride::~ScopedOverride()
{
    overrideClock = previous;
}
