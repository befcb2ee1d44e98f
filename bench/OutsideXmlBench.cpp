// Parsing outside XML through its one gate (OutsideXml::parse: the checks, then JUCE's parser),
// for documents holding n numeric character references, as JUCE's writer writes every character
// outside ASCII: in one attribute value, and as the text of one element. The figure is the whole
// parse of one document; the complexity line fits the times against n (a parse linear in the
// document's size shows as N).

#include "base/OutsideXml.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
enum Place
{
    attribute,
    content
};

/** A "PRESET" document with `count` references to U+1F600 ("&#128512;") in `place`. */
std::string documentWith (Place place, int count)
{
    std::string references;
    references.reserve (static_cast<size_t> (count) * 9);
    for (int i = 0; i < count; ++i)
        references += "&#128512;";

    if (place == attribute)
        return "<PRESET><Preset_Data LP=\"" + references + "\"/></PRESET>";
    return "<PRESET><Preset_Data>" + references + "</Preset_Data></PRESET>";
}

/** Parses the document with `state.range (0)` references in `place`, once per iteration. */
void parseReferences (benchmark::State& state, Place place)
{
    const auto count = static_cast<int> (state.range (0));
    const auto text = documentWith (place, count);

    for (auto _ : state)
    {
        auto root = OutsideXml::parse (text.data(), text.size(), 64);
        if (root == nullptr)
        {
            state.SkipWithError ("the document was refused");
            break;
        }
        benchmark::DoNotOptimize (root.get());
    }
    state.SetComplexityN (count);
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) *
                             static_cast<int64_t> (text.size()));
}

void bm_references_in_one_attribute (benchmark::State& state)
{
    parseReferences (state, attribute);
}

void bm_references_in_content (benchmark::State& state)
{
    parseReferences (state, content);
}

BENCHMARK (bm_references_in_one_attribute)
    ->ArgName ("references")
    ->RangeMultiplier (10)
    ->Range (10000, 1000000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();

BENCHMARK (bm_references_in_content)
    ->ArgName ("references")
    ->RangeMultiplier (10)
    ->Range (10000, 1000000)
    ->Unit (benchmark::kMillisecond)
    ->Complexity();
} // namespace
