/*
 * Tests the host state blob through the processor and StateReader's helpers. A blob is a 4-byte
 * magic, a 4-byte little-endian text length, the XML text and a closing zero byte, and the helpers
 * here build valid and broken blobs in that layout. The tests check that the writer produces
 * exactly that layout, and that a rejected block changes nothing the host could observe. They also
 * check that the text is bounded by both the length and the zero byte, and that values are parsed
 * strictly, dropped when not finite and clamped into range.
 */
#include "PresetTestSupport.h"
#include "presets/StateReader.h"

#include <optional>

// The host state blob: what the plug-in writes, and what it makes of any bytes a project hands back.

namespace
{
std::string declaration() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "; }

std::string withTight (const std::string& value)
{
    return declaration() + "<PARAMETERS><PARAM id=\"tight\" value=\"" + value + "\"/></PARAMETERS>";
}

std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}

// Appends only the first byte in memory of each int, which is its low byte on a little-endian
// machine, so values are written as 0 to 255.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto v : values)
        block.append (&v, 1);

    return block;
}

// Overwrites bytes 4 to 7, the length field, with the given value in little-endian order whatever
// the host's byte order, leaving the magic and text as they were.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    block.copyFrom (&le, 4, 4);
    return block;
}

// A processor with something to lose: edited values, a current user preset, a remembered size and an
// undo step.
struct EditedProcessor
{
    // recordEdit leaves one undo step, while room is set outside any transaction. The preset info
    // and window size give a rejected restore more that it could wrongly reset.
    EditedProcessor()
    {
        recordEdit (processor, "tight", -5.0f);
        setPlainValue (processor, "room", 60.0f);
        processor.setCurrentPresetInfo ("Mine", true, true);
        processor.savedWindowWidth = 900.0f;
        processor.savedWindowHeight = 560.0f;
        processor.savedWindowSizeSet = true;
    }

    KestrelAudioProcessor processor;
};
} // namespace

TEST (StateBlob, WrittenBlockIsTheFrameworksBinaryXmlFormat)
{
    KestrelAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* data = static_cast<const unsigned char*> (block.getData());
    // Header (8) plus closing zero (1) is 9, so more than 9 bytes means the text is not empty.
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (std::vector<unsigned char> (data, data + 4),
               (std::vector<unsigned char> { 0x56, 0x43, 0x32, 0x21 }));
    // The length field counts only the text: the total size minus the 8 header bytes and the
    // closing zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (data + 4), block.getSize() - 9);
    EXPECT_EQ (data[block.getSize() - 1], 0);

    const auto text = std::string (reinterpret_cast<const char*> (data + 8), block.getSize() - 9);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_EQ (text.find ('\n'), std::string::npos) << "single-line form";
    EXPECT_EQ (text.rfind (declaration() + "<PARAMETERS ", 0), 0u) << text;
    // A fresh processor's current preset name and mode default to these values, so both must
    // appear in the written text.
    EXPECT_NE (text.find ("uiCurrentPresetName=\"Presets\""), std::string::npos) << text;
    EXPECT_NE (text.find ("<PARAM id=\"mode\" value=\"1.0\"/>"), std::string::npos) << text;
    // The 13 characters are the closing root tag, so nothing follows the root but the zero byte.
    EXPECT_EQ (text.substr (text.size() - 13), "</PARAMETERS>");
}

TEST (StateBlob, WritingReplacesWhateverTheBlockHeld)
{
    KestrelAudioProcessor processor;
    // The block starts with 100000 zero bytes; equality with a fresh block shows the writer
    // replaced its contents rather than appending to them.
    juce::MemoryBlock block (100000, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block, stateOf (processor));
}

TEST (StateBlob, RejectedBlocksChangeNothing)
{
    const auto valid = blobWithText (withTight ("-9"));

    struct Case
    {
        const char* description;
        juce::MemoryBlock block;
    };

    const std::vector<Case> cases {
        { "empty", {} },
        { "one byte", bytes ({ 0x56 }) },
        { "eight bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic",
          [&]
          {
              auto b = valid;
              // Byte 3 is the last byte of the magic.
              static_cast<char*> (b.getData())[3] = 0x22;
              return b;
          }() },
        { "magic in the wrong byte order",
          [&]
          {
              auto b = valid;
              // Swaps the first and last magic bytes, so the same four bytes appear in another
              // order.
              std::swap (static_cast<char*> (b.getData())[0], static_cast<char*> (b.getData())[3]);
              return b;
          }() },
        { "length zero", withLength (valid, 0) },
        { "negative length", withLength (valid, 0x80000000u) },
        { "length -1", withLength (valid, 0xffffffffu) },
        { "empty text", blobWithText ("") },
        { "zero byte first",
          [&]
          {
              auto b = valid;
              // Byte 8 is the first text byte, so the text ends at once.
              static_cast<char*> (b.getData())[8] = 0;
              return b;
          }() },
        { "not XML", blobWithText ("tight=-9") },
        { "only a declaration", blobWithText (declaration()) },
        { "unclosed root", blobWithText (declaration() + "<PARAMETERS><PARAM id=\"tight\" value=\"-9\"/>") },
        { "length cuts the text", withLength (valid, (juce::uint32) valid.getSize() - 29) },
        { "truncated UTF-8 at the end", blobWithText ("<e>\xff") },
        { "invalid UTF-8 in an attribute",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"\xc3\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "overlong UTF-8",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"\xc0\xaf\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "hex entity cut short", blobWithText ("<a>&#x") },
        { "decimal entity cut short", blobWithText ("<a>&#") },
        { "entity cut short in an attribute", blobWithText ("<a b=\"&#x") },
        { "entity without digits",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"&#x;\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "entity of a surrogate",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"&#xD800;\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "entity of zero",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"&#0;\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "unknown named entity",
          blobWithText (declaration()
                        + "<PARAMETERS a=\"&nbsp;\"><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "processing instruction then text", blobWithText ("<a><?p?>y</a>") },
        { "processing instruction inside the state",
          blobWithText (declaration() + "<PARAMETERS><?p?><PARAM id=\"tight\" value=\"-9\"/></PARAMETERS>") },
        { "attribute named twice",
          blobWithText (declaration()
                        + "<PARAMETERS><PARAM id=\"tight\" value=\"\" value=\"-9\"/></PARAMETERS>") },
        { "attribute named twice through base64",
          blobWithText (declaration() + "<PARAMETERS><PARAM id=\"tight\" value=\"-9\" base64:value=\""
                        + juce::MemoryBlock ("7", 1).toBase64Encoding().toStdString()
                        + "\"/></PARAMETERS>") },
        { "attribute named base64 on a parameter",
          blobWithText (
              declaration()
              + "<PARAMETERS><PARAM id=\"tight\" value=\"-9\" base64:value=\"-6.5\"/></PARAMETERS>") },
        { "attribute named base64 on the root asking for 2 GB",
          blobWithText (declaration()
                        + "<PARAMETERS base64:x=\"2000000000.AAAA\"><PARAM id=\"tight\" value=\"-9\"/>"
                          "</PARAMETERS>") },
        { "attribute named base64 deeper down",
          blobWithText (declaration()
                        + "<PARAMETERS><PARAM id=\"tight\" value=\"-9\"/><a><b base64:c=\"1.AA\"/></a>"
                          "</PARAMETERS>") },
        { "one parameter named twice",
          blobWithText (
              declaration()
              + "<PARAMETERS><PARAM id=\"output\" value=\"-6.5\"/><PARAM id=\"tight\" value=\"-9\"/>"
                "<PARAM id=\"output\" value=\"9.0\"/></PARAMETERS>") },
        { "one parameter named by elements of two types",
          blobWithText (declaration()
                        + "<PARAMETERS><PARAM id=\"tight\" value=\"-9\"/><OTHER id=\"tight\" value=\"2\"/>"
                          "</PARAMETERS>") },
        { "document type with entities",
          blobWithText (
              "<!DOCTYPE a [<!ENTITY e \"<PARAM id='tight' value='-9'/>\">]><PARAMETERS>&e;</PARAMETERS>") },
        { "nesting deep enough to exhaust the stack", blobWithText (repeated ("<a>", 100000)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // A fresh edited processor for each case keeps one case's outcome from affecting the next.
        EditedProcessor edited;
        auto& processor = edited.processor;
        const auto before = takeSnapshot (processor);
        const auto blockBefore = stateOf (processor);
        // Without an undo step the check below could not notice history being cleared.
        ASSERT_TRUE (before.canUndo);

        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ (takeSnapshot (processor), before);
        EXPECT_EQ (stateOf (processor), blockBefore);
        // A rejected block must not even ask for the undo history to be cleared later.
        EXPECT_FALSE (processor.undoHistoryClearRequested);
    }
}

TEST (StateBlob, ValidBlockStillRestoresAfterTheChecks)
{
    // The rejected table above is only meaningful if the block it was made from is accepted.
    EditedProcessor edited;
    setState (edited.processor, blobWithText (withTight ("-9")));
    EXPECT_FLOAT_EQ (plainValue (edited.processor, "tight"), -9.0f);
    // An accepted restore leaves nothing to undo.
    EXPECT_FALSE (edited.processor.canUndo());
}

TEST (StateBlob, LengthAndZeroByteBoundTheText)
{
    const auto text = withTight ("-9");

    struct Case
    {
        const char* description;
        juce::MemoryBlock block;
    };

    const std::vector<Case> cases {
        { "length past the end of the data", withLength (blobWithText (text), 1000000) },
        { "no zero byte at the end", juce::MemoryBlock (blobWithText (text).getData(), text.size() + 8) },
        { "rubbish after the zero byte",
          [&]
          {
              // The length covers the rubbish after the zero byte, but reading stops at the zero,
              // so the rubbish is never parsed.
              auto b = blobWithText (text + std::string (1, '\0') + "\xff<?p?>&#x");
              return withLength (b, (juce::uint32) b.getSize() - 9);
          }() },
        { "rubbish after the length",
          [&]
          {
              auto b = blobWithText (text);
              // These bytes sit after the closing zero and beyond the length, so they are outside
              // the text.
              b.append ("\xff&#", 3);
              return b;
          }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        KestrelAudioProcessor processor;
        setState (processor, c.block);
        // In each case the text ends at whichever comes first of the length, the first zero byte
        // and the end of the data, and the same -9 is applied.
        EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -9.0f);
    }
}

TEST (StateBlob, ValuesThatAreNotFiniteNumbersAreDroppedAndTheRestApplies)
{
    for (const auto* value : { "nan",
                               "NaN",
                               "-nan",
                               "inf",
                               "-inf",
                               "1e999",
                               "-1e999",
                               "1e39",
                               "49.9e999000000000",
                               "abc",
                               "12abc",
                               "",
                               " ",
                               "1e",
                               "e5",
                               ".",
                               "-",
                               "+-1",
                               "--1",
                               "0x10",
                               "1,5",
                               "1.5.5",
                               "1e5e5",
                               "Infinity",
                               "1 2",
                               "\xc2\xa0"
                               "1" })
    {
        SCOPED_TRACE (value);
        KestrelAudioProcessor processor;
        // The starting value of 5 is what a dropped entry must leave untouched.
        setPlainValue (processor, "tight", 5.0f);

        setState (processor,
                  blobWithText (declaration() + "<PARAMETERS><PARAM id=\"tight\" value=\"" + value
                                + "\"/><PARAM id=\"body\" value=\"-3\"/></PARAMETERS>"));

        EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 5.0f) << "kept, as if the state had not named it";
        EXPECT_FLOAT_EQ (plainValue (processor, "body"), -3.0f);

        for (const auto& id : processor.parameterIds)
        {
            const auto* parameter = processor.parameterState.getParameter (juce::String (id));
            // Both the normalised value and the plain value are checked, so a bad value cannot get
            // in through either form.
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << id;
            EXPECT_TRUE (std::isfinite (plainValue (processor, juce::String (id)))) << id;
        }
    }
}

TEST (StateBlob, OutOfRangeValuesEndInsideTheRange)
{
    KestrelAudioProcessor processor;
    setState (
        processor,
        blobWithText (declaration()
                      + "<PARAMETERS><PARAM id=\"tight\" value=\"99\"/><PARAM id=\"width\" value=\"-5\"/>"
                        "<PARAM id=\"mode\" value=\"7\"/><PARAM id=\"room\" value=\"1e30\"/></PARAMETERS>"));

    // Each value is clamped to its parameter's range: tight 99 becomes 12, width -5 becomes 0,
    // mode 7 becomes 2, and room 1e30 becomes 100.
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), 12.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "width"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mode"), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "room"), 100.0f);
}

TEST (StateBlob, NumbersAreReadWholeInTheDecimalSyntax)
{
    // A case with no expected value must parse to nothing. The whole text must be one decimal
    // number, with an optional sign, a leading or trailing dot, an exponent, and space, tab, CR or
    // LF around it. An underflow such as 1e-999 reads as 0, while an overflow past double's range,
    // hex forms, nan and inf are refused.
    const std::vector<std::pair<juce::String, std::optional<double>>> cases {
        { "3.0", 3.0 },
        { "-6.5", -6.5 },
        { "+2", 2.0 },
        { ".5", 0.5 },
        { "5.", 5.0 },
        { "-1.25E+1", -12.5 },
        { "25e-1", 2.5 },
        { " \t\r\n7 \n", 7.0 },
        { "0.1", 0.1 },
        { "1e-999", 0.0 },
        { "1e308", 1e308 },
        { "1e309", std::nullopt },
        { "49.9e999000000000", std::nullopt },
        { "12abc", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "1,5", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "0x1p3", std::nullopt },
        { "\f1", std::nullopt },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (StateReader::parseNumber (text), expected) << "\"" << text << "\"";
}

TEST (StateBlob, TextTheWriterProducesIsAccepted)
{
    // Names with characters the writer escapes: entities, control characters and non-ASCII letters.
    const auto name =
        juce::String (juce::CharPointer_UTF8 ("A&B <\"x\"> 'q'\ttab\nline Caf\xc3\xa9 \xf0\x9f\x8e\xb8"));
    KestrelAudioProcessor first;
    first.setCurrentPresetInfo (name, true, true);

    KestrelAudioProcessor second;
    setState (second, stateOf (first));
    EXPECT_EQ (second.getCurrentPresetName(), name);
    EXPECT_TRUE (second.isCurrentPresetUser());
}

TEST (StateBlob, SafeTextRules)
{
    // Leading whitespace before a declaration is accepted, but a form feed before it, or a
    // declaration after the root, is not. A document type, unknown markup, a character reference
    // past the Unicode range or with bad digits, an entity missing its semicolon, and malformed
    // UTF-8 are also refused.
    const std::vector<std::pair<std::string, bool>> cases {
        { "<a/>", true },
        { "  \r\n<?xml version=\"1.0\"?>\n<a b=\"&amp;&lt;&gt;&quot;&apos;&AMP;&#9;&#x1F3B8;&#233;\"/>",
          true },
        { "<a><!-- note --><![CDATA[x]]></a>", true },
        { "<a>\xe2\x82\xac</a>", true },
        { "<?xml version=\"1.0\"", false },
        { "<a/><?xml version=\"1.0\"?>", false },
        { "\f<?xml version=\"1.0\"?><a/>", false },
        { "<!DOCTYPE a><a/>", false },
        { "<a><!x></a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#x123456789;</a>", false },
        { "<a>&#1a;</a>", false },
        { "<a>&amp</a>", false },
        { "<a>\xed\xa0\x80</a>", false },
        { "<a>\xf4\x90\x80\x80</a>", false },
        { "<a>\xf8\x88\x80\x80\x80</a>", false },
        { "<a>\x80</a>", false },
    };

    for (const auto& [text, safe] : cases)
        EXPECT_EQ (StateReader::isSafeXmlText (text.data(), text.size()), safe) << text;

    // Each copy of the element counts as one tag, so 1024 copies are accepted and the 1025th makes
    // the text unsafe.
    auto wide = repeated ("<a/>", 1024);
    EXPECT_TRUE (StateReader::isSafeXmlText (wide.data(), wide.size())) << "1024 tags";
    wide += "<a/>";
    EXPECT_FALSE (StateReader::isSafeXmlText (wide.data(), wide.size())) << "1025 tags";
}

TEST (StateBlob, TextBetweenElementsIsIgnored)
{
    KestrelAudioProcessor processor;
    // Character content around and inside elements is skipped, and the PARAM value still applies.
    setState (processor,
              blobWithText (declaration()
                            + "<PARAMETERS>words<PARAM id=\"tight\" value=\"-9\">more</PARAM></PARAMETERS>"));
    EXPECT_FLOAT_EQ (plainValue (processor, "tight"), -9.0f);
}
