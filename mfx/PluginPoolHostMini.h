#pragma once

#include "mfx/PluginPoolHostInterface.h"

namespace mfx
{

/** The only host object: holds an index, -1 until set. Adaptors build one on the stack for
    the duration of an effect's constructor. */
class PluginPoolHostMini : public PluginPoolHostInterface
{
public:
    void set_index (int index) override { index_ = index; }
    int get_index() const override { return index_; }

private:
    int index_ = -1;
};

} // namespace mfx
