#pragma once

#include "fstb/util/NotificationFlagInterface.h"

namespace fstb
{
namespace util
{

/** Plain change flag: update() raises it, the owner tests and clears it. */
class NotificationFlag : public NotificationFlagInterface
{
public:
    void update (ObservableInterface& subject) override;
    bool get_state() const override { return flag_; }
    void clear() override { flag_ = false; }
    void set() override { flag_ = true; }

private:
    bool flag_ = false;
};

} // namespace util
} // namespace fstb
