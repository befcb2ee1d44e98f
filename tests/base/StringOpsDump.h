#pragma once

// JUCE's string and path operations the product uses, run over two texts given as bytes, with
// every result written out as bytes: the same code compiled against our JUCE and against the
// system's JUCE as it is gives the same dump where the two read the texts alike.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace stringopsdump
{
inline void add (std::string& out, const char* what, const juce::String& result)
{
    out += what;
    out += '=';
    out += result.toRawUTF8();
    out += '\n';
}

inline void add (std::string& out, const char* what, juce::int64 result)
{
    add (out, what, juce::String (result));
}

inline int sign (int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

/** Every result of the operations on `a` and `b`, one a line. */
inline std::string dump (const std::string& aBytes, const std::string& bBytes)
{
    const auto a = juce::String::fromUTF8 (aBytes.data(), (int)aBytes.size());
    const auto b = juce::String::fromUTF8 (bBytes.data(), (int)bBytes.size());
    std::string out;

    // Reading forward and back.
    juce::String values;
    for (auto p = a.getCharPointer(); ! p.isEmpty();)
        values << juce::String::toHexString ((int)p.getAndAdvance()) << ' ';
    add (out, "values", values);
    juce::String steps;
    const auto start = a.getCharPointer();
    for (auto p = start.findTerminatingNull(); p > start;)
        steps << juce::String ((int)((--p).getAddress() - start.getAddress())) << ' ';
    add (out, "back", steps);
    add (out, "length", a.length());
    add (out, "bytes", (juce::int64)a.getNumBytesAsUTF8());
    add (out, "hash", a.hashCode64());

    // Cuts and ends.
    add (out, "substring", a.substring (1, 4));
    add (out, "drop", a.dropLastCharacters (2));
    add (out, "last", a.getLastCharacters (3));
    add (out, "lastChar", (juce::int64)a.getLastCharacter());
    add (out, "maxChars", juce::String (a.getCharPointer(), 3));
    add (out, "endsWith", b.isNotEmpty() && a.endsWith (b.getLastCharacters (2)) ? 1 : 0);
    add (out, "startsWith", a.startsWith (b.substring (0, 2)) ? 1 : 0);
    auto appended = a;
    appended.append (b, 3);
    add (out, "append", appended);
    add (out, "concatenated", a + b);

    // Searches and replacements.
    const auto needle = b.substring (1, 3);
    add (out, "indexOf", a.indexOf (needle));
    add (out, "lastIndexOf", a.lastIndexOf (needle));
    add (out, "lastIndexOfIgnoreCase", a.lastIndexOfIgnoreCase (needle));
    add (out, "lastIndexOfChar", a.lastIndexOfChar ('/'));
    add (out, "lastIndexOfAnyOf", a.lastIndexOfAnyOf (needle));
    for (const char* mark : {"/", ".", ":END", "x"})
    {
        add (out, mark, a.upToFirstOccurrenceOf (mark, false, false));
        add (out, mark, a.fromFirstOccurrenceOf (mark, true, false));
        add (out, mark, a.upToLastOccurrenceOf (mark, true, false));
        add (out, mark, a.fromLastOccurrenceOf (mark, false, true));
        add (out, mark, a.replace (mark, ""));
        add (out, mark, a.replace (mark, b, true));
    }
    add (out, "replaceNeedle", a.replace (needle, "/"));

    // Trims, cases, comparisons.
    add (out, "trim", a.trim());
    add (out, "trimStart", a.trimStart());
    add (out, "trimEnd", a.trimEnd());
    add (out, "trimAtEnd", a.trimCharactersAtEnd (" x/"));
    add (out, "trimAtStart", a.trimCharactersAtStart (needle));
    add (out, "upper", a.toUpperCase());
    add (out, "compare", sign (a.compare (b)));
    add (out, "compareIgnoreCase", sign (a.compareIgnoreCase (b)));
    add (out, "compareNatural", sign (a.compareNatural (b)));
    add (out, "equal", a == b ? 1 : 0);
    add (out, "removeCharacters", a.removeCharacters (needle));

    // Other encodings and copies into a buffer of a given size.
    const auto utf16 = a.toUTF16();
    juce::String units;
    for (auto* u = utf16.getAddress(); *u != 0; ++u)
        units << juce::String::toHexString ((int)*u) << ' ';
    add (out, "utf16", units);
    add (out, "fromUtf16", juce::String (utf16));
    add (out, "fromUtf32", juce::String (a.toUTF32()));
    for (size_t size : {1u, 4u, 9u})
    {
        std::vector<char> buffer (size, '#');
        const auto written = a.copyToUTF8 (buffer.data(), size);
        add (out, "copy", juce::String::fromUTF8 (buffer.data(), (int)written - 1));
    }

    // Paths.
    const juce::File file ("/q/" + a);
    add (out, "fileName", file.getFileName());
    add (out, "withoutExtension", file.getFileNameWithoutExtension());
    add (out, "extension", file.getFileExtension());
    add (out, "parent", file.getParentDirectory().getFullPathName());
    add (out, "folder", juce::File ("/q/" + a + "/").getFullPathName());
    add (out, "sameFile", file == juce::File ("/q/" + b) ? 1 : 0);
    return out;
}
} // namespace stringopsdump
