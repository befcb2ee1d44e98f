// unpatched_xml_trees IN OUT: parses each document packed in IN with JUCE's XML parser as the
// system's JUCE has it (this program compiles JUCE's own juce_core unit, none of our mends) and
// packs the dump of each tree into OUT, in the same order.

#include "UnpatchedJuce.h"
#include "XmlTreeDump.h"

int main (int argc, char** argv)
{
    return unpatchedjuce::programMain (
        argc, argv, "unpatched_xml_trees",
        [] (const std::vector<std::string>& documents)
        {
            std::vector<std::string> dumps;
            for (const auto& document : documents)
                dumps.push_back (xmltreedump::dump (
                    juce::String::fromUTF8 (document.data(), static_cast<int> (document.size()))));
            return dumps;
        });
}
