#pragma once

#include <juce_core/juce_core.h>

/** The rack's vocabulary of effect types: display names, parameter counts, parameter names and
    default normalised values. Fixed tables; no state; any thread. The type ids are stored in
    structure documents and keep their meaning for good. */

/** Lowest and highest effect type with an entry. */
constexpr int firstFxType = 0;
constexpr int lastFxType = 87;

/** True for 0 to 87. */
constexpr bool isKnownFxType (int type) noexcept
{
    return type >= firstFxType && type <= lastFxType;
}

/** True for the library effects (60 to 87). */
constexpr bool isLibraryFxType (int type) noexcept
{
    return type >= 60 && type <= 87;
}

/** Display name of a type 0 to 87 assigned to out (through juce::translate); out is left as it
    was for any other type. */
void getFxTypeName (juce::String& out, int type);

/** The untranslated display name as UTF-8; an empty text for any type outside 0 to 87. */
const char* fxTypeNameText (int type) noexcept;

/** Number of parameters; 0 outside 0 to 87. */
int fxParameterCount (int type) noexcept;

/** Name of a parameter (plain ASCII, at most 11 characters); "NA" for an index outside the
    type's list and for a type outside 0 to 87. */
const char* fxParameterName (int type, int index) noexcept;

/** Default normalised value of a parameter; 0 outside the type's list. */
float fxDefaultParameterValue (int type, int index) noexcept;

/** Number of a library type's own parameters shown as knobs (count minus "Dry/Wet" and "On");
    0 for every other type. */
int fxExposedParameterCount (int type) noexcept;
