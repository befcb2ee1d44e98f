/*
 * Choice list whose normalised positions stay put as choices are appended: the first nbr_fixed
 * choices are evenly spaced over [0, 1], and later ones take mid-points between positions already
 * in use. build_tables runs once from the constructor and fills two fixed tables. choice_pos_ maps
 * index to position for conv_nat_to_nrm. slot_choice_ maps each of res_ + 1 grid slots to an index
 * for conv_nrm_to_nat.
 */
#include "mfx/pi/param/TplEnumEvol.h"

#include "mfx/pi/param/Tools.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// floor(log2(v)) for v > 0 and -1 for v <= 0; 5 gives 2.
int floor_log2 (int v) noexcept
{
    int l = -1;
    while (v > 0)
    {
        v >>= 1;
        ++l;
    }
    return l;
}

// The v != 0 guard makes 0 return 0 instead of looping forever.
int trailing_zeros (int v) noexcept
{
    int z = 0;
    while (v != 0 && (v & 1) == 0)
    {
        v >>= 1;
        ++z;
    }
    return z;
}

} // namespace

TplEnumEvol::TplEnumEvol (int nbr_fixed, const char* choices, const char* names, const char* unit,
                          int index, const char* print_format)
    : TplEnum (choices, names, unit, index, print_format)
{
    build_tables (nbr_fixed);
}

void TplEnumEvol::build_tables (int nbr_fixed)
{
    const int n = get_nbr_choices();
    const int last = nbr_fixed - 1;

    // With one fixed choice (or none) there is no spacing to keep: every choice sits at 0
    // and the grid has one slot.
    if (last <= 0)
    {
        res_ = 0;
        choice_pos_.assign (std::size_t (n), 0.0);
        slot_choice_.assign (1, 0);
        return;
    }

    // The grid is refined by powers of two until it has a slot for every mid-point level in use.
    // nbr_fixed 3 with n 5: last 2, q 1, k 0, mult 2, res_ 4, a 0.25 step.
    const int q = (n - 2) / last;
    int k = 0;
    int mult = 1;
    res_ = last;
    if (q > 0)
    {
        k = floor_log2 (q);
        mult = 1 << (k + 1);
        res_ = last * mult;
    }

    choice_pos_.resize (std::size_t (n));
    for (int j = 0; j < n; ++j)
    {
        if (j < nbr_fixed)
            choice_pos_[std::size_t (j)] = double (j) / last;
        else
        {
            // Level e halves the fixed spacing once more each time: with last 2, choices 3 and 4
            // get 0.25 and 0.75, and choice 5 gets 0.125.
            const int e = floor_log2 ((j - 1) / last);
            const double d = double (last) * double (1 << e);
            choice_pos_[std::size_t (j)] = (j - d - 0.5) / d;
        }
    }

    slot_choice_.resize (std::size_t (res_) + 1);
    for (int s = 0; s <= res_; ++s)
    {
        const int t = Tools::round_flt (double (s) / res_ * res_);
        // A slot splits into a fixed-choice step h and a remainder; rem 0 lands on fixed choice h.
        // Continuing the example, slot 1 (h 0, rem 1) decodes to base 2, index 3 at 0.25, and slot
        // 3 decodes to index 4 at 0.75.
        const int h = t / mult;
        const int rem = t % mult;
        int idx = h;
        if (rem != 0)
        {
            const int z = trailing_zeros (rem);
            const int m = k - z;
            const int base = last + h;
            idx = base * (1 << m) + 1 + (rem >> (k - m + 1));
            if (idx >= n && m > 0)
                idx = base * (1 << (m - 1)) + 1 + (rem >> (k - m + 2));
            else if (idx >= n && m == 0 && idx >= last)
                idx = idx - nbr_fixed + 1;
        }
        // Whatever the decoding gives, the stored index stays inside the choice list.
        slot_choice_[std::size_t (s)] = std::clamp (idx, 0, n - 1);
    }
}

double TplEnumEvol::conv_nrm_to_nat (double nrm) const
{
    // With res_ 4, nrm 0.3 rounds 1.2 to slot 1 and, in the example, to choice 3; nrm outside [0,
    // 1] lands on the end slots.
    const int slot = std::clamp (Tools::round_flt (res_ * nrm), 0, res_);
    return slot_choice_[std::size_t (slot)];
}

double TplEnumEvol::conv_nat_to_nrm (double nat) const
{
    return choice_pos_[std::size_t (clip_choice (nat))];
}

} // namespace param
} // namespace pi
} // namespace mfx
