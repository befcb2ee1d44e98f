#pragma once

#include "fstb/util/NotificationFlagCascadeMixin.h"
#include "fstb/util/ObservableSingleMixin.h"

#include <utility>

namespace fstb
{
namespace util
{

/** Cascade flag with exactly one observer of its own. */
class NotificationFlagCascadeSingle : public NotificationFlagCascadeMixin,
                                      public virtual ObservableSingleMixin
{
public:
    NotificationFlagCascadeSingle() = default;
    NotificationFlagCascadeSingle (const NotificationFlagCascadeSingle&) = default;
    NotificationFlagCascadeSingle (NotificationFlagCascadeSingle&&) = default;
    ~NotificationFlagCascadeSingle() override = default;

    // Spelled out so the shared virtual base is assigned once, from one path.
    NotificationFlagCascadeSingle& operator= (const NotificationFlagCascadeSingle& other)
    {
        NotificationFlagCascadeMixin::operator= (other);
        ObservableSingleMixin::operator= (other);
        return *this;
    }
    NotificationFlagCascadeSingle& operator= (NotificationFlagCascadeSingle&& other)
    {
        NotificationFlagCascadeMixin::operator= (std::move (other));
        ObservableSingleMixin::operator= (std::move (other));
        return *this;
    }
};

} // namespace util
} // namespace fstb
