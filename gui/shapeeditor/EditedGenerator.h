#pragma once

#include <cstdint>

class ShapeGenerator;

/** The shape the editor shows as the generator's current one: its morph position snapped to the
    nearest of its shapes by the editor's step rule. 0 without a generator. */
int editedShapeIndex (const ShapeGenerator* generator) noexcept;

/** The generator's rack, level, FX and generator ids, in that order. */
void copyGeneratorIds (const ShapeGenerator& generator, int32_t ids[4]) noexcept;
