#pragma once

#include "fstb/util/ObservableInterface.h"

#include <vector>

namespace fstb
{
namespace util
{

/** Observable with a list of observers, notified in the order they were added. */
class ObservableMultiMixin : public virtual ObservableInterface
{
public:
    /** Appends the observer unless it is already in the list. */
    void add_observer (ObserverInterface& observer) override;
    /** Erases the first occurrence; an unknown observer changes nothing. */
    void remove_observer (ObserverInterface& observer) override;
    void notify_observers() override;

private:
    std::vector<ObserverInterface*> observers_;
};

} // namespace util
} // namespace fstb
