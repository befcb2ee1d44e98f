/*
 * Raising the flag, directly or through update, also notifies this flag's own observers.
 */
#include "fstb/util/NotificationFlagCascadeMixin.h"

namespace fstb
{
namespace util
{

void NotificationFlagCascadeMixin::update (ObservableInterface& /*subject*/)
{
    set();
}

void NotificationFlagCascadeMixin::set()
{
    flag_ = true;
    notify_observers();
}

} // namespace util
} // namespace fstb
