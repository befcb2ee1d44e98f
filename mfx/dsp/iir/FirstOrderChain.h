#pragma once

#include <vector>

namespace mfx::dsp::iir
{

/** A chain of first-order sections whose coefficients and states the owning effect sets in
    bulk and runs itself. The owner resizes section_arr (new sections are zero). */
class FirstOrderChain
{
public:
    struct Section
    {
        float coef = 0.0f;
        float state = 0.0f;
    };

    /** Gives every section the coefficient c. */
    void set_coefs (float c) noexcept;

    /** Zeroes every section's state and the extra state. */
    void clear_buffers() noexcept;

    std::vector<Section> section_arr;
    float state_extra = 0.0f;
};

} // namespace mfx::dsp::iir
