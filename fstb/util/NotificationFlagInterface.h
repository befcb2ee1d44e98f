/*
 * Adds a stored state to an observer: set() raises it, clear() lowers it, get_state() reads it.
 */
#pragma once

#include "fstb/util/ObserverInterface.h"

namespace fstb
{
namespace util
{

/** An observer that remembers that something it watches has changed. */
class NotificationFlagInterface : public ObserverInterface
{
public:
    NotificationFlagInterface() = default;
    NotificationFlagInterface (const NotificationFlagInterface&) = default;
    NotificationFlagInterface (NotificationFlagInterface&&) = default;
    ~NotificationFlagInterface() override = default;
    // Assignment is virtual, so assigning through a NotificationFlagInterface reference dispatches
    // to an override where one exists.
    virtual NotificationFlagInterface& operator= (const NotificationFlagInterface&) = default;
    virtual NotificationFlagInterface& operator= (NotificationFlagInterface&&) = default;

    virtual bool get_state() const = 0;
    virtual void clear() = 0;
    virtual void set() = 0;
};

} // namespace util
} // namespace fstb
