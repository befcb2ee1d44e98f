#pragma once

#include <cstdint>

namespace fstb
{
namespace txt
{
namespace unicode
{

/** General category codes: group in the high nibble, member in the low one. */
enum GenCateg : uint8_t
{
    GenCateg_Lu = 0x00,
    GenCateg_Ll = 0x01,
    GenCateg_Lt = 0x02,
    GenCateg_Lm = 0x03,
    GenCateg_Lo = 0x04,
    GenCateg_Mn = 0x10,
    GenCateg_Mc = 0x11,
    GenCateg_Me = 0x12,
    GenCateg_Nd = 0x20,
    GenCateg_Nl = 0x21,
    GenCateg_No = 0x22,
    GenCateg_Pc = 0x30,
    GenCateg_Pd = 0x31,
    GenCateg_Ps = 0x32,
    GenCateg_Pe = 0x33,
    GenCateg_Pi = 0x34,
    GenCateg_Pf = 0x35,
    GenCateg_Po = 0x36,
    GenCateg_Sm = 0x40,
    GenCateg_Sc = 0x41,
    GenCateg_Sk = 0x42,
    GenCateg_So = 0x43,
    GenCateg_Zs = 0x50,
    GenCateg_Zl = 0x51,
    GenCateg_Zp = 0x52,
    GenCateg_Cc = 0x60,
    GenCateg_Cf = 0x61,
    GenCateg_Cs = 0x62,
    GenCateg_Co = 0x63,
    GenCateg_Cn = 0x64
};

/** Category groups (the high nibble of a GenCateg). */
enum GenCategGroup : uint8_t
{
    GenCategGroup_L = 0x00,
    GenCategGroup_M = 0x10,
    GenCategGroup_N = 0x20,
    GenCategGroup_P = 0x30,
    GenCategGroup_S = 0x40,
    GenCategGroup_Z = 0x50,
    GenCategGroup_C = 0x60
};

/** One record of the character table. Mappings are code points, 0 when there is none. */
struct CharDataInfo
{
    int32_t upper;
    int32_t lower;
    int32_t title;
    uint8_t digit;      // decimal digit value, 0 for characters that are not digits
    uint8_t categ;      // GenCateg
    uint8_t further[6]; // other properties, unused here
};

} // namespace unicode
} // namespace txt
} // namespace fstb
