// Generator elements: the settings record under long or short keys, the preset element and the
// morph set.

#include "shapegen/ShapeGenerator.h"

#include "shapegen/ShapeXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** Reads one generator element under one key set. Real values under short keys are integers of
    value x 100000 with -1 meaning absent; colours and the bar length are real text under both. */
class KeyReader
{
public:
    // A reader over a null element still works: every getter then returns its absent value, so
    // loading from nothing sets the whole record to its defaults.
    KeyReader (const juce::XmlElement* e, bool shortKeys) : element (e), shortNames (shortKeys) {}

    juce::String key (const char* longKey, const char* shortKey) const
    {
        return shortNames ? shortKey : longKey;
    }

    juce::String key (const char* longKey, const char* shortKey, int index) const
    {
        // The index is appended in decimal, so ("FFX_PARAM", "I", 3) gives "FFX_PARAM3" under long
        // keys and "I3" under short ones.
        return key (longKey, shortKey) + juce::String (index);
    }

    int32_t integer (const juce::String& k, int32_t absent) const
    {
        return element != nullptr ? readIntAttribute (*element, k, absent) : absent;
    }

    bool boolean (const juce::String& k, bool absent) const
    {
        return element != nullptr ? element->getBoolAttribute (k, absent) : absent;
    }

    double realText (const juce::String& k, double absent) const
    {
        if (element == nullptr)
            return absent;
        // Any value that is not finite, such as NaN or an infinity, falls back to the absent
        // value, as a missing attribute would.
        const double v = readRealAttribute (*element, k, absent);
        return std::isfinite (v) ? v : absent;
    }

    float real (const juce::String& k, float absent) const
    {
        // Under short keys the stored integer is divided by 100000: 50000 reads as 0.5 and 2500 as
        // 0.025, while a stored -1 always reads as absent.
        if (! shortNames)
            return static_cast<float> (realText (k, absent));

        const int32_t n = integer (k, -1);
        if (n == -1)
            return absent;
        return static_cast<float> (n / 100000.0);
    }

    uint32_t colour (const juce::String& k) const
    {
        // Low 32 bits of the truncated number, so "4.294967295e9" and "-1" are the same colour.
        const double v = realText (k, 0.0);
        // The magnitude check keeps the int64 cast in range; NaN also fails the comparison and
        // gives 0, which the record treats as a colour that is not set.
        if (! (std::abs (v) < 9.0e18))
            return 0;
        return static_cast<uint32_t> (static_cast<int64_t> (v));
    }

    void text (const juce::String& k, char (&dest)[ShapeGeneratorParams::textSize]) const
    {
        // Zeroing the whole buffer first leaves the text terminated and its tail zero, also when
        // the element is null or the attribute is missing.
        std::memset (dest, 0, sizeof (dest));
        if (element == nullptr)
            return;

        const auto utf8 = element->getStringAttribute (k).toUTF8();
        const char* bytes = utf8.getAddress();
        size_t length = std::strlen (bytes);
        if (length >= sizeof (dest))
        {
            // Cut before the character that would not fit whole.
            length = sizeof (dest) - 1;
            // Example: 126 ASCII bytes followed by a three-byte character at 126..128; bytes[127]
            // is a continuation byte, so length drops to 126, where the lead byte stops the loop,
            // and 126 bytes are copied.
            while (length > 0 && (static_cast<unsigned char> (bytes[length]) & 0xC0) == 0x80)
                --length;
        }
        std::memcpy (dest, bytes, length);
    }

private:
    const juce::XmlElement* element;
    bool shortNames;
};

int32_t clampGrid (int32_t v)
{
    // Grids are kept at 2..64 lines per axis, whatever the file holds.
    return std::clamp (v, 2, 64);
}

/** floor (v x 100000 + 0.5) as a 32-bit integer, saturating instead of overflowing. */
int32_t toScaledInt (float v)
{
    // Rounds half up: 0.5 gives 50000 and -0.000005 gives floor (-0.5 + 0.5) = 0. This is the
    // inverse of KeyReader::real under short keys.
    const double d = std::floor (static_cast<double> (v) * 100000.0 + 0.5);
    // NaN is written as 0; infinities and values beyond the int32 range saturate at its ends.
    if (std::isnan (d))
        return 0;
    if (d >= static_cast<double> (std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (d <= static_cast<double> (std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t> (d);
}

// The current positions, the grid and pencil settings and the meta values: each read by the
// full element and by the editor state.
void readPositions (const KeyReader& r, ShapeGeneratorParams& p)
{
    p.SG_GUI_POS_CURRENT_IN = r.real (r.key ("SG_GUI_POS_CURRENT_IN", "PA"), 0.0f);
    p.SG_GUI_POS_CURRENT_OUT = r.real (r.key ("SG_GUI_POS_CURRENT_OUT", "PB"), 0.0f);
    p.SG_GUI_POS_FOLLOW_OUT = r.real (r.key ("SG_GUI_POS_FOLLOW_OUT", "PC"), 0.0f);
}

void readGridSettings (const KeyReader& r, ShapeGeneratorParams& p)
{
    // Absent settings give a linked 16 by 16 grid with snapping and pencil mode at 0.
    p.SG_GRID_XY_LINK = r.integer (r.key ("SG_GRID_XY_LINK", "PI"), 1);
    p.SG_GRID_X = clampGrid (r.integer (r.key ("SG_GRID_X", "PJ"), 16));
    p.SG_GRID_Y = clampGrid (r.integer (r.key ("SG_GRID_Y", "PK"), 16));
    p.SG_GRID_SNAP = r.integer (r.key ("SG_GRID_SNAP", "PL"), 0);
    p.SG_PENCIL_MODE = r.integer (r.key ("SG_PENCIL_MODE", "PM"), 0);
}

void readMetaValues (const KeyReader& r, ShapeGeneratorParams& p)
{
    // Keys are METAFLOAT0 and METAFLOAT1 (PW0, PW1), METAINT0 and METAINT1 (PX0, PX1) and
    // METABOOL0 (PY0), matching what writeEditorState writes in mode 6.
    for (int i = 0; i < 2; ++i)
        p.METAFLOAT[i] = r.real (r.key ("METAFLOAT", "PW", i), 0.0f);
    for (int i = 0; i < 2; ++i)
        p.METAINT[i] = r.integer (r.key ("METAINT", "PX", i), -1);
    p.METABOOL[0] = r.boolean (r.key ("METABOOL", "PY", 0), false);
}
} // namespace

// Every field is assigned, from the element or from its default, so nothing from the earlier
// record survives a load except shapes when the element is null.
void ShapeGenerator::loadFromXml (const juce::XmlElement* element, bool shortNames)
{
    const KeyReader r (element, shortNames);
    auto& p = *params;

    p.ID_RK = r.integer (r.key ("ID_RK", "A"), 0);
    p.ID_LV = r.integer (r.key ("ID_LV", "B"), 0);
    p.ID_FX = r.integer (r.key ("ID_FX", "C"), 0);
    p.ID_SG = r.integer (r.key ("ID_SG", "D"), 0);
    r.text (r.key ("SG_NAME", "E"), p.SG_NAME);
    r.text (r.key ("SG_FINAL_LABEL", "F"), p.SG_FINAL_LABEL);

    // The long keys include the bracketed index text as it stands; -1 in each of the four slots
    // means none.
    p.SG_VPG[ZELM_VPG_VST] = r.integer (r.key ("SG_VPG[ZELM_VPG_VST]", "GI"), -1);
    p.SG_VPG[ZELM_VPG_PRESET] = r.integer (r.key ("SG_VPG[ZELM_VPG_PRESET]", "GJ"), -1);
    p.SG_VPG[ZELM_VPG_GROUP] = r.integer (r.key ("SG_VPG[ZELM_VPG_GROUP]", "GJM"), -1);
    p.SG_VPG[ZELM_VPG_LOCK] = r.integer (r.key ("SG_VPG[ZELM_VPG_LOCK]", "GJN"), -1);
    p.CONNECTED_TO_PARENT_SG = r.integer (r.key ("CONNECTED_TO_PARENT_SG", "GA"), -1);
    p.CONNECTED_TO_PARENT_LV = r.integer (r.key ("CONNECTED_TO_PARENT_LV", "GB"), -1);
    p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG =
        r.integer (r.key ("CONNECTED_TO_CHILD_GUI_FOLLOW_SG", "GC"), -1);
    p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV =
        r.integer (r.key ("CONNECTED_TO_CHILD_GUI_FOLLOW_LV", "GD"), -1);
    p.CONNECTED_TO_CHILD_FX_LABEL_LV =
        r.integer (r.key ("CONNECTED_TO_CHILD_FX_LABEL_LV", "GE"), -1);
    p.CONNECTED_TO_CHILD_FX_LABEL_FX =
        r.integer (r.key ("CONNECTED_TO_CHILD_FX_LABEL_FX", "GF"), -1);
    p.CONNECTED_TO_CHILD_FX_LABEL_SG =
        r.integer (r.key ("CONNECTED_TO_CHILD_FX_LABEL_SG", "GG"), -1);
    p.SG_COLOR_DEFAULT = r.integer (r.key ("SG_COLOR_DEFAULT", "GH"), 0);

    p.SG_IS_MASTER = r.boolean (r.key ("SG_IS_MASTER", "K"), false);
    p.SG_IS_CONNECTED_TO_MASTER = r.boolean (r.key ("SG_IS_CONNECTED_TO_MASTER", "L"), false);
    p.SG_GENERATES_ZELM_TRIGS = r.boolean (r.key ("SG_GENERATES_ZELM_TRIGS", "LS"), false);

    p.SG_GUI_X = r.real (r.key ("SG_GUI_X", "MA"), 0.0f);
    p.SG_GUI_Y = r.real (r.key ("SG_GUI_Y", "MB"), 0.0f);
    p.SG_GUI_W = r.real (r.key ("SG_GUI_W", "MC"), 0.1f);
    p.SG_GUI_H = r.real (r.key ("SG_GUI_H", "MD"), 1.0f);
    p.SG_MASTER_GUI_X = r.real (r.key ("SG_MASTER_GUI_X", "NA"), -1.0f);
    p.SG_MASTER_GUI_Y = r.real (r.key ("SG_MASTER_GUI_Y", "NB"), 0.0f);
    p.SG_MASTER_GUI_W = r.real (r.key ("SG_MASTER_GUI_W", "NC"), 0.1f);
    p.SG_MASTER_GUI_H = r.real (r.key ("SG_MASTER_GUI_H", "ND"), 1.0f);
    p.SG_MASTER_FINAL_LABEL_X = r.real (r.key ("SG_MASTER_FINAL_LABEL_X", "NE"), 0.5f);
    p.SG_MASTER_FINAL_LABEL_Y = r.real (r.key ("SG_MASTER_FINAL_LABEL_Y", "NF"), 0.5f);
    p.SG_MASTER_FINAL_LABEL_HSIZE = r.real (r.key ("SG_MASTER_FINAL_LABEL_HSIZE", "NG"), 0.25f);
    // The label's size and font must be read before the unit's two fields, because the unit's
    // defaults take them.
    p.SG_MASTER_FINAL_LABEL_FONT = r.real (r.key ("SG_MASTER_FINAL_LABEL_FONT", "NH"), 0.0f);
    p.SG_MASTER_FINAL_UNIT_X = r.real (r.key ("SG_MASTER_FINAL_UNIT_X", "NI"), 0.5f);
    p.SG_MASTER_FINAL_UNIT_Y = r.real (r.key ("SG_MASTER_FINAL_UNIT_Y", "NJ"), 0.5f);
    // The unit text follows the label's size and font unless it has its own.
    p.SG_MASTER_FINAL_UNIT_HSIZE =
        r.real (r.key ("SG_MASTER_FINAL_UNIT_HSIZE", "NK"), p.SG_MASTER_FINAL_LABEL_HSIZE);
    p.SG_MASTER_FINAL_UNIT_FONT =
        r.real (r.key ("SG_MASTER_FINAL_UNIT_FONT", "NL"), p.SG_MASTER_FINAL_LABEL_FONT);

    p.SG_MODE = r.integer (r.key ("SG_MODE", "O"), 0);
    // Shared with readEditorState, so both read the three positions under the same keys and
    // defaults.
    readPositions (r, p);
    p.SG_GUI_POS_DEFAULT = r.real (r.key ("SG_GUI_POS_DEFAULT", "PD"), 0.0f);

    p.SG_SYNC = r.integer (r.key ("SG_SYNC", "PE"), 0);
    p.SG_SYNC_PARENT = r.integer (r.key ("SG_SYNC_PARENT", "PF"), 0);
    // The bar length is real text under both key sets, so a short-keyed file holds it unscaled.
    p.SG_SYNC_BAR_IN_SECOND = r.realText (r.key ("SG_SYNC_BAR_IN_SECOND", "PG"), 4.0);
    p.SG_STICK_SECOND_LFO_TO_HOST = r.boolean (r.key ("SG_STICK_SECOND_LFO_TO_HOST", "PH"), true);

    readGridSettings (r, p);
    p.SG_GUI_SHOWS_AS = r.integer (r.key ("SG_GUI_SHOWS_AS", "PN"), 0);
    p.SG_GUI_SHOWS_IS = r.integer (r.key ("SG_GUI_SHOWS_IS", "PO"), 0);
    p.SG_GUI_SHOWS_AS_FORCED = r.integer (r.key ("SG_GUI_SHOWS_AS_FORCED", "PP"), -1);

    // Keys run SG_COLOR_0..SG_COLOR_12 or H0..H12; a missing entry gives 0.
    for (int i = 0; i < ShapeGeneratorParams::colourCount; ++i)
        p.SG_COLOR[i] = r.colour (r.key ("SG_COLOR_", "H", i));

    // Knob-like display kinds show a default arc in parameters 52 and 53.
    const bool knobLike =
        p.SG_GUI_SHOWS_AS == 0 || p.SG_GUI_SHOWS_AS == 1 || p.SG_GUI_SHOWS_AS == 6;
    for (int i = 0; i < ShapeGeneratorParams::displayParamCount; ++i)
    {
        float absent = 0.0f;
        if (knobLike && i == 52)
            absent = 1.0f;
        else if (knobLike && i == 53)
            absent = 0.341f;
        p.FFX_PARAM[i] = r.real (r.key ("FFX_PARAM", "I", i), absent);
    }
    for (int i = 0; i < ShapeGeneratorParams::displayGroupCount; ++i)
        p.FFX_GROUP[i] = r.boolean (r.key ("FFX_GROUP", "J", i), false);

    // One entry per input slot, so under short keys the morph position is read from PS4.
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        p.SGC_GUI_CURRENT_IN[k] = r.real (r.key ("SGC_GUI_CURRENT_IN", "PQ", k), 0.0f);
        p.SGC_GUI_CURRENT_OUT[k] = r.real (r.key ("SGC_GUI_CURRENT_OUT", "PR", k), 0.0f);
        p.SGC_GUI_FOLLOW_OUT[k] = r.real (r.key ("SGC_GUI_FOLLOW_OUT", "PS", k), 0.0f);
        p.SGC_P[k] = r.integer (r.key ("SGC_P", "PT", k), -1);
    }

    // An absent morph mode gives 1, the eased morph.
    p.SG_SHAPE_MORPH_MODE = r.integer (r.key ("SG_SHAPE_MORPH_MODE", "PU"), 1);
    p.SG_UNIT = r.integer (r.key ("SG_UNIT", "PV"), 0);
    readMetaValues (r, p);

    // With no element the shapes and morph pairs are left as they were.
    if (element == nullptr)
        return;

    (void)readAllShapes (element->getChildByName ("all_shapes"));
    // Morph pairs are rebuilt after the shapes are replaced, also when readAllShapes returned
    // false or read none.
    rebuildMorphPairs();
}

void ShapeGenerator::writeEditorState (juce::XmlElement& element, bool withShapes) const
{
    const auto& p = *params;

    // Positions equal to 0 are left out, since the reader's default restores them as 0; the editor
    // state is always written under short keys, so it reads back only with shortNames set.
    if (p.SG_GUI_POS_CURRENT_IN != 0.0f)
        element.setAttribute ("PA", toScaledInt (p.SG_GUI_POS_CURRENT_IN));
    if (p.SG_GUI_POS_CURRENT_OUT != 0.0f)
        element.setAttribute ("PB", toScaledInt (p.SG_GUI_POS_CURRENT_OUT));
    if (p.SG_GUI_POS_FOLLOW_OUT != 0.0f)
        element.setAttribute ("PC", toScaledInt (p.SG_GUI_POS_FOLLOW_OUT));

    // The flag is read back under HS by readEditorState and chooses whether the grid settings, the
    // morph mode and the shapes are read.
    element.setAttribute ("HS", withShapes ? "1" : "0");

    // Grid settings, morph mode and shapes are written only with the shapes, matching the branch
    // the reader takes when HS is 1.
    if (withShapes)
    {
        element.setAttribute ("PI", p.SG_GRID_XY_LINK);
        element.setAttribute ("PJ", p.SG_GRID_X);
        element.setAttribute ("PK", p.SG_GRID_Y);
        element.setAttribute ("PL", p.SG_GRID_SNAP);
        element.setAttribute ("PM", p.SG_PENCIL_MODE);
        element.setAttribute ("PU", p.SG_SHAPE_MORPH_MODE);
        writeAllShapes (element, withShapes);
    }

    // Meta values are written only in mode 6, and readEditorState reads them only under the same
    // condition; defaults (0 and -1) are left out and restored on reading.
    if (p.SG_MODE == 6)
    {
        for (int i = 0; i < 2; ++i)
            if (p.METAFLOAT[i] != 0.0f)
                element.setAttribute ("PW" + juce::String (i), toScaledInt (p.METAFLOAT[i]));
        for (int i = 0; i < 2; ++i)
            if (p.METAINT[i] != -1)
                element.setAttribute ("PX" + juce::String (i), p.METAINT[i]);
        if (p.METABOOL[0])
            element.setAttribute ("PY0", "1");
    }
}

void ShapeGenerator::readEditorState (const juce::XmlElement* element, bool shortNames)
{
    if (element == nullptr)
        return;

    const KeyReader r (element, shortNames);
    auto& p = *params;

    readPositions (r, p);

    // An element without the flag counts as having shapes.
    if (r.boolean (r.key ("has_shape", "HS"), true))
    {
        readGridSettings (r, p);
        p.SG_SHAPE_MORPH_MODE = r.integer (r.key ("SG_SHAPE_MORPH_MODE", "PU"), 1);

        // Without an all_shapes child the current shapes stay, and so do their morph pairs.
        if (const auto* all = element->getChildByName ("all_shapes"))
        {
            (void)readAllShapes (all);
            rebuildMorphPairs();
        }
    }
    else
    {
        // Without shapes in the state the pairs are still rebuilt for the shapes already held.
        rebuildMorphPairs();
    }

    if (p.SG_MODE == 6)
        readMetaValues (r, p);
}

bool ShapeGenerator::writeAllShapes (juce::XmlElement& parent, bool withShapes) const
{
    juce::ignoreUnused (withShapes); // every caller includes the shapes

    // On this child HS holds the shape count rather than the editor state's has-shapes flag;
    // shapes follow as SH0, SH1 and so on.
    auto* all = parent.createNewChildElement ("all_shapes");
    all->setAttribute ("HS", shapeCount());
    for (int i = 0; i < shapeCount(); ++i)
        writeShape (*this, *all, i, "SH" + juce::String (i));
    return true;
}

bool ShapeGenerator::readAllShapes (const juce::XmlElement* element)
{
    if (element == nullptr)
        return false;

    // Clearing comes after the null check, so a missing element keeps the old shapes while any
    // present element replaces them; a count below 1 leaves none and returns true.
    clearShapes();

    // shape_size is preferred, HS is the fallback, and with neither the count is 0.
    int count = readIntAttribute (*element, "shape_size", -1);
    if (count == -1)
        count = readIntAttribute (*element, "HS", 0);
    if (count < 1)
        return true;

    // A count beyond the children present or our ceiling cannot be read whole.
    bool complete = count <= maxMorphShapes;
    count = std::min (count, maxMorphShapes);

    const juce::XmlElement* cursor = element->getFirstChildElement();
    for (int i = 0; i < count; ++i)
    {
        const auto* child = findChildInOrder (*element, "SH" + juce::String (i), cursor);
        // A missing SH child stops the read: the shapes read so far stay and the result is false.
        if (child == nullptr)
            return false;

        // A shape that does not read leaves no gap: the next one closes up behind it.
        if (auto shape = readShape (child))
            shapes.push_back (std::move (shape));
        else
            complete = false;
    }
    // True only when the count was within the ceiling and every shape read.
    return complete;
}
