/*
 * Turns a wanted family name into one this machine has installed, using a list read once, and
 * builds the editor's fonts with it.
 */
#include "gui/FontFallback.h"

namespace
{
const juce::StringArray& installedFamilies()
{
    // Read at first use only, so a family installed later is not seen.
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}
} // namespace

juce::String resolveFontFamily (const juce::String& wantedFamily)
{
    const auto& families = installedFamilies();
    if (wantedFamily.isNotEmpty() && families.contains (wantedFamily, true))
        return families[families.indexOf (wantedFamily, true)];

    for (const char* name : {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"})
        if (families.contains (name, true))
            return name;

    return juce::Font::getDefaultSansSerifFontName();
}

juce::Font makeEditorFont (const juce::String& wantedFamily, float height, int styleFlags)
{
    return juce::Font (resolveFontFamily (wantedFamily), height, styleFlags);
}
