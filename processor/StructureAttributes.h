#pragma once

#include <juce_core/juce_core.h>

/** The short-key convention of structure and preset documents: with short keys a real value is
    stored as an integer of value x 10^precision, and -1 stands for an absent value. */

/** Null element: the fallback. Long keys: the real under `longKey`. Short keys with a precision
    below 1: the real under `shortKey`; otherwise the integer under `shortKey` divided by
    10^precision, -1 giving the fallback. */
double readScaledDoubleAttribute (bool shortNames, const juce::XmlElement* element,
                                  const char* longKey, const char* shortKey, double fallback,
                                  int precision);

/** Null element: the fallback; otherwise JUCE's bool rule under the short or the long key. */
bool readBoolAttribute (bool shortNames, const juce::XmlElement* element, const char* longKey,
                        const char* shortKey, bool fallback);
