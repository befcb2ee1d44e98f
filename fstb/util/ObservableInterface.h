#pragma once

namespace fstb
{
namespace util
{

class ObserverInterface;

/** Something that tells its observers when it changes. Observers are not owned. */
class ObservableInterface
{
public:
    ObservableInterface() = default;
    ObservableInterface (const ObservableInterface&) = default;
    ObservableInterface (ObservableInterface&&) = default;
    virtual ~ObservableInterface() = default;
    virtual ObservableInterface& operator= (const ObservableInterface&) = default;
    virtual ObservableInterface& operator= (ObservableInterface&&) = default;

    virtual void add_observer (ObserverInterface& observer) = 0;
    virtual void remove_observer (ObserverInterface& observer) = 0;
    virtual void notify_observers() = 0;
};

} // namespace util
} // namespace fstb
