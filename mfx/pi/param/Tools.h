#pragma once

#include <string>
#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

/** Text helpers shared by the parameter descriptors. Set-up and GUI threads. */
class Tools
{
public:
    /** Formats a name list: every conversion of the printf format names receives index
        (up to twelve "%d"). The result is cut to 1023 bytes on a UTF-8 boundary. */
    static std::string format_names (const char* names, int index);

    /** Splits a text at every "\n"; the text after the last "\n" is always an element. */
    static std::vector<std::string> split_lines (const std::string& txt);

    /** Picks one line of a "\n"-separated list for max_len characters (max_len > 0): the
        longest line that fits, the first of equal lengths; if none fits, the shortest line,
        cut to max_len characters. max_len <= 0 returns the whole list. */
    static std::string pick_variant (const std::string& list, int max_len);
    /** pick_variant without a copy: the picked (and cut) text is the len bytes of list at
        beg. */
    static void pick_variant_range (const std::string& list, int max_len, std::size_t& beg,
                                    std::size_t& len) noexcept;

    /** Number of UTF-8 characters (a malformed byte counts as one). */
    static int count_chars (const std::string& txt) noexcept;
    static int count_chars (const char* txt, std::size_t len) noexcept;
    /** The first max_len characters of txt. */
    static std::string cut_chars (const std::string& txt, int max_len);
    /** Bytes of the first max_len characters of the len bytes at txt. */
    static std::size_t cut_chars_len (const char* txt, std::size_t len, int max_len) noexcept;

    /** printf into a std::string; fmt comes from the descriptors' own tables. */
    static std::string print_dbl (const char* fmt, double val);
    static std::string print_int (const char* fmt, int val);
    static std::string print_str (const char* fmt, const char* val);

    /** Copies txt into a std::string of at most max_len bytes, cut on a UTF-8 boundary. */
    static std::string cut_bytes (const std::string& txt, int max_len);

    /** Nearest integer through single precision, ties to even; NaN gives 0, and values
        beyond the int range give its limits. */
    static int round_flt (double x) noexcept;
};

} // namespace param
} // namespace pi
} // namespace mfx
