#pragma once

#include <cstddef>
#include <string>

namespace mfx
{
namespace piapi
{

/** Describes one parameter: names, unit, native range, the mapping between normalised
    [0, 1] and native values, and their texts. Immutable once built; not for the audio
    thread where it returns strings. */
class ParamDescInterface
{
public:
    enum Range
    {
        Range_CONTINUOUS = 0,
        Range_DISCRETE = 1
    };

    /** Unit categories reported by get_categ: a hint for front ends that group or link
        parameters by what they measure. */
    enum Categ
    {
        Categ_UNDEFINED = 0,
        Categ_TIME_S = 1,   // a time in seconds
        Categ_FREQ_LFO = 2, // the rate of a modulation oscillator, in Hz
        Categ_FREQ_HZ = 3   // an audio frequency in Hz
    };

    /** Bits reported by get_flags: hints for front ends, never read by the effects. */
    enum Flags
    {
        /** The effect's main performance control, the one to put on a pedal or an
            expression source. */
        Flags_MAIN_CONTROL = 1 << 0
    };

    ParamDescInterface() = default;
    ParamDescInterface (const ParamDescInterface&) = default;
    ParamDescInterface (ParamDescInterface&&) = default;
    virtual ~ParamDescInterface() = default;
    virtual ParamDescInterface& operator= (const ParamDescInterface&) = default;
    virtual ParamDescInterface& operator= (ParamDescInterface&&) = default;

    /** Display name; max_len 0 gives the whole "\n"-separated list of variants, otherwise
        the longest variant that fits max_len characters (the shortest, cut, if none). */
    virtual std::string get_name (int max_len) const = 0;
    virtual std::string get_unit (int max_len) const = 0;
    /** Range_CONTINUOUS or Range_DISCRETE. */
    virtual int get_range_type() const = 0;
    virtual int get_categ() const = 0;
    virtual int get_flags() const = 0;
    virtual double get_nat_min() const = 0;
    virtual double get_nat_max() const = 0;
    /** Native value as text of at most max_len bytes (1024 when max_len is outside 1..1024). */
    virtual std::string conv_nat_to_str (double nat, int max_len) const = 0;
    /** The text of conv_nat_to_str (nat, max_len) written into txt (size bytes: at most
        size - 1 and a NUL, cut where fstb::txt::utf8_strncpy cuts). The library's own
        descriptors allocate nothing here; this default goes through the string. A null txt
        or a size of 0 writes nothing. */
    virtual void conv_nat_to_txt (double nat, int max_len, char* txt, std::size_t size) const;
    /** The text of get_unit (max_len) written into txt the same way. */
    virtual void get_unit_txt (int max_len, char* txt, std::size_t size) const;
    /** Reads a native value; true on success. */
    virtual bool conv_str_to_nat (double& nat, const std::string& txt) const = 0;
    virtual double conv_nrm_to_nat (double nrm) const = 0;
    virtual double conv_nat_to_nrm (double nat) const = 0;
};

} // namespace piapi
} // namespace mfx
