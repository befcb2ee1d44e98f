#pragma once

#include "mfx/piapi/HostInterface.h"

namespace mfx
{

/** Host object of the plug-in pool: an effect's index in the pool. */
class PluginPoolHostInterface : public piapi::HostInterface
{
public:
    virtual void set_index (int index) = 0;
    virtual int get_index() const = 0;
};

} // namespace mfx
