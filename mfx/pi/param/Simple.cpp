#include "mfx/pi/param/Simple.h"

namespace mfx
{
namespace pi
{
namespace param
{

Simple::Simple (const char* names) : TplLin (0, 1, names, "%", 0, "%5.1f")
{
    use_disp_num().set_display_type (1);
}

} // namespace param
} // namespace pi
} // namespace mfx
