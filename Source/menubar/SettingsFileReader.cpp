#include "SettingsFileReader.h"

#include "../presets/StateReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

namespace SettingsFileReader
{
namespace
{
// The plug-in writes three short settings. The framework looks each name up among those before it, so a
// file of many settings would take time in the square of their number to load.
constexpr size_t maxSettings = 64;
constexpr size_t maxTextBytes = 256;

// The framework first reads only this much of the file to find the root element, and a character cut
// off at that point makes its parser read past the end.
constexpr size_t rootSearchBytes = 8192;

bool isXmlSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Control characters and angle brackets are refused wherever they come from, plain or as entities.
bool isPlainCodePoint (unsigned long long c)
{
    return c >= 0x20 && (c < 0x7f || c > 0x9f) && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff) && c != '<'
           && c != '>';
}

void appendUtf8 (std::string& text, unsigned long long c)
{
    if (c < 0x80)
    {
        text += (char) c;
        return;
    }

    const int continuationBytes = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned char leads[] = { 0, 0xc0, 0xe0, 0xf0 };
    text += (char) (leads[continuationBytes] | (c >> (6 * continuationBytes)));

    for (int i = continuationBytes; --i >= 0;)
        text += (char) (0x80 | ((c >> (6 * i)) & 0x3f));
}

using Attributes = std::vector<Setting>;

class Cursor
{
public:
    explicit Cursor (const std::string& t)
        : text (t)
    {
    }

    bool atEnd() const { return position == text.size(); }
    size_t getPosition() const { return position; }

    bool skip (const char* literal)
    {
        const auto length = std::strlen (literal);

        if (text.compare (position, length, literal) != 0)
            return false;

        position += length;
        return true;
    }

    // Whether any white space was skipped.
    bool skipWhiteSpace()
    {
        const auto start = position;

        while (position < text.size() && isXmlSpace (text[position]))
            ++position;

        return position > start;
    }

    // Attributes, each named once and only with the names given, each after white space; stops before
    // the first character that cannot start one.
    std::optional<Attributes> readAttributes (std::initializer_list<const char*> names)
    {
        Attributes attributes;

        for (;;)
        {
            const bool spaced = skipWhiteSpace();
            const auto start = position;

            while (position < text.size() && std::isalpha ((unsigned char) text[position]))
                ++position;

            if (position == start)
                return attributes;

            const auto name = text.substr (start, position - start);
            const auto isNamed = [&name] (const auto& a) { return a.name == name; };

            if (! spaced || std::none_of (names.begin(), names.end(), [&name] (auto n) { return name == n; })
                || std::any_of (attributes.begin(), attributes.end(), isNamed))
                return {};

            skipWhiteSpace();

            if (! skip ("="))
                return {};

            skipWhiteSpace();
            auto value = readQuotedText();

            if (! value.has_value())
                return {};

            attributes.push_back ({ name, std::move (*value) });
        }
    }

private:
    std::optional<std::string> readQuotedText()
    {
        if (position == text.size() || (text[position] != '"' && text[position] != '\''))
            return {};

        const auto quote = text[position++];
        std::string decoded;

        while (position < text.size() && text[position] != quote && decoded.size() <= maxTextBytes)
        {
            if (text[position] == '&')
            {
                const auto c = readEntity();

                if (! isPlainCodePoint (c))
                    return {};

                appendUtf8 (decoded, c);
                continue;
            }

            const auto* bytes = reinterpret_cast<const unsigned char*> (text.data()) + position;
            const auto length = StateReader::utf8SequenceLength (bytes, text.size() - position);

            // The two-byte forms of U+0080 to U+009F are the only control characters beyond ASCII.
            if (length == 0 || (length == 1 && ! isPlainCodePoint (bytes[0]))
                || (length == 2 && bytes[0] == 0xc2 && bytes[1] < 0xa0))
                return {};

            decoded.append (text, position, length);
            position += length;
        }

        if (position == text.size() || decoded.size() > maxTextBytes)
            return {};

        ++position;
        return decoded;
    }

    // The character of the entity at the position, which it then steps over, or 0 when it is not one
    // of the five named entities (in any case, as the framework reads them) or a complete numeric one.
    unsigned long long readEntity()
    {
        for (const auto& [name, c] : { std::pair { "&amp;", '&' },
                                       std::pair { "&quot;", '"' },
                                       std::pair { "&apos;", '\'' },
                                       std::pair { "&lt;", '<' },
                                       std::pair { "&gt;", '>' } })
        {
            const auto length = std::strlen (name);

            if (text.size() - position >= length
                && std::equal (name,
                               name + length,
                               text.begin() + (std::ptrdiff_t) position,
                               [] (char a, char b) { return a == std::tolower ((unsigned char) b); }))
            {
                position += length;
                return (unsigned long long) c;
            }
        }

        if (! skip ("&#"))
            return 0;

        const bool hex = skip ("x") || skip ("X");
        const auto firstDigit = position;
        unsigned long long c = 0;

        // Eight digits are more than any character needs, and too few to overflow the number.
        while (position < text.size() && position - firstDigit < 8)
        {
            const auto digit = (unsigned char) text[position];

            if (std::isdigit (digit))
                c = c * (hex ? 16 : 10) + (digit - '0');
            else if (hex && std::isxdigit (digit))
                c = c * 16 + (unsigned) (std::tolower (digit) - 'a' + 10);
            else
                break;

            ++position;
        }

        return position > firstDigit && skip (";") ? c : 0;
    }

    const std::string& text;
    size_t position = 0;
};

std::optional<Setting> readSetting (Cursor& cursor)
{
    const auto attributes = cursor.readAttributes ({ "name", "val" });

    if (! attributes.has_value() || attributes->size() != 2)
        return {};

    if (! cursor.skip ("/>")
        && ! (cursor.skip (">") && (cursor.skipWhiteSpace(), cursor.skip ("</VALUE"))
              && (cursor.skipWhiteSpace(), cursor.skip (">"))))
        return {};

    const auto& first = (*attributes)[0];
    const auto& second = (*attributes)[1];
    return first.name == "name" ? Setting { first.value, second.value }
                                : Setting { second.value, first.value };
}

bool hasPlainDeclaration (Cursor& cursor)
{
    const auto attributes = cursor.readAttributes ({ "version", "encoding", "standalone" });

    if (! attributes.has_value() || ! cursor.skip ("?>"))
        return false;

    // The file is read as UTF-8, and the framework checks in debug builds that it says nothing else.
    for (const auto& a : *attributes)
        if (a.name == "encoding"
            && (a.value.size() < 4
                || ! std::equal (a.value.begin(),
                                 a.value.begin() + 4,
                                 "utf-",
                                 [] (char x, char y) { return std::tolower ((unsigned char) x) == y; })))
            return false;

    return true;
}
} // namespace

std::optional<std::vector<Setting>> readSettings (const std::string& bytes)
{
    Cursor cursor (bytes);
    cursor.skip ("\xef\xbb\xbf");
    cursor.skipWhiteSpace();

    if (cursor.skip ("<?xml") && ! hasPlainDeclaration (cursor))
        return {};

    cursor.skipWhiteSpace();

    if (! cursor.skip ("<PROPERTIES"))
        return {};

    std::vector<Setting> settings;
    cursor.skipWhiteSpace();
    const bool empty = cursor.skip ("/>");

    if ((! empty && ! cursor.skip (">")) || cursor.getPosition() > rootSearchBytes)
        return {};

    while (! empty)
    {
        cursor.skipWhiteSpace();

        if (cursor.skip ("</PROPERTIES"))
        {
            cursor.skipWhiteSpace();

            if (! cursor.skip (">"))
                return {};

            break;
        }

        if (settings.size() == maxSettings || ! cursor.skip ("<VALUE"))
            return {};

        auto setting = readSetting (cursor);

        if (! setting.has_value() || setting->name.empty()
            || std::any_of (settings.begin(),
                            settings.end(),
                            [&setting] (const auto& s) { return s.name == setting->name; }))
            return {};

        settings.push_back (std::move (*setting));
    }

    cursor.skipWhiteSpace();
    return cursor.atEnd() ? std::optional { std::move (settings) } : std::nullopt;
}
} // namespace SettingsFileReader
