/*
 * Supplies the default text writers: each builds a std::string through the matching virtual, then
 * copies it with fstb::txt::utf8_strncpy. A null or zero-size buffer skips both steps.
 */
#include "mfx/piapi/ParamDescInterface.h"

#include "fstb/txt/Utf8.h"

namespace mfx
{
namespace piapi
{

void ParamDescInterface::conv_nat_to_txt (double nat, int max_len, char* txt,
                                          std::size_t size) const
{
    if (txt != nullptr && size > 0)
        fstb::txt::utf8_strncpy (txt, conv_nat_to_str (nat, max_len).c_str(), size);
}

void ParamDescInterface::get_unit_txt (int max_len, char* txt, std::size_t size) const
{
    if (txt != nullptr && size > 0)
        fstb::txt::utf8_strncpy (txt, get_unit (max_len).c_str(), size);
}

} // namespace piapi
} // namespace mfx
