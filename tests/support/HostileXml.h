#pragma once

// Documents with document type and entity declarations, in the forms a hostile file or host
// would use, built from any of our own documents. Documents are bytes (std::string), not
// juce::String: one form holds bytes that are not UTF-8 on purpose.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostilexml
{
/** The declaration of the report that found the crash, and the attribute that uses it. */
constexpr const char* givenDeclaration = "<!DOCTYPE PRESET [<!ENTITY a \"&xa;\">]>";
constexpr const char* givenUse = "X=\"&a;\"";

/** A way of putting something into a document written on one line without a header. */
struct Form
{
    const char* name;
    bool loads; ///< the document holds no declaration and must still load
    std::string prologue;
    std::string rootAttribute;
    std::string content;  ///< inside the root, after its children
    std::string epilogue; ///< after the root
    /** The document holds a reference to a value above U+10FFFF, which the readers of states and
        presets read as U+FFFD (a preset name may hold one from a file's name); the others refuse
        it. */
    bool referenceAboveTheLastCharacter = false;
};

/** Ten levels of ten references each: 10^10 copies of "lol" when expanded. */
inline std::string expansionBomb()
{
    std::string dtd = "<!DOCTYPE R [<!ENTITY e0 \"lol\">";
    for (int level = 1; level <= 10; ++level)
    {
        dtd += "<!ENTITY e" + std::to_string (level) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + std::to_string (level - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>";
}

/** `piece` `count` times over. */
inline std::string repeated (const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

/** Elements opened by `opening`, nested `levels` deep inside the root and closed again: deeper
    than any reader allows (64 levels), while a count of tags that does not follow the parser's
    own reading of `opening` finds it shallow. */
inline std::string nestedPast (const std::string& opening, int levels = 70)
{
    return repeated (opening, levels) + repeated ("</a>", levels);
}

inline const std::vector<Form>& forms()
{
    static const std::vector<Form> all{
        {"GivenDeclaration", false, givenDeclaration, givenUse, {}, {}},
        {"SelfReferencingEntity", false, "<!DOCTYPE R [<!ENTITY a \"&a;\">]>", givenUse, {}, {}},
        {"ExpansionBomb", false, expansionBomb(), "X=\"&e10;\"", {}, {}},
        {"ExternalEntity",
         false,
         "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///nonexistent\">]>",
         "X=\"&x;\"",
         {},
         {}},
        {"ParameterEntity",
         false,
         "<!DOCTYPE R [<!ENTITY % p \"<!ENTITY a '&#38;a;'>\"> %p;]>",
         givenUse,
         {},
         {}},
        {"DeclarationAfterAComment",
         false,
         std::string ("<!-- saved by hand -->\n") + givenDeclaration,
         givenUse,
         {},
         {}},
        {"DeclarationAfterProcessingInstructions",
         false,
         std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><?app note?>") + givenDeclaration,
         givenUse,
         {},
         {}},
        {"DeclarationInAProcessingInstruction",
         false,
         std::string ("<?app ") + givenDeclaration + "?>",
         givenUse,
         {},
         {}},
        // Continuation bytes with no lead are no UTF-8; JUCE's string turns 0xBC into "<" and
        // 0xA1 into "!", so a byte-wise reading sees no declaration where the parser gets one.
        {"DeclarationInStrayBytes",
         false,
         "\xbc\xa1"
         "DOCTYPE PRESET [\xbc\xa1"
         "ENTITY a \"&xa;\">]>",
         givenUse,
         {},
         {}},
        // Two-byte forms of "<" and "!": JUCE's string writes them as the one-byte characters.
        {"DeclarationInOverlongBytes",
         false,
         "\xc0\xbc\xc0\xa1"
         "DOCTYPE PRESET [\xc0\xbc\xc0\xa1"
         "ENTITY a \"&xa;\">]>",
         givenUse,
         {},
         {}},
        {"EntityDeclarationInContent", false, {}, {}, "<!ENTITY a \"x\">", {}},
        {"DeclarationAfterTheRoot", false, {}, {}, {}, givenDeclaration},
        {"LowerCaseDeclaration", false, "<!doctype R [<!entity a \"&a;\">]>", givenUse, {}, {}},
        {"DeclarationInAComment",
         true,
         std::string ("<!-- ") + givenDeclaration + " -->",
         {},
         {},
         {}},
        {"DeclarationInACdataSection",
         true,
         {},
         {},
         std::string ("<![CDATA[") + givenDeclaration + "]]>",
         {}},
        {"PredefinedAndNumericReferences",
         true,
         {},
         "N=\"&amp;&lt;&gt;&quot;&apos;&#38;&#x3C;&#233;\"",
         {},
         {}},
        // Nesting the parser builds although the markup reads as closed or hidden to a plain
        // count of tags: "/>" in a value, a processing instruction or comment inside a tag that
        // holds "/>", closing tags inside a CDATA section or comment.
        {"SelfClosingMarksInValues", false, {}, {}, nestedPast ("<a x=\"/>\">"), {}},
        {"ProcessingInstructionsInTags", false, {}, {}, nestedPast ("<a <?p/>?>>"), {}},
        {"CommentsInTags", false, {}, {}, nestedPast ("<a <!--/>-->>"), {}},
        {"ClosingTagsInCdata", false, {}, {}, nestedPast ("<a><![CDATA[</a>]]>"), {}},
        {"ClosingTagsInComments", false, {}, {}, nestedPast ("<a><!--</a>-->"), {}},
        // An unknown entity's name that starts with "<" is read as elements, which nest inside
        // it; the unknown "&z;" after it clears the parser's error for the unclosed ones.
        {"ElementsInAnEntityName", false, {}, {}, "&" + repeated ("<a x=\"/>\">", 70) + ";&z;", {}},
        // The same leniencies a few levels deep load as they always did.
        {"NestingQuirksWithinTheLimit",
         true,
         {},
         {},
         "<a x=\"/>\"><a <?p/>?>><a <!--/>-->><![CDATA[</a>]]><!--</a>-->&<b x=\"/>\"/>;"
         "</a></a></a>",
         {}},
        // UTF-16 surrogates written as UTF-8: the first and the last, then the characters on
        // either side of them, which are fine.
        {"FirstSurrogate", false, {}, "N=\"\xed\xa0\x80\"", {}, {}},
        {"LastSurrogate", false, {}, "N=\"\xed\xbf\xbf\"", {}, {}},
        {"AroundTheSurrogates", true, {}, "N=\"\xed\x9f\xbf\xee\x80\x80\"", {}, {}},
        // The same values written as numeric references, which the parser decodes into strings:
        // past the last character, which no string of JUCE's holds; then a surrogate, a UTF-16
        // half JUCE's writer writes as such a reference and its string holds as it was, zero,
        // which the parser drops, the last character and others of every length, which are
        // fine.
        {"ReferenceAboveTheLastCharacter", false, {}, "N=\"&#x110000;\"", {}, {}, true},
        {"SurrogateReference", true, {}, "N=\"&#55296;\"", {}, {}},
        {"ZeroReference", true, {}, {}, "&#0;", {}},
        {"ReferencesToCharacters",
         true,
         {},
         "N=\"&#x10FFFF;&#xFFFD;&#65;&#x1F600;&#xD7FF;&#57344;\"",
         {},
         {}},
    };
    return all;
}

/** `document` (one line, no header, one root) with the form put in. */
inline std::string apply (const Form& form, const std::string& document)
{
    std::string out = document;

    // The root's closing: "</NAME>" at the end, or "/>" of an empty root.
    if (! form.content.empty())
    {
        if (out.size() >= 2 && out.compare (out.size() - 2, 2, "/>") == 0)
        {
            const auto nameEnd = out.find_first_of (" />", 1);
            out = out.substr (0, out.size() - 2) + ">" + form.content + "</" +
                  out.substr (1, nameEnd - 1) + ">";
        }
        else
        {
            out.insert (out.rfind ("</"), form.content);
        }
    }
    if (! form.rootAttribute.empty())
        out.insert (out.find_first_of (" />", 1), " " + form.rootAttribute);
    return form.prologue + out + form.epilogue;
}

/** An element as our writers put it into every document: one line, no header. */
inline std::string textOf (const juce::XmlElement& root)
{
    return root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
        .toStdString();
}

/** A binary XML chunk of the text: "VC2!", its length, the bytes and a zero byte. */
inline juce::MemoryBlock chunkOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int)text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The stored form of a structure document: Base64 of its chunk. */
inline juce::String storedFormOf (const std::string& text)
{
    const auto chunk = chunkOf (text);
    return juce::Base64::toBase64 (chunk.getData(), chunk.getSize());
}
/** The preset file text of the document under a preset's name, as the plug-in writes it: the
    chunk zipped as "<name>.xml", in Base64 between the product's markers. */
inline juce::String presetTextOf (const std::string& text, const juce::String& name)
{
    const auto chunk = chunkOf (text);
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (chunk, true), 9, name + ".xml",
                      juce::Time::getCurrentTime());
    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    return "QORV Quellar_PRESET:" + juce::Base64::toBase64 (zip.getData(), zip.getDataSize()) +
           ":END" + name;
}

/** The same under the name "INIT". */
inline juce::String initPresetTextOf (const std::string& text)
{
    return presetTextOf (text, "INIT");
}
} // namespace hostilexml
