/*
 * Tests SettingsFileReader::readSettings, which turns a settings file's text into name/value pairs
 * or refuses the whole text. readBack flattens the result into name=value lines or the word
 * refused, so each case compares one string. inRoot and valueOf wrap fragments in a PROPERTIES
 * root, valueOf with a single graphicsMode value. The cases fix the one accepted shape: a
 * PROPERTIES root holding only VALUE elements with exactly a name and a val. Within it, entities
 * and UTF-8 are allowed under limits on value size, name size, setting count and where the root
 * starts.
 */
#include "CaseNames.h"
#include "menubar/SettingsFileReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The settings read from the text as name=value lines, or "refused".
std::string readBack (const std::string& text)
{
    // An empty optional means refusal. An engaged but empty list is a valid file with no settings,
    // which reads back as an empty string, not as refused.
    const auto settings = SettingsFileReader::readSettings (text);

    if (! settings.has_value())
        return "refused";

    std::string lines;

    // One line per setting in the order returned. An empty value gives a line such as "b=".
    for (const auto& s : *settings)
        lines += s.name + "=" + s.value + "\n";

    return lines;
}

// No declaration and no whitespace, so each case adds only the markup it tests.
std::string inRoot (const std::string& values) { return "<PROPERTIES>" + values + "</PROPERTIES>"; }

// The argument brings its own quotes, so cases can use either quote character or none.
std::string valueOf (const std::string& quotedValue)
{
    return inRoot ("<VALUE name=\"graphicsMode\" val=" + quotedValue + "/>");
}

struct TextCase
{
    const char* name;
    std::string text;
    // The exact readBack output: name=value lines, an empty string for no settings, or refused.
    std::string settings;
};

class SettingsText : public ::testing::TestWithParam<TextCase>
{
};

// An accepted text must also yield exactly the listed settings, not merely avoid refusal.
TEST_P (SettingsText, IsReadOnlyInTheShapeThePlugInWrites)
{
    EXPECT_EQ (readBack (GetParam().text), GetParam().settings);
}

// The same marker readBack returns, shared with the limits test.
const std::string refused = "refused";

// Accepted are the framework's own output with its declaration and blank lines, an empty root, a
// leading UTF-8 byte order mark, CRLF and tab whitespace, explicit end tags, single quotes and any
// attribute order. Named entities pass in any letter case, and numeric ones in decimal or hex with
// either x, zero-padded up to eight digits: the three in numericEntities give "Med". Anything that
// is or decodes to markup, a control character or bad UTF-8 refuses the whole file.
INSTANTIATE_TEST_SUITE_P (
    Shapes,
    SettingsText,
    ::testing::Values (
        TextCase {
            "frameworksOwn",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"1\"/>\n"
            "  <VALUE name=\"b\" val=\"\"/>\n</PROPERTIES>\n",
            "a=1\nb=\n" },
        TextCase { "emptyRoot", "<PROPERTIES/>", "" },
        TextCase { "byteOrderMarkAndEndTag",
                   "\xef\xbb\xbf<PROPERTIES >\r\n\t<VALUE val='x' name='a' ></VALUE >\r\n</PROPERTIES >",
                   "a=x\n" },
        TextCase { "otherQuoteInside", valueOf ("'say \"hi\"'"), "graphicsMode=say \"hi\"\n" },
        TextCase { "namedEntitiesInAnyCase", valueOf ("\"&AMP;&quot;&Apos;\""), "graphicsMode=&\"'\n" },
        TextCase { "numericEntities", valueOf ("\"&#77;&#x65;&#X00000064;\""), "graphicsMode=Med\n" },
        TextCase { "multiByteText",
                   valueOf ("\"\xc3\x9c\xe2\x82\xac\xf0\x9f\x8e\xb8&#x1F3B8;\""),
                   "graphicsMode=\xc3\x9c\xe2\x82\xac\xf0\x9f\x8e\xb8\xf0\x9f\x8e\xb8\n" },
        TextCase { "declarationInOtherWords", "<?xml version='1.0' encoding='utf-16'?><PROPERTIES/>", "" },
        // Markup, as it stands or once entities are decoded.
        TextCase { "childElement", inRoot ("<VALUE name=\"x\"><A/></VALUE>"), refused },
        TextCase { "textInValue", inRoot ("<VALUE name=\"x\" val=\"1\">t</VALUE>"), refused },
        TextCase { "otherElement", inRoot ("<OTHER/>"), refused },
        TextCase { "textBetweenValues", inRoot ("t<VALUE name=\"x\" val=\"1\"/>"), refused },
        TextCase { "comment", inRoot ("<!-- c -->"), refused },
        TextCase { "instruction", inRoot ("<?p?>"), refused },
        TextCase { "cdata", inRoot ("<![CDATA[x]]>"), refused },
        TextCase { "angleBracketInValue", valueOf ("\"<A/>\""), refused },
        TextCase { "closingBracketInValue", valueOf ("\"a>b\""), refused },
        TextCase { "lessThanEntity", valueOf ("\"&lt;A/&gt;\""), refused },
        TextCase { "lessThanAsNumber", valueOf ("\"&#60;A/>\""), refused },
        TextCase { "greaterThanAsHexNumber", valueOf ("\"&#x3e;\""), refused },
        // Entities the framework reads past the end of, or into its document type.
        TextCase { "cutHexEntity", valueOf ("\"&#x\""), refused },
        TextCase { "entityWithoutDigits", valueOf ("\"&#;\""), refused },
        TextCase { "entityWithoutEnd", valueOf ("\"&#65\""), refused },
        TextCase { "otherNamedEntity", valueOf ("\"&nbsp;\""), refused },
        TextCase { "bareAmpersand", valueOf ("\"a & b\""), refused },
        TextCase { "nineDigits", valueOf ("\"&#x000000041;\""), refused },
        TextCase { "surrogate", valueOf ("\"&#xD800;\""), refused },
        TextCase { "pastLastCharacter", valueOf ("\"&#x110000;\""), refused },
        // Control characters, as they stand or as entities.
        TextCase { "tabInValue", valueOf ("\"\tlow\""), refused },
        TextCase { "lineBreakEntity", valueOf ("\"&#10;\""), refused },
        TextCase { "zeroByte", valueOf (std::string ("\"a\0b\"", 5)), refused },
        TextCase { "delete", valueOf ("\"\x7f\""), refused },
        TextCase { "controlBeyondAscii", valueOf ("\"\xc2\x85\""), refused },
        TextCase { "controlBeyondAsciiAsEntity", valueOf ("\"&#x9F;\""), refused },
        // Bytes that are not UTF-8.
        TextCase { "loneLeadByteAtTheEnd", valueOf ("\"high\xf5\""), refused },
        TextCase { "cutSequence", valueOf ("\"\xe2\x82\""), refused },
        TextCase { "overlong", valueOf ("\"\xc0\xaf\""), refused },
        TextCase { "latin1", valueOf ("\"Caf\xe9\""), refused },
        TextCase { "utf16ByteOrderMark", "\xff\xfe<PROPERTIES/>", refused },
        // Other documents and broken ones.
        TextCase { "empty", "", refused },
        TextCase { "binary",
                   std::string ("PROP\x01\0\0\0a\0"
                                "1\0",
                                12),
                   refused },
        TextCase { "otherRoot", "<SETTINGS/>", refused },
        TextCase { "rootInOtherCase", "<properties/>", refused },
        TextCase { "longerRootName", "<PROPERTIESX/>", refused },
        TextCase { "attributeOnRoot", "<PROPERTIES a=\"1\"/>", refused },
        TextCase { "cutShort", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>", refused },
        TextCase { "cutInAttribute", "<PROPERTIES><VALUE name=\"a\" val=\"1", refused },
        TextCase { "textAfterRoot", "<PROPERTIES/>x", refused },
        TextCase { "secondRoot", "<PROPERTIES/><PROPERTIES/>", refused },
        TextCase { "documentType", "<!DOCTYPE x><PROPERTIES/>", refused },
        TextCase { "declarationInOtherEncoding",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PROPERTIES/>",
                   refused },
        TextCase { "otherInstructionFirst", "<?xml-stylesheet href=\"a\"?><PROPERTIES/>", refused },
        // Values of other shapes.
        TextCase { "valueInOtherCase", inRoot ("<value name=\"a\" val=\"1\"/>"), refused },
        TextCase { "withoutValue", inRoot ("<VALUE name=\"a\"/>"), refused },
        TextCase { "withoutName", inRoot ("<VALUE val=\"1\"/>"), refused },
        TextCase { "emptyName", inRoot ("<VALUE name=\"\" val=\"1\"/>"), refused },
        TextCase { "attributeNamedTwice", inRoot ("<VALUE name=\"a\" name=\"b\" val=\"1\"/>"), refused },
        TextCase { "otherAttribute", inRoot ("<VALUE name=\"a\" val=\"1\" x=\"2\"/>"), refused },
        TextCase { "attributesWithoutSpace", inRoot ("<VALUE name=\"a\"val=\"1\"/>"), refused },
        TextCase { "unquotedValue", inRoot ("<VALUE name=\"a\" val=1/>"), refused },
        TextCase { "settingNamedTwice",
                   inRoot ("<VALUE name=\"a\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/>"),
                   refused }),
    caseName);

// Short texts, few settings, and the root within what the framework first reads to find it.
TEST (SettingsTextLimits, LongTextsManySettingsAndALateRootAreRefused)
{
    // A VALUE named k<i> whose val is valueBytes copies of 'v', so only the lengths vary.
    const auto setting = [] (int i, size_t valueBytes)
    { return "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + std::string (valueBytes, 'v') + "\"/>"; };

    // 256 value bytes is the most accepted. One more byte, or a 257-byte name, refuses the whole
    // file.
    EXPECT_NE (readBack (inRoot (setting (0, 256))), refused);
    EXPECT_EQ (readBack (inRoot (setting (0, 257))), refused);
    EXPECT_EQ (readBack (inRoot ("<VALUE name=\"" + std::string (257, 'n') + "\" val=\"1\"/>")), refused);

    std::string many;

    // Sixty-four one-byte settings, k0 to k63, are accepted; adding k64 as the sixty-fifth is
    // refused.
    for (int i = 0; i < 64; ++i)
        many += setting (i, 1);

    EXPECT_NE (readBack (inRoot (many)), refused);
    EXPECT_EQ (readBack (inRoot (many + setting (64, 1))), refused);

    const std::string root = "<PROPERTIES>";
    // The start tag is 12 bytes, so 8180 spaces end it exactly at byte 8192 and it is found. 8181
    // spaces push its last byte to 8193, and the text is refused.
    EXPECT_NE (readBack (std::string (8192 - root.size(), ' ') + root + "</PROPERTIES>"), refused);
    EXPECT_EQ (readBack (std::string (8193 - root.size(), ' ') + root + "</PROPERTIES>"), refused);
}
} // namespace
