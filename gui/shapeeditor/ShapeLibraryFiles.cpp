/*
 * Saves a generator's morph set as numbered XML files, lists a folder's XML files back as entries,
 * and regroups those entries into morph sets by name. It also builds the built-in shapes. Saving
 * picks a name prefix that no existing XML file uses, then writes one file per shape index.
 * Grouping relies on the "_0" to "_9" endings that saving produces. Built-in shapes come either
 * from straight point lists or from a function sampled into eight curved segments.
 */
#include "gui/shapeeditor/ShapeLibraryFiles.h"

#include "base/SoundText.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>

juce::String makeShapeFileTimeText (juce::Time time)
{
    const juce::String text = juce::String (time.getDayOfMonth()) + " " + time.getMonthName (true) +
                              " " + juce::String (time.getYear()) + " " +
                              juce::String (time.getHours()) + ":" +
                              juce::String (time.getMinutes()).paddedLeft ('0', 2) + ":" +
                              juce::String (time.getSeconds()).paddedLeft ('0', 2);
    // Hours are not padded, so 3:06:01 becomes 3_06_01.
    return text.replaceCharacter (':', '_');
}

juce::String makeMorphSetPrefix (const juce::File& folder, juce::Time time)
{
    const juce::String stamp = "Curve " + makeShapeFileTimeText (time);
    // Tries "Curve <time>_", then "Curve <time> 2_", " 3_" and so on, returning the first prefix
    // that matches no XML file or directory. The loop has no upper bound.
    for (int n = 1;; ++n)
    {
        const juce::String prefix =
            stamp + (n == 1 ? juce::String() : " " + juce::String (n)) + "_";
        // Any file of an earlier set with this start would be replaced or mixed into the new set.
        if (folder.findChildFiles (juce::File::findFilesAndDirectories, false, prefix + "*.xml")
                .isEmpty())
            return prefix;
    }
}

juce::Array<juce::File> saveMorphSetFiles (const ShapeGenerator& generator,
                                           const juce::File& folder, juce::Time time)
{
    juce::Array<juce::File> written;
    const int n = generator.shapeCount();
    // An empty generator writes nothing and never lists the folder.
    if (n == 0)
        return written;
    const juce::String prefix = makeMorphSetPrefix (folder, time);
    for (int i = 0; i < n; ++i)
    {
        const auto file = folder.getChildFile (prefix + juce::String (i) + ".xml");
        // A failed write does not stop the loop, so the returned files can skip indices.
        if (generator.saveShapeFile (file, i).wasOk())
            written.add (file);
    }
    return written;
}

std::vector<ShapeFileEntry> scanShapeFiles (const juce::File& folder)
{
    std::vector<ShapeFileEntry> entries;
    for (const auto& item :
         juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
    {
        const auto file = item.getFile();
        if (file.isDirectory())
            continue;
        ShapeFileEntry entry;
        entry.file = file;
        // Shown and compared with U+FFFD where the file name's bytes do not decode; the file
        // itself is known by `file`.
        entry.name = SoundText::of (file.getFileNameWithoutExtension());
        // A null result is kept, so unreadable files still appear as entries.
        entry.shape = loadShapeFile (file);
        entries.push_back (std::move (entry));
    }
    return entries;
}

void sortByPointCount (std::vector<ShapeFileEntry>& entries)
{
    auto count = [] (const ShapeFileEntry& e)
    { return e.shape != nullptr ? e.shape->segmentCount() : 0; };
    // Entries with equal counts keep their scanShapeFiles order.
    std::stable_sort (entries.begin(), entries.end(),
                      [&] (const ShapeFileEntry& a, const ShapeFileEntry& b)
                      { return count (a) < count (b); });
}

std::vector<std::vector<int>> groupMorphSets (const std::vector<ShapeFileEntry>& entries)
{
    std::vector<std::vector<int>> sets;
    // Marks entries already placed, so no entry joins two sets.
    std::vector<bool> taken (entries.size(), false);
    for (size_t e = 0; e < entries.size(); ++e)
    {
        // Only a readable "_0" entry starts a set.
        if (taken[e] || ! entries[e].name.endsWith ("_0") || entries[e].shape == nullptr)
            continue;
        taken[e] = true;
        std::vector<int> set{(int)e};
        // Because the name ends in "_0", trimming zeros stops at the underscore: "Curve 3 Dec_0"
        // gives "Curve 3 Dec_".
        const juce::String base = entries[e].name.trimCharactersAtEnd ("0");
        // Members are searched by index 1 to 9, so a set is ordered by index and not by entry
        // position. A missing index leaves a gap, and an index of 10 or more is never taken.
        for (int m = 1; m <= 9; ++m)
            for (size_t f = 0; f < entries.size(); ++f)
                if (! taken[f] && entries[f].shape != nullptr &&
                    entries[f].name == base + juce::String (m))
                {
                    taken[f] = true;
                    set.push_back ((int)f);
                }
        sets.push_back (std::move (set));
    }
    return sets;
}

namespace
{
std::unique_ptr<Shape> straightShape (std::initializer_list<float> points)
{
    auto shape = std::make_unique<Shape>();
    const std::vector<float> p (points);
    // Values are x, y pairs, and each neighbouring pair of points forms one segment. Ten values
    // (five points) give four segments, and an odd trailing value is ignored.
    for (size_t i = 0; i + 3 < p.size(); i += 2)
    {
        ShapeSegment s;
        s.x0 = p[i];
        s.y0 = p[i + 1];
        s.x1 = p[i + 2];
        s.y1 = p[i + 3];
        shape->segments.push_back (s);
    }
    return shape;
}

std::unique_ptr<Shape> sampledShape (const std::function<double (double)>& f)
{
    auto shape = std::make_unique<Shape>();
    // Eight equal steps in x: j 0 covers 0 to 0.125.
    for (int j = 0; j < 8; ++j)
    {
        ShapeSegment s;
        s.x0 = (float)j / 8.0f;
        s.x1 = (float)(j + 1) / 8.0f;
        s.y0 = (float)juce::jlimit (0.0, 1.0, f (s.x0));
        s.y1 = (float)juce::jlimit (0.0, 1.0, f (s.x1));
        const float v = (float)f ((s.x0 + s.x1) * 0.5);
        // a is 0.5 for every segment.
        s.a = 0.5f;
        if (s.y1 != s.y0)
        {
            const float lo = std::min (s.y0, s.y1), hi = std::max (s.y0, s.y1);
            // b places the clamped midpoint value between the end heights: y0 0.5, y1 1 and v 0.9
            // give 0.8. When the two ends are equal, the raw midpoint value is used, clamped
            // below.
            s.b = (juce::jlimit (lo, hi, v) - s.y0) / (s.y1 - s.y0);
        }
        else
            s.b = v;
        s.b = juce::jlimit (0.0f, 1.0f, s.b);
        shape->segments.push_back (s);
    }
    return shape;
}

double halfCircle (double x)
{
    const double c = juce::jlimit (0.0, 1.0, x);
    // Upper half circle over 0..1: it is 0 at both ends and 1 at x 0.5.
    return std::sqrt (std::max (0.0, 1.0 - (2.0 * c - 1.0) * (2.0 * c - 1.0)));
}

double circleWave (double x)
{
    // At x 0 it gives 0.5, at x 0.25 it gives 1 and at x 0.75 it gives 0.
    return x < 0.5 ? 0.5 + 0.5 * halfCircle (2.0 * x) : 0.5 - 0.5 * halfCircle (2.0 * x - 1.0);
}
} // namespace

std::unique_ptr<Shape> makeBuiltInShape (int index)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    switch (index)
    {
    case 0:
        // Five points give four segments: low on the first half, high on the second, and back down
        // to 0 at x 1.
        return straightShape ({0, 0, 0.5f, 0, 0.5f, 1, 1, 1, 1, 0});
    case 1:
        return straightShape ({0, 0, 0.25f, 0, 0.25f, 1, 0.75f, 1, 0.75f, 0, 1, 0});
    case 2:
        return sampledShape ([=] (double x) { return 0.5 + 0.5 * std::sin (2 * pi * x); });
    case 3:
        return sampledShape ([=] (double x) { return 0.5 + 0.5 * std::sin (2 * pi * x + pi / 2); });
    case 4:
        return straightShape ({0, 0, 1, 1, 1, 0});
    case 5:
        return straightShape ({0, 0.5f, 0.5f, 1, 0.5f, 0, 1, 0.5f});
    case 6:
        return sampledShape (halfCircle);
    case 7:
        return sampledShape (
            [] (double x)
            {
                // Two quarter circles: 1 at both ends and 0 at x 0.5.
                const double u = x < 0.5 ? 2 * x : 2 * x - 2;
                return std::sqrt (std::max (0.0, 1.0 - u * u));
            });
    case 8:
        return sampledShape (circleWave);
    case 9:
        return sampledShape ([] (double x)
                             { return circleWave (x <= 0.25 ? x + 0.75 : x - 0.25); });
    case 10:
        return straightShape ({0, 0, 0.5f, 1, 1, 0});
    case 11:
        return straightShape ({0, 1, 0.5f, 0, 1, 1});
    // Any index outside 0 to 11, including a negative one, gives null.
    default:
        return nullptr;
    }
}
