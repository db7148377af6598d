#pragma once

#include <optional>
#include <string>
#include <vector>

// The settings file is the user's own: edited by hand, copied between machines or cut short by a full disk.
// The framework's properties file reads more than the plug-in ever writes (its binary and compressed
// forms, values holding elements) and crashes or never returns on some of it; on saving it parses every
// value as XML again. So a file reaches it only in the one shape the plug-in writes, read here first.
namespace SettingsFileReader
{
struct Setting
{
    std::string name; // UTF-8, entities decoded
    std::string value;
};

// The settings in the file's bytes, in file order, when they are the framework's XML form as the plug-in
// writes it: an optional byte-order mark and declaration, then a root element "PROPERTIES" holding
// only white space and empty "VALUE" elements, each with a "name" and a "val" attribute. Names and values
// are short plain texts: well-formed UTF-8, no control character and, once entities are decoded, no
// angle bracket, so the framework never finds markup in them. Empty for any other bytes.
std::optional<std::vector<Setting>> readSettings (const std::string& bytes);
} // namespace SettingsFileReader
