#pragma once

#include "fstb/util/NotificationFlagCascadeMixin.h"
#include "fstb/util/ObservableMultiMixin.h"

#include <utility>

namespace fstb
{
namespace util
{

/** Cascade flag with a list of observers. */
class NotificationFlagCascadeMulti : public NotificationFlagCascadeMixin,
                                     public virtual ObservableMultiMixin
{
public:
    NotificationFlagCascadeMulti() = default;
    NotificationFlagCascadeMulti (const NotificationFlagCascadeMulti&) = default;
    NotificationFlagCascadeMulti (NotificationFlagCascadeMulti&&) = default;
    ~NotificationFlagCascadeMulti() override = default;

    // Spelled out so the shared virtual base is assigned once, from one path.
    NotificationFlagCascadeMulti& operator= (const NotificationFlagCascadeMulti& other)
    {
        NotificationFlagCascadeMixin::operator= (other);
        ObservableMultiMixin::operator= (other);
        return *this;
    }
    NotificationFlagCascadeMulti& operator= (NotificationFlagCascadeMulti&& other)
    {
        NotificationFlagCascadeMixin::operator= (std::move (other));
        ObservableMultiMixin::operator= (std::move (other));
        return *this;
    }
};

} // namespace util
} // namespace fstb
