#include "base/OutsideXml.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
constexpr size_t notFound = static_cast<size_t> (-1);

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

std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size)
{
    if (text == nullptr)
        return nullptr;
    size = textLength (text, size);
    if (size == 0 || size > static_cast<size_t> (INT_MAX))
        return nullptr;
    if (! isDecodableUtf8 (text, size) || holdsDeclaration (text, size))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (size)));
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseBinaryChunk (const void* data, size_t size)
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
    return parse (bytes + 8, juce::jmin (static_cast<size_t> (declared), size - 8));
}
} // namespace OutsideXml
