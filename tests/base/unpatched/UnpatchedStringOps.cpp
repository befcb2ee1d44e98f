// unpatched_string_ops IN OUT: runs JUCE's string and path operations over each pair of texts
// packed in IN with JUCE as the system has it (this program compiles JUCE's own juce_core unit,
// none of our mends) and packs the dump of each pair into OUT, in the same order.

#include "StringOpsDump.h"
#include "UnpatchedJuce.h"

int main (int argc, char** argv)
{
    return unpatchedjuce::programMain (argc, argv, "unpatched_string_ops",
                                       [] (const std::vector<std::string>& texts)
                                       {
                                           std::vector<std::string> dumps;
                                           for (size_t i = 0; i + 1 < texts.size(); i += 2)
                                               dumps.push_back (
                                                   stringopsdump::dump (texts[i], texts[i + 1]));
                                           return dumps;
                                       });
}
