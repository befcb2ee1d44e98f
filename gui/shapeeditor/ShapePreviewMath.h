#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class CurveBank;
class Shape;

/** The grid-division ladder of the X and Y grid buttons: 3, 4, 6, 8, 12, 16, 24, 32, 48, 64,
    wrapping from 64 to 2; `fine` steps by one. */
int nextGridDivision (int current, bool fine) noexcept;
int previousGridDivision (int current, bool fine) noexcept;

/** The colour of generator colour index: 0 to 9 and 10 to 19 are two rows of tinted greys, any
    other index a plain grey. */
juce::Colour generatorColour (int index) noexcept;

/** Samples shape into table (its size is the length N): zeros without segments; otherwise each
    segment's start lands on the column floor(N x0) (or the next one when that is taken), the last
    end on column N - 1, and the other columns take the shape's value at i / N. */
void sampleShape (const Shape& shape, const CurveBank* bank, std::vector<float>& table);
