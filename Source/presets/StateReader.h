#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Host state blobs and preset files come from outside: a project or a preset copied from anywhere. The
// framework's XML parser over-reads or never returns on some malformed text, and its parameter tree takes
// a "nan" value as it stands, so text reaches the parser only once it is known to be safe for it, and
// values no parameter can hold are dropped. What cannot be read safely is refused as a whole.
namespace StateReader
{
// Whether the bytes are well-formed UTF-8 with no zero byte: no sequence cut short or overlong, no
// surrogate, nothing past U+10FFFF.
bool isValidUtf8 (const char* text, size_t numBytes);

// Whether the parser can read the text without faults: well-formed UTF-8, every '&' one of the five
// named entities or a complete numeric one, no processing instruction but a leading declaration, no
// document type, and few enough tags that nesting cannot exhaust the stack.
bool isSafeXmlText (const char* text, size_t numBytes);

// The length of the UTF-8 sequence at the start of s, or 0 when it is cut short, overlong, a surrogate or
// past U+10FFFF: the framework's string code steps over a lead byte's continuation bytes without looking
// for the end.
size_t utf8SequenceLength (const unsigned char* s, size_t remaining);

// The number a property's text holds: a decimal number (optional sign, digits with an optional fraction,
// an optional exponent) with nothing but white space around it, read by the C library as in the "C"
// locale. Empty for any other text and for a number beyond the range of a double.
std::optional<double> parseNumber (const juce::String& text);

// The tree held in the XML text (read up to the first zero byte), or an invalid tree. Refused as a whole:
// an attribute named "base64:..." (the framework would decode it into a block sized by the text), an
// element that names an attribute twice, and two children that name one parameter id, as the value read
// would then not be the value written back. Text between elements is dropped (a value tree has nothing to
// hold it), and so is every child whose "value" is not a finite number, so that parameter keeps its value
// as if the file had never named it; the values kept are stored as numbers.
juce::ValueTree parseXmlText (const char* text, size_t numBytes);

// The tree in the framework's binary state format: "VC2!", the text's length as a 32-bit little-endian
// number, the text and a zero byte. A length past the end of the data is cut to the data.
juce::ValueTree parseStateBlob (const void* data, int sizeInBytes);

// The tree in an XML file (an optional UTF-8 byte-order mark is skipped). Only a regular file (or a link
// to one) is read, so a FIFO or a device never blocks or floods the reader; files far larger than any
// preset are refused unread.
juce::ValueTree parseXmlFile (const juce::File& file);
} // namespace StateReader
