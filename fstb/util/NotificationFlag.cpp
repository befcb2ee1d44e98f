#include "fstb/util/NotificationFlag.h"

namespace fstb
{
namespace util
{

void NotificationFlag::update (ObservableInterface& /*subject*/)
{
    set();
}

} // namespace util
} // namespace fstb
