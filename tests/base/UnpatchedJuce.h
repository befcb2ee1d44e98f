#pragma once

// What a test and a program that compiles the system's JUCE as it is (tests/base/unpatched) share:
// items packed one after another, each after its length; the program's side, which reads the
// items packed in one file and writes what it makes of them into another; and the test's side,
// which runs the program on its items and reads back what it made.

#include <juce_core/juce_core.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace unpatchedjuce
{
/** Items one after another, each after its length. */
inline juce::MemoryBlock pack (const std::vector<std::string>& items)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    for (const auto& item : items)
    {
        out.writeInt64 (static_cast<juce::int64> (item.size()));
        out.write (item.data(), item.size());
    }
    return block;
}

inline std::vector<std::string> unpack (const juce::MemoryBlock& block)
{
    std::vector<std::string> items;
    juce::MemoryInputStream in (block, false);
    while (in.getNumBytesRemaining() >= 8)
    {
        const auto size = in.readInt64();
        if (size < 0 || size > in.getNumBytesRemaining())
            break;
        std::string item (static_cast<size_t> (size), '\0');
        in.read (item.data(), static_cast<int> (size));
        items.push_back (std::move (item));
    }
    return items;
}

/** A program's main: `name IN OUT` packs into OUT what `make` makes of the items packed in IN. */
inline int
programMain (int argc, char** argv, const char* name,
             const std::function<std::vector<std::string> (const std::vector<std::string>&)>& make)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << name << " IN OUT\n";
        return 2;
    }

    juce::MemoryBlock input;
    if (! juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (input))
    {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    const auto output = pack (make (unpack (input)));
    if (! juce::File (juce::String::fromUTF8 (argv[2]))
              .replaceWithData (output.getData(), output.getSize()))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

/** Runs the program at `path` on `items` in the folder `work`: what it made of them, or nothing
    with `why` saying what failed. */
inline std::optional<std::vector<std::string>> run (const char* path,
                                                    const std::vector<std::string>& items,
                                                    const juce::File& work, juce::String& why)
{
    const auto in = work.getChildFile ("items.bin");
    const auto out = work.getChildFile ("made.bin");
    const auto packed = pack (items);
    if (! in.replaceWithData (packed.getData(), packed.getSize()))
        return why = "cannot write " + in.getFullPathName(), std::nullopt;

    juce::ChildProcess program;
    if (! program.start (juce::StringArray{path, in.getFullPathName(), out.getFullPathName()}))
        return why = juce::String ("cannot start ") + path, std::nullopt;
    const auto said = program.readAllProcessOutput();
    if (! program.waitForProcessToFinish (120000) || program.getExitCode() != 0)
        return why = juce::String (path) + " failed: " + said, std::nullopt;

    juce::MemoryBlock made;
    if (! out.loadFileAsData (made))
        return why = "cannot read " + out.getFullPathName(), std::nullopt;
    return unpack (made);
}
} // namespace unpatchedjuce
