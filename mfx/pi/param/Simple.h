#pragma once

#include "mfx/pi/param/TplLin.h"

namespace mfx
{
namespace pi
{
namespace param
{

/** A 0..1 parameter shown in percent ("%5.1f", unit "%"). */
class Simple : public TplLin
{
public:
    explicit Simple (const char* names);
};

} // namespace param
} // namespace pi
} // namespace mfx
