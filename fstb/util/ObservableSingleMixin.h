#pragma once

#include "fstb/util/ObservableInterface.h"

namespace fstb
{
namespace util
{

/** Observable with at most one observer; adding another replaces it. */
class ObservableSingleMixin : public virtual ObservableInterface
{
public:
    void add_observer (ObserverInterface& observer) override;
    void remove_observer (ObserverInterface& observer) override;
    void notify_observers() override;

private:
    ObserverInterface* observer_ = nullptr;
};

} // namespace util
} // namespace fstb
