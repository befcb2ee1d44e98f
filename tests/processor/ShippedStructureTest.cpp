// The built-in structure document against the one that shipped: its display values may change,
// but everything that presets, host state chunks and the code find by position, id, name or tag
// must stay as it was, or saved states would load into the wrong controls.

#include "ShippedStructureFields.h"

#include "processor/StructureDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace shipped_structure_test
{
namespace
{
/** The generator attributes that must not change; absent must stay absent. */
const char* const contractKeys[] = {"A",  "B",  "C", "D", "E",  "F",  "GI", "GJ", "GJN",
                                    "GA", "GB", "L", "O", "PN", "PO", "PP", "PV"};

/** The part of a label that the code reads: up to and with its first "::" (the help text after it
    may change); the whole label when it has none. */
juce::String labelTags (const juce::String& label)
{
    const int help = label.indexOf ("::");
    return help < 0 ? label : label.substring (0, help + 2);
}

bool isGenerator (const juce::XmlElement& e)
{
    return e.getChildByName ("all_shapes") != nullptr;
}

juce::StringArray childNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (const auto* child : e.getChildIterator())
        if (! child->hasTagName ("all_shapes"))
            names.add (child->getTagName());
    return names;
}

juce::String attributeOrAbsent (const juce::XmlElement& e, const juce::String& key)
{
    return e.hasAttribute (key) ? e.getStringAttribute (key) : juce::String ("(absent)");
}

/** Walks both trees together, reporting every difference with the element's path. */
void compareElements (const juce::XmlElement& shipped, const juce::XmlElement& current,
                      const juce::String& path)
{
    ASSERT_EQ (current.getTagName(), shipped.getTagName()) << path;
    if (isGenerator (current))
    {
        for (const char* key : contractKeys)
        {
            auto expected = attributeOrAbsent (shipped, key);
            auto actual = attributeOrAbsent (current, key);
            if (juce::String (key) == "F")
                actual = labelTags (actual);
            EXPECT_EQ (actual, expected) << path << " " << key;
        }
        return;
    }
    // Structural elements and the editor settings: every attribute, none added.
    EXPECT_EQ (current.getNumAttributes(), shipped.getNumAttributes()) << path;
    for (int i = 0; i < shipped.getNumAttributes(); ++i)
    {
        const auto key = shipped.getAttributeName (i);
        EXPECT_EQ (attributeOrAbsent (current, key), shipped.getAttributeValue (i))
            << path << " " << key;
    }
    const auto names = childNames (shipped);
    ASSERT_EQ (childNames (current).joinIntoString (" "), names.joinIntoString (" ")) << path;
    for (int i = 0; i < names.size(); ++i)
        compareElements (*shipped.getChildByName (names[i]), *current.getChildByName (names[i]),
                         path + "/" + names[i]);
}

TEST (ShippedStructure, TheBuiltInDocumentKeepsEverythingSavedStatesRelyOn)
{
    const auto shipped = juce::parseXML (juce::String (shippedstructure::fields));
    ASSERT_NE (shipped, nullptr);
    const auto current = StructureDocument::decode (StructureDocument::builtInText());
    ASSERT_NE (current, nullptr);
    compareElements (*shipped, *current, "DFX");
}
} // namespace
} // namespace shipped_structure_test
