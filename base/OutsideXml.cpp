#include "base/OutsideXml.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr size_t notFound = static_cast<size_t> (-1);

/** What stands for a reference to a value above U+10FFFF in a mended document: U+FFFD. */
constexpr const char* replacementReference = "&#65533;";

/** Length of the text: up to `size` bytes, ended early by a zero byte as a JUCE string is. */
size_t textLength (const char* text, size_t size) noexcept
{
    const auto* end = static_cast<const char*> (std::memchr (text, 0, size));
    return end == nullptr ? size : static_cast<size_t> (end - text);
}

bool startsWithAt (const char* text, size_t size, size_t at, const char* prefix) noexcept
{
    const size_t n = std::strlen (prefix);
    return at <= size && n <= size - at && std::memcmp (text + at, prefix, n) == 0;
}

/** `startsWithAt` ignoring ASCII case: JUCE looks its entity declarations up that way. */
bool startsWithAtIgnoringCase (const char* text, size_t size, size_t at,
                               const char* prefix) noexcept
{
    const size_t n = std::strlen (prefix);
    if (at > size || n > size - at)
        return false;
    for (size_t k = 0; k < n; ++k)
    {
        char c = text[at + k];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');
        if (c != prefix[k])
            return false;
    }
    return true;
}

/** Position of `what` at or after `from`, or `notFound`. */
size_t findFrom (const char* text, size_t size, size_t from, const char* what) noexcept
{
    const size_t n = std::strlen (what);
    for (size_t i = from; i < size && n <= size - i; ++i)
        if (std::memcmp (text + i, what, n) == 0)
            return i;
    return notFound;
}

bool isDeclarationAt (const char* text, size_t size, size_t at) noexcept
{
    return startsWithAtIgnoringCase (text, size, at, "<!DOCTYPE") ||
           startsWithAtIgnoringCase (text, size, at, "<!ENTITY");
}

bool holdsDeclarationIn (const char* text, size_t from, size_t to) noexcept
{
    for (size_t i = from; i < to; ++i)
        if (text[i] == '<' && isDeclarationAt (text, to, i))
            return true;
    return false;
}

/** A section that hides what it holds, when it is closed. */
struct Section
{
    const char* open;
    const char* close;
    bool hides; ///< comments and CDATA sections do; a processing instruction is searched too
};

constexpr Section sections[] = {
    {"<!--", "-->", true}, {"<![CDATA[", "]]>", true}, {"<?", "?>", false}};

/** Follows JUCE 7.0.5's XmlDocument through a text, step for step and with the same character
    functions, building nothing: the levels it reaches are the levels the parser's recursion
    (and then the tree's destruction) reaches, and the numeric references it decodes are the
    ones the parser decodes, to the same values. Each member mirrors the parser's function of the
    same purpose; where the parser carries on after an error, so does this. It stops at the first
    element deeper than the limit, and where it cannot keep up with the parser: a document type
    declaration (refused before parsing anyway), a reference the parser would read past the end
    of its text, and a content loop that never advances. */
class NestingFollower
{
public:
    using Pointer = juce::String::CharPointerType;

    NestingFollower (Pointer text, int limit) noexcept
        : input (text), documentStart (text), maxDepth (limit)
    {
    }

    /** The parser's document: an optional header, then one root element. */
    bool followDocument()
    {
        if (input.isEmpty())
            return true; // nothing is parsed

        skipNextWhiteSpace();
        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) ==
            0)
        {
            const auto headerEnd =
                juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));
            if (headerEnd.isEmpty())
                return true; // a malformed header: nothing is parsed
            input = headerEnd + 2;
            skipNextWhiteSpace();
        }

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"),
                                                   9) == 0)
            return false;

        (void)element (1);
        return ! lost;
    }

    /** True when a numeric character reference the parser decodes on the way (in an attribute
        value or in content, not in a comment or CDATA section) names a value above U+10FFFF, as
        the parser reads its digits. */
    bool metUndecodableReference() const noexcept { return undecodableReference; }

    /** Where the references `metUndecodableReference` speaks of stand in the followed text: from
        the "&" to the end of what the parser reads as the reference, in bytes from the text's
        start, in order. */
    struct Span
    {
        size_t from;
        size_t to;
    };
    const std::vector<Span>& undecodableSpans() const noexcept { return spans; }

    /** False when such a reference stands in text the parser makes up itself (the name of an
        unknown entity, which it reads as elements), so that no span of the document holds it,
        or when the spans would not follow one another through the document. */
    bool spansHoldEveryUndecodableReference() const noexcept { return ! outsideDocument; }

private:
    Pointer input;
    const Pointer documentStart;
    const int maxDepth;
    bool outOfData = false;
    bool lost = false; ///< too deep, or the parser cannot be followed from here
    bool undecodableReference = false;
    bool outsideDocument = false;
    std::vector<Span> spans;
    size_t documentLength = notFound; ///< in bytes, measured when first needed

    /** Notes the value the parser decodes a numeric reference to. JUCE's string encodes any
        32-bit value in up to four bytes; one above U+10FFFF it reads back as some other
        character (U+400041 as an overlong "A"), and then sizes copies by the characters it
        reads but copies the bytes as they are: past the end of its buffer. A surrogate it
        writes as three bytes and reads back as the same value, as it holds the UTF-16 halves a
        keyboard hands over one by one: those come through as they always did. The parser
        appends its value cut to 32 bits, and drops a zero. The reference began at `from` and
        ends where the input is now. */
    void noteCharacter (int64_t code, Pointer from)
    {
        const auto character = static_cast<uint32_t> (code);
        if (character <= 0x10ffff)
            return;

        undecodableReference = true;
        // Only the document itself is followed but for an unknown entity's name, a string of
        // its own: a reference there has no place in the document. Nor has one that is not
        // behind the last (no reading of ours goes back over a reference, but a mend relies on
        // it).
        const auto start = reinterpret_cast<uintptr_t> (documentStart.getAddress());
        const auto begin = reinterpret_cast<uintptr_t> (from.getAddress());
        const auto end = reinterpret_cast<uintptr_t> (input.getAddress());
        if (documentLength == notFound)
            documentLength = std::strlen (documentStart.getAddress());
        const size_t lastEnd = spans.empty() ? 0 : spans.back().to;
        if (begin >= start + lastEnd && end >= begin && end - start <= documentLength)
            spans.push_back (
                {static_cast<size_t> (begin - start), static_cast<size_t> (end - start)});
        else
            outsideDocument = true;
    }

    static bool isIdentifierChar (juce::juce_wchar c) noexcept
    {
        // The parser's own table for the first 160 characters, its character class beyond.
        static constexpr uint32_t legalChars[] = {0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0};
        const auto u = static_cast<uint32_t> (c);
        if (u < std::size (legalChars) * 32)
            return (legalChars[u >> 5] & (1u << (u & 31))) != 0;
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' ||
               c == '.';
    }

    static Pointer endOfToken (Pointer p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;
        return p;
    }

    juce::juce_wchar readNextChar() noexcept
    {
        const auto c = input.getAndAdvance();
        if (c == 0)
        {
            outOfData = true;
            --input;
        }
        return c;
    }

    /** Steps over the comment or processing instruction whose opening, `openingLength`
        characters, the input is at, and past its `closing`; out of data, and false, when it
        never closes. */
    bool skipSection (int openingLength, const char* closing)
    {
        input += openingLength;
        const int end = input.indexOf (juce::CharPointer_ASCII (closing));
        if (end < 0)
        {
            outOfData = true;
            return false;
        }
        input += end + (int)std::strlen (closing);
        return true;
    }

    /** Blanks, comments and processing instructions, which the parser skips alike: between
        elements and inside a tag. */
    void skipNextWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();
            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }
            if (*input == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    if (! skipSection (4, "-->"))
                        return;
                    continue;
                }
                if (input[1] == '?')
                {
                    if (! skipSection (2, "?>"))
                        return;
                    continue;
                }
            }
            return;
        }
    }

    /** An element at `level`, its attributes and (unless it closes itself) its content. True
        when the parser makes an element, however it ends. */
    bool element (int level)
    {
        skipNextWhiteSpace();
        if (outOfData || *input != '<')
            return false;

        ++input;
        auto end = endOfToken (input);
        if (end == input)
        {
            // The parser allows blanks (and so comments) between "<" and the name.
            skipNextWhiteSpace();
            end = endOfToken (input);
            if (end == input)
                return false;
        }
        if (level > maxDepth)
        {
            lost = true;
            return false;
        }
        input = end;

        for (;;)
        {
            skipNextWhiteSpace();
            const auto c = *input;
            if (c == '/' && input[1] == '>')
            {
                input += 2;
                break;
            }
            if (c == '>')
            {
                ++input;
                content (level);
                break;
            }
            if (! isIdentifierChar (c))
                break;

            input = endOfToken (input);
            skipNextWhiteSpace();
            if (readNextChar() != '=')
                break;
            skipNextWhiteSpace();
            if (*input != '"' && *input != '\'')
                break;
            quotedString();
            if (lost)
                break;
        }
        return true;
    }

    /** An attribute value from its opening quote: it ends at the same quote, but a reference
        inside it reads as far as the reference does, quotes and ">" included. */
    void quotedString()
    {
        const auto quote = readNextChar();
        while (! outOfData && ! lost)
        {
            const auto c = readNextChar();
            if (c == quote)
                return;
            --input;

            if (c == '&')
            {
                (void)reference();
                continue;
            }
            for (;;)
            {
                const auto character = *input;
                if (character == quote)
                {
                    ++input;
                    return;
                }
                if (character == '&')
                    break;
                if (character == 0)
                {
                    outOfData = true;
                    break;
                }
                ++input;
            }
        }
    }

    /** A reference from its "&". Returns the name of one that is neither predefined nor numeric:
        without a document type the parser expands it to that name. */
    juce::String reference()
    {
        const auto ampersand = input;
        ++input;
        struct Predefined
        {
            const char* name;
            int length;
        };
        static constexpr Predefined predefined[] = {
            {"amp;", 4}, {"quot;", 5}, {"apos;", 5}, {"lt;", 3}, {"gt;", 3}};
        for (const auto& p : predefined)
            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (p.name), p.length) == 0)
            {
                input += p.length;
                return {};
            }

        if (*input == '#')
        {
            ++input;
            if (*input == 'x' || *input == 'X')
            {
                ++input;
                int64_t code = 0;
                int numChars = 0;
                while (*input != ';')
                {
                    const int digit = juce::CharacterFunctions::getHexDigitValue (*input);
                    if (digit < 0 || ++numChars > 8)
                        break;
                    code = (code << 4) | digit;
                    ++input;
                }
                // The parser steps over whatever ended the digits, the text's end included, and
                // would go on reading behind it.
                if (input.isEmpty())
                {
                    lost = true;
                    return {};
                }
                ++input;
                noteCharacter (code, ampersand);
            }
            else if (*input >= '0' && *input <= '9')
            {
                int64_t code = 0;
                int numChars = 0;
                for (;;)
                {
                    const auto c = *input;
                    if (c == 0)
                        return {}; // the parser gives up on the reference: nothing is decoded
                    if (c == ';' || ++numChars > 12)
                        break;
                    // The parser counts whatever follows the first digit as a digit, by its
                    // distance from "0".
                    code = code * 10 + ((int)c - '0');
                    ++input;
                }
                ++input;
                noteCharacter (code, ampersand);
            }
            return {};
        }

        const auto nameStart = input;
        const int closingSemiColon = input.indexOf (static_cast<juce::juce_wchar> (';'));
        if (closingSemiColon < 0)
        {
            outOfData = true;
            return {};
        }
        input += closingSemiColon + 1;
        return juce::String (nameStart, static_cast<size_t> (closingSemiColon));
    }

    /** The content of an element at `level`, up to its closing tag (any closing tag). */
    void content (int level)
    {
        while (! lost)
        {
            const auto preWhitespaceInput = input;
            skipNextWhiteSpace();
            if (outOfData)
                return;

            if (*input == '<')
            {
                const auto c1 = input[1];
                if (c1 == '/')
                {
                    const int closeTag = input.indexOf (static_cast<juce::juce_wchar> ('>'));
                    if (closeTag >= 0)
                        input += closeTag + 1;
                    return;
                }
                if (c1 == '!' && juce::CharacterFunctions::compareUpTo (
                                     input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    input += 9;
                    for (;;)
                    {
                        const auto c0 = *input;
                        if (c0 == 0)
                        {
                            outOfData = true;
                            break;
                        }
                        if (c0 == ']' && input[1] == ']' && input[2] == '>')
                        {
                            input += 3;
                            break;
                        }
                        ++input;
                    }
                }
                else if (! element (level + 1))
                {
                    return;
                }
            }
            else if (! text (preWhitespaceInput, level))
            {
                return;
            }

            // The parser starts its next turn where this one started (text that begins after a
            // processing instruction does that): it would go round forever.
            if (input == preWhitespaceInput && ! outOfData)
                lost = true;
        }
    }

    /** A run of text from `from` inside an element at `level`; false where the parser leaves the
        element's content. */
    bool text (Pointer from, int level)
    {
        input = from;
        for (;;)
        {
            const auto c = *input;
            if (c == '<')
            {
                if (input[1] != '!' || input[2] != '-' || input[3] != '-')
                    return true;
                if (! skipSection (4, "-->"))
                    return false;
                continue;
            }
            if (c == 0)
            {
                outOfData = true;
                return false;
            }
            if (c == '&')
            {
                const auto name = reference();
                if (lost)
                    return false;
                // The parser reads such a name as elements, children of this one.
                if (name.startsWithChar ('<') && name[1] != 0)
                {
                    const auto oldInput = input;
                    const auto oldOutOfData = outOfData;
                    input = name.getCharPointer();
                    outOfData = false;
                    while (! lost && element (level + 1))
                    {
                    }
                    input = oldInput;
                    outOfData = oldOutOfData;
                    if (lost)
                        return false;
                }
                continue;
            }
            while (*input != '<' && *input != '&' && *input != 0)
                ++input;
        }
    }
};
/** `nestsWithin` of the string the parser gets. */
bool stringNestsWithin (const juce::String& text, int maxDepth)
{
    return NestingFollower (text.getCharPointer(), maxDepth).followDocument();
}
} // namespace

namespace OutsideXml
{
bool isDecodableUtf8 (const char* text, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    size = textLength (text, size);
    for (size_t i = 0; i < size;)
    {
        const unsigned lead = p[i];
        size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if (lead < 0xc0)
            return false; // a continuation byte with no lead
        else if (lead < 0xe0)
            extra = 1;
        else if (lead < 0xf0)
            extra = 2;
        else if (lead < 0xf8)
            extra = 3;
        else
            return false;

        if (extra >= size - i)
            return false;

        uint32_t c = lead & (0x7fu >> (extra + (extra > 0 ? 1 : 0)));
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3fu);
        }
        // JUCE's string writes every character again in its shortest form: a longer one, such
        // as two bytes for "<", would turn into markup no byte-wise reading has seen.
        static constexpr uint32_t lowest[] = {0, 0x80, 0x800, 0x10000};
        if (c < lowest[extra] || c > 0x10ffff)
            return false;
        // A surrogate is half of a UTF-16 pair, no character: JUCE's string holds it, but text
        // that carries one is no UTF-8 any writer of ours made.
        if (c >= 0xd800 && c <= 0xdfff)
            return false;
        i += extra + 1;
    }
    return true;
}

bool holdsDeclaration (const char* text, size_t size) noexcept
{
    size = textLength (text, size);

    // Once a section's end is missing after some point it is missing after every later one: the
    // flags keep the scan linear in the text however many openings it holds.
    bool unclosed[std::size (sections)] = {};

    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        bool skipped = false;
        for (size_t s = 0; s < std::size (sections) && ! skipped; ++s)
        {
            const auto& section = sections[s];
            if (unclosed[s] || ! startsWithAt (text, size, i, section.open))
                continue;

            const size_t inside = i + std::strlen (section.open);
            const size_t end = findFrom (text, size, inside, section.close);
            // An open section hides nothing: a parser that runs out of input inside it may
            // already have read what follows its opening.
            if (end == notFound)
            {
                unclosed[s] = true;
                continue;
            }
            if (! section.hides && holdsDeclarationIn (text, inside, end))
                return true;
            i = end + std::strlen (section.close);
            skipped = true;
        }
        if (skipped)
            continue;

        if (isDeclarationAt (text, size, i))
            return true;

        // Any other markup runs to its ">" outside quoted values; a comment opening inside an
        // attribute value is no comment.
        char quote = 0;
        size_t j = i + 1;
        for (; j < size; ++j)
        {
            const char c = text[j];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
            if (c == '<' && isDeclarationAt (text, size, j))
                return true;
        }
        i = j + 1;
    }
    return false;
}

bool nestsWithin (const char* text, size_t size, int maxDepth)
{
    if (text == nullptr)
        return true;
    size = textLength (text, size);
    if (size > static_cast<size_t> (INT_MAX) || ! isDecodableUtf8 (text, size))
        return false;
    return stringNestsWithin (juce::String::fromUTF8 (text, static_cast<int> (size)), maxDepth);
}

std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size, int maxDepth,
                                         OutOfRangeReferences references)
{
    if (text == nullptr)
        return nullptr;
    size = textLength (text, size);
    if (size == 0 || size > static_cast<size_t> (INT_MAX))
        return nullptr;
    if (! isDecodableUtf8 (text, size) || holdsDeclaration (text, size))
        return nullptr;

    // The nesting and the references are followed in exactly the string the parser gets.
    const auto string = juce::String::fromUTF8 (text, static_cast<int> (size));
    NestingFollower follower (string.getCharPointer(), maxDepth);
    if (! follower.followDocument())
        return nullptr;
    if (! follower.metUndecodableReference())
        return juce::parseXML (string);

    if (references == OutOfRangeReferences::refuse ||
        ! follower.spansHoldEveryUndecodableReference())
        return nullptr;

    // The string holds the text's bytes as they are (they are decodable UTF-8). Each reference is
    // replaced by one the parser reads through as far as it read the old one, so the markup
    // around it stays what it was; the new text passes every check again.
    std::string mended;
    mended.reserve (size);
    size_t done = 0;
    for (const auto& span : follower.undecodableSpans())
    {
        mended.append (text + done, span.from - done);
        mended.append (replacementReference);
        done = span.to;
    }
    mended.append (text + done, size - done);
    return parse (mended.data(), mended.size(), maxDepth, OutOfRangeReferences::refuse);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxDepth);
}

std::unique_ptr<juce::XmlElement> parseBinaryChunk (const void* data, size_t size, int maxDepth,
                                                    OutOfRangeReferences references)
{
    if (data == nullptr || size <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return nullptr;

    // JUCE's chunk reader takes a length that reads as a positive int, cut to the data.
    const auto declared = static_cast<uint32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (declared == 0 || declared > static_cast<uint32_t> (INT_MAX))
        return nullptr;
    return parse (bytes + 8, juce::jmin (static_cast<size_t> (declared), size - 8), maxDepth,
                  references);
}
} // namespace OutsideXml
