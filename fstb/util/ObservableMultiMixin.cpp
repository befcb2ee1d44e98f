#include "fstb/util/ObservableMultiMixin.h"

#include "fstb/util/ObserverInterface.h"

#include <algorithm>

namespace fstb
{
namespace util
{

void ObservableMultiMixin::add_observer (ObserverInterface& observer)
{
    if (std::find (observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back (&observer);
}

void ObservableMultiMixin::remove_observer (ObserverInterface& observer)
{
    const auto it = std::find (observers_.begin(), observers_.end(), &observer);
    if (it != observers_.end())
        observers_.erase (it);
}

void ObservableMultiMixin::notify_observers()
{
    // Index loop: an observer may not add or remove observers here, but an index keeps a
    // misbehaving one from walking a dangling iterator.
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->update (*this);
}

} // namespace util
} // namespace fstb
