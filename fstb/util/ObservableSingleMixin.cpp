/*
 * Holds at most one observer pointer: adding replaces it, removal clears it only for that same
 * observer, and notifying with none set does nothing.
 */
#include "fstb/util/ObservableSingleMixin.h"

#include "fstb/util/ObserverInterface.h"

namespace fstb
{
namespace util
{

void ObservableSingleMixin::add_observer (ObserverInterface& observer)
{
    observer_ = &observer;
}

void ObservableSingleMixin::remove_observer (ObserverInterface& observer)
{
    if (observer_ == &observer)
        observer_ = nullptr;
}

void ObservableSingleMixin::notify_observers()
{
    if (observer_ != nullptr)
        observer_->update (*this);
}

} // namespace util
} // namespace fstb
