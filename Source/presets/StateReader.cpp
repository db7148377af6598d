#include "StateReader.h"

#include "RegularFileReader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#if JUCE_MAC
#include <xlocale.h>
#endif

namespace StateReader
{
namespace
{
// Every element needs a '<', so this bounds the nesting depth and with it the parser's recursion. The
// plug-in's own documents hold thirteen.
constexpr int maxAngleBrackets = 1024;

// Preset files are about a kilobyte.
constexpr size_t maxFileBytes = 1 << 20;

bool isAllowedCodePoint (juce::uint64 c) { return c >= 1 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

} // namespace

size_t utf8SequenceLength (const unsigned char* s, size_t remaining)
{
    const auto lead = s[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 codePoint = 0, minimum = 0;

    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        codePoint = lead & 0x1fu;
        minimum = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        codePoint = lead & 0x0fu;
        minimum = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }

    if (length > remaining)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((s[i] & 0xc0) != 0x80)
            return 0;

        codePoint = (codePoint << 6) | (s[i] & 0x3fu);
    }

    return codePoint >= minimum && isAllowedCodePoint (codePoint) ? length : 0;
}

namespace
{
bool startsWith (const char* s, size_t remaining, const char* prefix)
{
    const auto n = std::strlen (prefix);
    return remaining >= n && std::memcmp (s, prefix, n) == 0;
}

bool startsWithIgnoringCase (const char* s, size_t remaining, const char* prefix)
{
    const auto n = std::strlen (prefix);

    if (remaining < n)
        return false;

    for (size_t i = 0; i < n; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) s[i]) != prefix[i])
            return false;

    return true;
}

// The length of the entity at s (which starts with '&'), or 0 for anything the parser might mishandle:
// a numeric entity cut short makes it step past the end of the text, and other names lead into its
// document-type machinery.
size_t entityLength (const char* s, size_t remaining)
{
    for (const auto* name : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
        if (startsWithIgnoringCase (s, remaining, name))
            return std::strlen (name);

    if (! startsWith (s, remaining, "&#"))
        return 0;

    const bool hex = remaining > 2 && (s[2] == 'x' || s[2] == 'X');
    const size_t firstDigit = hex ? 3 : 2;
    // The parser's own limits on the number of digits.
    const size_t maxDigits = hex ? 8 : 12;

    juce::uint64 value = 0;
    size_t i = firstDigit;

    for (; i < remaining && i - firstDigit < maxDigits; ++i)
    {
        const int digit =
            hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) s[i])
                : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);

        if (digit < 0)
            break;

        value = value * (hex ? 16u : 10u) + (juce::uint64) digit;
    }

    if (i == firstDigit || i >= remaining || s[i] != ';' || ! isAllowedCodePoint (value))
        return 0;

    return i + 1;
}

// The position of the first occurrence of what at or after from, or size when there is none.
size_t find (const char* s, size_t size, size_t from, const char* what)
{
    for (auto i = from; i < size; ++i)
        if (startsWith (s + i, size - i, what))
            return i;

    return size;
}

size_t skipXmlWhiteSpace (const char* s, size_t size, size_t i)
{
    while (i < size && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;

    return i;
}

// Text before the first zero byte: the parser never reads past it.
size_t lengthUpToZero (const char* text, size_t numBytes)
{
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    return zero != nullptr ? (size_t) (zero - text) : numBytes;
}

void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}

// The framework reads an attribute named "base64:..." as binary data and sizes the block from the text
// before the first dot, so "-6.5" asks for nearly 2^64 bytes. The plug-in never writes such an attribute.
bool hasBase64Attribute (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWith ("base64:"))
            return true;

    for (const auto* child : element.getChildIterator())
        if (hasBase64Attribute (*child))
            return true;

    return false;
}

// The parameter tree reads the first of two equal names and the XML writer keeps the last, so a state
// naming a property twice would be saved as something other than what was restored.
bool hasRepeatedPropertyNames (const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! names.insert (tree.getPropertyName (i)).second)
            return true;

    for (const auto& child : tree)
        if (hasRepeatedPropertyNames (child))
            return true;

    return false;
}

// The parameter tree takes the last child with a parameter's id while keeping the Output level looks at
// the first, so a second entry would change what loading a preset keeps.
bool hasRepeatedParameterIds (const juce::ValueTree& tree)
{
    static const juce::Identifier idProperty ("id");
    std::set<juce::String> ids;

    for (const auto& child : tree)
        if (child.hasProperty (idProperty) && ! ids.insert (child.getProperty (idProperty).toString()).second)
            return true;

    return false;
}

// The parameter tree would take a "nan" as it stands and reads text with the framework's number parser,
// which overflows an int on a long exponent; it gets numbers read here instead.
void keepOnlyNumericValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueId ("value");

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);

        if (! child.hasProperty (valueId))
            continue;

        const auto number = parseNumber (child.getProperty (valueId).toString());

        if (number.has_value() && std::isfinite ((float) *number))
            child.setProperty (valueId, *number, nullptr);
        else
            tree.removeChild (i, nullptr);
    }
}

bool isAsciiDigit (char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of s, or 0 when it does not start with one.
size_t decimalNumberLength (const char* s)
{
    size_t i = 0;

    const auto skipDigits = [&]
    {
        const auto start = i;

        while (isAsciiDigit (s[i]))
            ++i;

        return i - start;
    };

    if (s[i] == '+' || s[i] == '-')
        ++i;

    auto mantissaDigits = skipDigits();

    if (s[i] == '.')
    {
        ++i;
        mantissaDigits += skipDigits();
    }

    if (mantissaDigits == 0)
        return 0;

    if (s[i] == 'e' || s[i] == 'E')
    {
        ++i;

        if (s[i] == '+' || s[i] == '-')
            ++i;

        if (skipDigits() == 0)
            return 0;
    }

    return i;
}

// A host may have set a locale whose decimal separator is not a point.
double readDoubleInCLocale (const char* s, char** end)
{
#if JUCE_WINDOWS
    static const auto cLocale = _create_locale (LC_NUMERIC, "C");
    return _strtod_l (s, end, cLocale);
#else
    static const auto cLocale = newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);
    return strtod_l (s, end, cLocale);
#endif
}
} // namespace

std::optional<double> parseNumber (const juce::String& text)
{
    const auto* s = text.toRawUTF8();
    const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

    while (isSpace (*s))
        ++s;

    const auto length = decimalNumberLength (s);

    if (length == 0)
        return {};

    for (auto* rest = s + length; *rest != 0; ++rest)
        if (! isSpace (*rest))
            return {};

    char* end = nullptr;
    const auto value = readDoubleInCLocale (s, &end);

    if (end != s + length || ! std::isfinite (value))
        return {};

    return value;
}

bool isValidUtf8 (const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < numBytes;)
    {
        const auto length = utf8SequenceLength (bytes + i, numBytes - i);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

bool isSafeXmlText (const char* text, size_t numBytes)
{
    if (! isValidUtf8 (text, numBytes))
        return false;

    auto i = skipXmlWhiteSpace (text, numBytes, 0);

    if (startsWith (text + i, numBytes - i, "<?xml"))
    {
        const auto end = find (text, numBytes, i + 5, "?>");

        if (end == numBytes)
            return false;

        i = end + 2;
    }

    int angleBrackets = 0;

    for (; i < numBytes; ++i)
    {
        const auto remaining = numBytes - i;

        if (text[i] == '&')
        {
            const auto length = entityLength (text + i, remaining);

            if (length == 0)
                return false;

            i += length - 1;
        }
        else if (text[i] == '<')
        {
            if (++angleBrackets > maxAngleBrackets)
                return false;

            // Anywhere but at the start, a processing instruction followed by text inside an element
            // sends the parser round in circles.
            if (startsWith (text + i, remaining, "<?"))
                return false;

            // A document type would bring in the parser's entity expansion.
            if (startsWith (text + i, remaining, "<!") && ! startsWith (text + i, remaining, "<!--")
                && ! startsWith (text + i, remaining, "<![CDATA["))
                return false;
        }
    }

    return true;
}

juce::ValueTree parseXmlText (const char* text, size_t numBytes)
{
    const auto length = lengthUpToZero (text, numBytes);

    if (length == 0 || ! isSafeXmlText (text, length))
        return {};

    auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text, (int) length));

    if (xml == nullptr || hasBase64Attribute (*xml))
        return {};

    removeTextElements (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || hasRepeatedPropertyNames (tree) || hasRepeatedParameterIds (tree))
        return {};

    keepOnlyNumericValues (tree);
    return tree;
}

juce::ValueTree parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    return parseXmlText (bytes + 8, (size_t) juce::jmin (length, sizeInBytes - 8));
}

juce::ValueTree parseXmlFile (const juce::File& file)
{
    const auto contents = readRegularFile (file.getFullPathName().toStdString(), maxFileBytes);

    if (contents.status != FileReadStatus::read)
        return {};

    const auto* text = contents.bytes.data();
    auto size = contents.bytes.size();

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    return size > 0 ? parseXmlText (text, size) : juce::ValueTree();
}
} // namespace StateReader
