#pragma once

#include <cstddef>
#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

class TextSink;

/** Shows a native value as text and reads it back, with a scale and offset, an optional
    logarithm and one of several display modes (plain, integer, note name, fraction,
    ratio). Never throws on conversion; set-up and GUI threads. */
class NumTextConv
{
public:
    enum Mode
    {
        Mode_PLAIN = 0,
        Mode_INT = 1,
        Mode_NOTE = 2,
        Mode_FRAC = 3,
        Mode_RATIO = 4,
        Mode_RATIO_INV = 5
    };

    /** Display types 0 to 14: 0 plain, 1 percent, 2 thousandths, 3 millionths, 4 dB of a
        gain, 5 dB of a base-2 logarithm, 6 whole numbers, 7 whole numbers from 1, 8 note
        name of a note number, 9 semitones and 10 cents of a ratio, 11 note name of a
        frequency in Hz, 12 fraction, 13 ratio value:1, 14 ratio 1:value. Any other type
        changes nothing. */
    void set_display_type (int type) noexcept;
    void set_range (double nat_min, double nat_max) noexcept;
    void set_print_format (const char* format);
    void set_scale (double scale) noexcept { scale_ = scale; }
    void set_offset (double offset) noexcept { offset_ = offset; }

    double get_nat_min() const noexcept { return nat_min_; }
    double get_nat_max() const noexcept { return nat_max_; }
    double get_scale() const noexcept { return scale_; }
    double get_offset() const noexcept { return offset_; }
    int get_mode() const noexcept { return mode_; }
    bool get_log_flag() const noexcept { return log_flag_; }
    const std::string& get_print_format() const noexcept { return print_format_; }

    /** Writes at most max_len bytes and a NUL into txt (max_len + 1 bytes), never
        splitting a UTF-8 sequence. Returns 0. */
    int conv_nat_to_str (double nat, char* txt, int max_len) const;
    /** The text as a string of at most max_len bytes. */
    std::string conv_nat_to_str (double nat, int max_len) const;
    /** The text of at most max_len bytes written into txt (size bytes: at most size - 1 and
        a NUL), cut at a UTF-8 character as utf8_strncpy cuts. No allocation; any thread. */
    void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const noexcept;

    /** 0 on success with nat set and clamped to the native range; -1000 on failure with
        nat unchanged. */
    int conv_str_to_nat (const char* txt, double& nat) const;

    static constexpr int err_conv = -1000;

private:
    void write_text (TextSink& sink, double nat, int max_len) const noexcept;
    bool read_value (const char* txt, double& val) const;

    double scale_ = 1;
    double offset_ = 0;
    double nat_max_ = 0;
    double nat_min_ = 0;
    std::string print_format_ = "%f";
    int mode_ = Mode_PLAIN;
    bool log_flag_ = false;
};

} // namespace param
} // namespace pi
} // namespace mfx
