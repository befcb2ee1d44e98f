#pragma once

#include "fstb/util/NotificationFlagInterface.h"
#include "fstb/util/ObservableInterface.h"

namespace fstb
{
namespace util
{

/** A flag that is itself observable: raising it also notifies its own observers, so flags
    can be chained (parameter -> group flag -> main flag). */
class NotificationFlagCascadeMixin : public NotificationFlagInterface,
                                     public virtual ObservableInterface
{
public:
    void update (ObservableInterface& subject) override;
    bool get_state() const override { return flag_; }
    void clear() override { flag_ = false; }
    void set() override;

private:
    bool flag_ = false;
};

} // namespace util
} // namespace fstb
