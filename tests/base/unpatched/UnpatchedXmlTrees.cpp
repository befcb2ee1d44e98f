// unpatched_xml_trees IN OUT: parses each document packed in IN with JUCE's XML parser as the
// system's JUCE has it (this program compiles JUCE's own juce_core unit, none of our mends) and
// packs the dump of each tree into OUT, in the same order.

#include "XmlTreeDump.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: unpatched_xml_trees IN OUT\n";
        return 2;
    }

    juce::MemoryBlock input;
    if (! juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (input))
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    std::vector<std::string> dumps;
    for (const auto& document : xmltreedump::unpack (input))
        dumps.push_back (xmltreedump::dump (
            juce::String::fromUTF8 (document.data(), static_cast<int> (document.size()))));

    const auto output = xmltreedump::pack (dumps);
    if (! juce::File (juce::String::fromUTF8 (argv[2]))
              .replaceWithData (output.getData(), output.getSize()))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
