/*
 * Turns a native value into display text and reads it back. write_text maps the value through an
 * optional natural logarithm, then the scale and offset, and hands the result to one formatter per
 * mode, each writing through a TextSink so that nothing is allocated. conv_str_to_nat parses with
 * the reader of the same mode, then undoes offset, scale and logarithm in reverse order before
 * clamping. set_display_type loads mode, scale, offset and logarithm together from one table row;
 * set_scale and set_offset can change two of them afterwards. A value reads back as written only
 * when the text and parse paths use the same settings.
 */
#include "mfx/pi/param/NumTextConv.h"

#include "mfx/pi/param/TextSink.h"
#include "mfx/pi/param/Tools.h"
#include "fstb/txt/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// Index k is the semitone above C; note_text and read_note both rely on this order.
constexpr const char* note_names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
constexpr const char* inf_utf8 = "\xE2\x88\x9E"; // U+221E
constexpr const char* inf_ascii = "oo";
// The denominators find_fraction tries, in increasing order, since it stops at the first one whose
// fraction is too long to print.
constexpr int frac_denom[] = {2,  3,  4,  5,  6,  7,  8,  9,   10,  12, 14,
                              16, 20, 24, 32, 48, 64, 96, 128, 192, 256};

// Either spelling of infinity anywhere in the text counts, so "-oo" and "+∞" both match.
bool has_inf_marker (const char* txt) noexcept
{
    return std::strstr (txt, inf_utf8) != nullptr || std::strstr (txt, inf_ascii) != nullptr;
}

// Counts the digits of a non-negative integer; 0 counts as one digit.
int nbr_digits (long long i) noexcept
{
    int n = 1;
    while (i >= 10)
    {
        i /= 10;
        ++n;
    }
    return n;
}

/** Best fraction num/den of f in [0, 1) whose text fits a budget of b characters. */
void find_fraction (double f, int b, int& num, int& den) noexcept
{
    // The budget is split between numerator and denominator digits, each held to 1..4. For
    // example, b = 3 allows one numerator digit (ln = 10) and two denominator digits (ld = 100).
    const int h = b / 2;
    const int dn = std::clamp (h, 1, 4);
    const int dd = std::clamp (b - h, 1, 4);
    int ln = 1;
    for (int k = 0; k < dn; ++k)
        ln *= 10;
    int ld = 1;
    for (int k = 0; k < dd; ++k)
        ld *= 10;

    num = 0;
    den = 1;
    double best_err = 1.0;
    for (int d : frac_denom)
    {
        const int t = Tools::round_flt (f * d);
        // A fraction fits when both parts stay within their digits, or when a one-digit-shorter
        // numerator leaves a spare digit for the denominator. Since the denominators grow, the
        // first misfit ends the search.
        if (! ((t <= ln - 1 && d <= ld - 1) || (10LL * t <= ln - 1 && d <= 10 * ld - 1)))
            break;
        const double err = std::fabs (f - double (t) / d);
        if (err < best_err)
        {
            // With two or more numerator digits, a better match that needs a denominator of 16 or
            // more and a numerator above 8 ends the search instead of being taken.
            if (ln - 1 > 9 && d >= 16 && t > 8)
                break;
            num = t;
            den = d;
            best_err = err;
        }
    }
}

void fraction_text (TextSink& sink, double x, int max_len) noexcept
{
    const bool neg = (x < 0);
    const double a = std::fabs (x);
    long long i = (long long)std::floor (a);
    double f = a - double (i);

    int num = 0;
    int den = 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        // One character is kept for the space between the whole part and the fraction, and the
        // whole part's digits come off too. For example, 2.5 at max_len 6 leaves b = 4 and prints
        // "2 1/2".
        int b = max_len - 1;
        if (i >= 1)
            b -= nbr_digits (i);
        find_fraction (f, b, num, den);
        if (num < den)
            break;
        // f rounds up to 1: carry into the whole part.
        ++i;
        f = 0;
    }

    // The whole part is printed when it is nonzero or when there is no fraction, so 0 prints "0"
    // and 0.5 prints only its fraction.
    const bool whole = (i > 0 || num == 0);
    if (neg && (i > 0 || num != 0))
        sink.put ("-"); // a zero whole part still shows the sign, so the text reads back
    if (whole)
        sink.print_ll ("%lld", i);
    if (num != 0)
    {
        if (whole)
            sink.put (" ");
        sink.print_int ("%d", num);
        sink.put ("/");
        sink.print_int ("%d", den);
    }
}

void note_text (TextSink& sink, double x) noexcept
{
    // Takes the nearest semitone and the leftover cents. For example, 69.25 gives e = 69, c = 25,
    // octave 5 and index 9, printed " A5+25" with the name padded to two characters.
    const int e = Tools::round_flt (x);
    const int c = Tools::round_flt ((x - e) * 100);
    // Floor division: the octave of every note, below -12000 too.
    const int o = (e >= 0) ? e / 12 : -((11 - e) / 12);
    // e = -1 gives o = -1 and index 11, so it prints as B-1.
    const int idx = e - 12 * o;
    sink.print_str ("%2s", note_names[idx]);
    sink.print_int ("%d", o);
    if (c != 0)
        sink.print_int ("%+03d", c);
}

/** strtod that fails on nothing read, infinity or NaN. */
bool read_double (const char* txt, double& val, const char** end = nullptr) noexcept
{
    char* stop = nullptr;
    const double v = std::strtod (txt, &stop);
    if (stop == txt || ! std::isfinite (v))
        return false;
    val = v;
    if (end != nullptr)
        *end = stop;
    return true;
}

bool read_note (const char* txt, double& val) noexcept
{
    // Names are tried from B down to C, so each sharp name is checked before its natural one and
    // "A#" is never read as "A".
    for (int k = 11; k >= 0; --k)
    {
        const char* pos = std::strstr (txt, note_names[k]);
        if (pos == nullptr)
            continue;
        const char* p = pos + std::strlen (note_names[k]);
        char* stop = nullptr;
        errno = 0;
        const long oct = std::strtol (p, &stop, 10);
        // The octave is required and must keep 12 times it within int. Cents are optional and
        // default to 0, so "A5+25" reads back as 9 + 60 + 0.25 = 69.25.
        if (stop == p || errno == ERANGE || oct < INT_MIN / 12 || oct > INT_MAX / 12)
            return false;
        p = stop;
        errno = 0;
        long cents = std::strtol (p, &stop, 10);
        if (stop == p || errno == ERANGE)
            cents = 0;
        val = k + 12.0 * double (oct) + double (cents) / 100.0;
        return true;
    }
    return false;
}

bool read_fraction (const char* txt, double& val) noexcept
{
    double num[3] = {0, 0, 0};
    int nbr = 0;
    const char* p = txt;
    while (nbr < 3)
    {
        // Reads up to three numbers separated by spaces or slashes: "7" is 7, "3/4" is 0.75 and "2
        // 1/2" is 2.5. Once there are two or more numbers, the last one is the divisor.
        while (*p == ' ' || *p == '/')
            ++p;
        const char* end = nullptr;
        if (! read_double (p, num[nbr], &end))
            break;
        ++nbr;
        p = end;
    }

    if (nbr == 0)
        return false;
    if (nbr == 1)
    {
        val = num[0];
        return true;
    }
    const double div = num[nbr - 1];
    // A divisor within 1e-9 of zero rejects the text.
    if (std::fabs (div) <= 1e-9)
        return false;
    if (nbr == 2)
    {
        val = num[0] / div;
        return true;
    }
    // "-2 1/2" is minus two and a half: the fraction takes the sign of the whole part.
    const bool neg = std::signbit (num[0]);
    val = neg ? num[0] - num[1] / div : num[0] + num[1] / div;
    return true;
}

bool read_ratio (const char* txt, int mode, double& val) noexcept
{
    char part[2][64] = {{}, {}};
    bool present[2] = {true, false};
    // Text before the first colon is the left term and text after it the right term. Without a
    // colon, only the left term is read and the right term stays 1.
    const char* colon = std::strchr (txt, ':');
    if (colon == nullptr)
        fstb::txt::utf8_strncpy (part[0], txt, sizeof (part[0]));
    else
    {
        const std::size_t len = std::min (std::size_t (colon - txt), sizeof (part[0]) - 1);
        std::memcpy (part[0], txt, len);
        part[0][len] = '\0';
        std::strncpy (part[1], colon + 1, sizeof (part[1]) - 1);
        present[1] = true;
    }

    double term[2] = {1, 1};
    bool inf[2] = {false, false};
    for (int k = 0; k < 2; ++k)
    {
        if (! present[k])
            continue;
        inf[k] = has_inf_marker (part[k]);
        if (! inf[k] && ! read_double (part[k], term[k]))
            return false;
    }
    // An infinity marker on one side zeroes the other side, and two zero terms read as 1:1.
    if (inf[0])
        term[1] = 0;
    if (inf[1])
        term[0] = 0;
    if (term[0] == 0 && term[1] == 0)
    {
        term[0] = 1;
        term[1] = 1;
    }

    const double a = term[0];
    const double b = term[1];
    // RATIO reads a:b as a / b and RATIO_INV as b / a, so "3:1" gives 3 or 1/3. A zero divisor
    // fails.
    const double divisor = (mode == NumTextConv::Mode_RATIO) ? b : a;
    if (divisor == 0)
        return false;
    val = (mode == NumTextConv::Mode_RATIO) ? a / b : b / a;
    return true;
}

} // namespace

void NumTextConv::set_display_type (int type) noexcept
{
    constexpr double ln2 = 0.69314718055994530941723212145818;
    constexpr double ln10 = 2.3025850929940456840179914546844;
    struct Setup
    {
        int mode;
        double scale;
        double offset;
        bool log_flag;
    };
    const double semi = 12 / ln2;
    // One row per display type. Type 4 multiplies ln(gain) by 20 / ln 10, so a gain of 0.5 shows
    // about -6.02. Type 11 gives 69 + 12 log2(f / 440), so 440 Hz is note 69. Type 7 adds 1, so
    // native 0 shows 1.
    const Setup setup[15] = {
        {Mode_PLAIN, 1, 0, false},         {Mode_PLAIN, 100, 0, false},
        {Mode_PLAIN, 1000, 0, false},      {Mode_PLAIN, 1e6, 0, false},
        {Mode_PLAIN, 20 / ln10, 0, true},  {Mode_PLAIN, 20 * std::log10 (2.0), 0, false},
        {Mode_INT, 1, 0, false},           {Mode_INT, 1, 1, false},
        {Mode_NOTE, 1, 0, false},          {Mode_PLAIN, semi, 0, true},
        {Mode_PLAIN, 1200 / ln2, 0, true}, {Mode_NOTE, semi, 69 - semi * std::log (440.0), true},
        {Mode_FRAC, 1, 0, false},          {Mode_RATIO, 1, 0, false},
        {Mode_RATIO_INV, 1, 0, false},
    };
    if (type < 0 || type >= 15)
        return;
    const Setup& s = setup[type];
    mode_ = s.mode;
    scale_ = s.scale;
    offset_ = s.offset;
    log_flag_ = s.log_flag;
}

void NumTextConv::set_range (double nat_min, double nat_max) noexcept
{
    nat_min_ = nat_min;
    nat_max_ = nat_max;
}

void NumTextConv::set_print_format (const char* format)
{
    print_format_ = format;
}

int NumTextConv::conv_nat_to_str (double nat, char* txt, int max_len) const
{
    if (txt == nullptr)
        return 0;
    // txt is taken to hold max_len + 1 bytes; a negative max_len counts as 0, giving a size of 1.
    max_len = std::max (max_len, 0);
    conv_nat_to_txt (nat, max_len, txt, std::size_t (max_len) + 1);
    return 0;
}

std::string NumTextConv::conv_nat_to_str (double nat, int max_len) const
{
    if (max_len <= 0)
        return std::string();
    std::string txt (std::size_t (max_len) + 1, '\0');
    conv_nat_to_txt (nat, max_len, &txt[0], txt.size());
    // The buffer is sized for the longest text; cutting at the first NUL drops the bytes that were
    // not used.
    txt.resize (std::char_traits<char>::length (txt.c_str()));
    return txt;
}

void NumTextConv::conv_nat_to_txt (double nat, int max_len, char* txt,
                                   std::size_t size) const noexcept
{
    TextSink sink (txt, size, max_len);
    write_text (sink, nat, max_len);
    sink.finish();
}

void NumTextConv::write_text (TextSink& sink, double nat, int max_len) const noexcept
{
    double v = nat;
    if (log_flag_)
    {
        // A zero value has no logarithm, so it shows as minus infinity, or as plus infinity when a
        // negative scale would flip the sign.
        if (v == 0)
        {
            sink.put ((scale_ >= 0) ? "-" : "+");
            sink.put (inf_utf8);
            return;
        }
        v = std::log (v);
    }
    // Ratio modes show a zero as 0 in RATIO and as infinity in RATIO_INV, before any reciprocal is
    // taken.
    if ((mode_ == Mode_RATIO || mode_ == Mode_RATIO_INV) && v == 0)
    {
        sink.put ((mode_ == Mode_RATIO) ? "0" : inf_utf8);
        return;
    }

    const double x = v * scale_ + offset_;
    const char* fmt = print_format_.c_str();

    // Names and fractions go through int: values they cannot show are printed plainly.
    const bool int_safe = std::isfinite (x) && std::fabs (x) < 1e9;
    switch (mode_)
    {
    case Mode_INT:
        // floor(x + 0.5) rounds halves up: 2.5 becomes 3 and -2.5 becomes -2 before formatting.
        sink.print_dbl (fmt, std::floor (x + 0.5));
        break;
    case Mode_NOTE:
        if (int_safe)
            note_text (sink, x);
        else
            sink.print_dbl (fmt, x);
        break;
    case Mode_FRAC:
        if (int_safe)
            fraction_text (sink, x, max_len);
        else
            sink.print_dbl (fmt, x);
        break;
    case Mode_RATIO:
    case Mode_RATIO_INV:
    {
        // A value below 1 is shown by its reciprocal on the other side. In RATIO, 4 prints as 4:1
        // and 0.25 as 1:4 (each number in the print format); RATIO_INV swaps the sides, so 4
        // prints as 1:4.
        const bool small = (x < 1);
        const bool inv = (mode_ == Mode_RATIO_INV);
        const double num = small ? 1 / std::fabs (x) : std::fabs (x);
        if (inv != small)
            sink.put ("1:");
        sink.print_dbl (fmt, num);
        if (inv == small)
            sink.put (":1");
        break;
    }
    case Mode_PLAIN:
    default:
        sink.print_dbl (fmt, x);
        break;
    }
}

int NumTextConv::conv_str_to_nat (const char* txt, double& nat) const
{
    if (txt == nullptr)
        return err_conv;

    double v = 0;
    // With a logarithm, an infinity marker reads back as native 0, the value that write_text shows
    // that way.
    if (log_flag_ && has_inf_marker (txt))
        v = 0;
    else
    {
        double val = 0;
        if (! read_value (txt, val))
            return err_conv;
        // Undoes offset, scale and logarithm in the reverse order of write_text. For example,
        // -6.02 in dB gives -0.693, then 0.5.
        v = (val - offset_) / scale_;
        if (log_flag_)
            v = std::exp (v);
    }
    if (std::isnan (v))
        return err_conv;

    // Sorting the bounds lets a descending range clamp the same way as an ascending one.
    const double lo = std::min (nat_min_, nat_max_);
    const double hi = std::max (nat_min_, nat_max_);
    nat = std::min (std::max (v, lo), hi);
    return 0;
}

bool NumTextConv::read_value (const char* txt, double& val) const
{
    switch (mode_)
    {
    case Mode_PLAIN:
        return read_double (txt, val);
    case Mode_INT:
    {
        char* stop = nullptr;
        errno = 0;
        // Parses a base-10 integer: "12.7" reads as 12, and a value beyond long long fails.
        const long long i = std::strtoll (txt, &stop, 10);
        if (stop == txt || errno == ERANGE)
            return false;
        val = double (i);
        return true;
    }
    case Mode_NOTE:
        return read_note (txt, val);
    case Mode_FRAC:
        return read_fraction (txt, val);
    case Mode_RATIO:
    case Mode_RATIO_INV:
        return read_ratio (txt, mode_, val);
    default:
        return false;
    }
}

} // namespace param
} // namespace pi
} // namespace mfx
