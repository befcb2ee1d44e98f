#pragma once

namespace fstb
{
namespace util
{

class ObservableInterface;

/** Something that wants to hear when an observable changes. */
class ObserverInterface
{
public:
    ObserverInterface() = default;
    ObserverInterface (const ObserverInterface&) = default;
    ObserverInterface (ObserverInterface&&) = default;
    virtual ~ObserverInterface() = default;
    virtual ObserverInterface& operator= (const ObserverInterface&) = default;
    virtual ObserverInterface& operator= (ObserverInterface&&) = default;

    /** Called by an observable this object watches, on that observable's thread. */
    virtual void update (ObservableInterface& subject) = 0;
};

} // namespace util
} // namespace fstb
