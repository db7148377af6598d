#include "FuzzSupport.h"
#include "presets/RegularFileReader.h"
#include "presets/StateReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Any Presets folder a user may copy, sync or make by hand, and the saves and renames the dialogs make in
// it. The input is lines, each a kind byte and then a name as raw bytes. Most lines make an entry of the
// folder; the folder is listed and every listed preset looked up and loaded. Then come the operations,
// each done as its dialog does it after "Overwrite": a save under a name, or a rename of a listed preset
// (chosen by a byte) to a name. Without any, one preset is saved over in another letter case and the last
// one renamed onto the first. No operation may change or remove any entry but the ones it names: the
// file written, the preset renamed and the one preset the overwrite prompt named.
//
// Kinds: 'f' a FIFO, 'n' a link to /dev/null, 'z' a link to /dev/zero, 'o' a link to itself, 'x' a link to
// nothing, 'd' a folder, 'l' a link to the first regular file; '>' a save under the name, '=' a rename of
// the listed preset the next byte chooses to the rest; anything else a regular file holding a preset.

namespace
{
using FuzzSupport::require;

std::string folder;

const std::string_view presetText = "<PARAMETERS><PARAM id=\"tight\" value=\"-2.0\"/></PARAMETERS>";

// By bytes, never through the framework: the names are what this target is about.
void removeAll (const std::string& path)
{
    if (auto* directory = opendir (path.c_str()))
    {
        while (const auto* entry = readdir (directory))
        {
            const std::string_view name (entry->d_name);

            if (name == "." || name == "..")
                continue;

            const auto child = path + "/" + std::string (name);

            if (unlink (child.c_str()) != 0)
            {
                removeAll (child);
                rmdir (child.c_str());
            }
        }

        closedir (directory);
    }
}

void makeEntry (char kind, const std::string& name, std::string& firstFile)
{
    const auto path = folder + "/" + name;

    switch (kind)
    {
        case 'f':
            mkfifo (path.c_str(), 0600);
            break;
        case 'n':
            symlink ("/dev/null", path.c_str());
            break;
        case 'z':
            symlink ("/dev/zero", path.c_str());
            break;
        case 'o':
            symlink (path.c_str(), path.c_str());
            break;
        case 'x':
            symlink ((folder + "/nothing").c_str(), path.c_str());
            break;
        case 'd':
            mkdir (path.c_str(), 0700);
            break;
        case 'l':
            if (! firstFile.empty())
                symlink (firstFile.c_str(), path.c_str());
            break;
        default:
            if (const auto fd = open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); fd >= 0)
            {
                if (write (fd, presetText.data(), presetText.size()) != (ssize_t) presetText.size())
                    FuzzSupport::fail ("writing a preset");

                close (fd);

                if (firstFile.empty())
                    firstFile = path;
            }
    }
}

// What an entry of the folder is, as the file system has it: its type and its bytes, or where a link
// points (a link is never followed).
struct Entry
{
    mode_t type = 0;
    std::string content;

    bool operator== (const Entry& other) const { return type == other.type && content == other.content; }
};

using Entries = std::map<std::string, Entry>;

Entries readEntries()
{
    Entries entries;

    if (auto* directory = opendir (folder.c_str()))
    {
        while (const auto* entry = readdir (directory))
        {
            const std::string name (entry->d_name);
            const auto path = folder + "/" + name;
            struct stat info
            {
            };

            if (name == "." || name == ".." || lstat (path.c_str(), &info) != 0)
                continue;

            Entry& e = entries[name];
            e.type = info.st_mode & S_IFMT;

            if (S_ISLNK (info.st_mode))
            {
                char target[4096];
                const auto length = readlink (path.c_str(), target, sizeof (target));
                e.content.assign (target, length > 0 ? (size_t) length : 0);
            }
            else if (S_ISREG (info.st_mode))
            {
                e.content = readRegularFile (path, 1 << 20).bytes;
            }
        }

        closedir (directory);
    }

    return entries;
}

std::string fileNameOf (const juce::String& name) { return (name + ".xml").toStdString(); }

// Every entry is as it was but those the operation may write or remove, and no entry is new but those.
void requireOnlyTouched (const Entries& before, const Entries& after, const std::set<std::string>& touched)
{
    for (const auto& [name, entry] : before)
        if (touched.count (name) == 0)
            require (after.count (name) == 1 && after.at (name) == entry,
                     "an operation changes no entry but the ones it names");

    for (const auto& [name, entry] : after)
        require (before.count (name) == 1 || touched.count (name) == 1, "an operation adds only its file");
}

// As the save dialog: the name typed, trimmed; "Overwrite" to the prompt for the preset it meets.
void saveAsTheDialogDoes (KestrelAudioProcessor& p, const juce::String& typed)
{
    const auto name = typed.trim();

    if (name.isEmpty())
        return;

    const auto target = p.presetManager.getPresetFile (name).getFileName().toStdString();
    const auto met = p.findExistingUserPresetName (name);
    const auto before = readEntries();

    if (! p.saveUserPreset (name))
    {
        requireOnlyTouched (before, readEntries(), {});
        return;
    }

    const auto after = readEntries();
    std::set<std::string> touched { target };

    if (met.has_value())
        touched.insert (fileNameOf (*met));

    requireOnlyTouched (before, after, touched);
    require (after.count (target) == 1 && after.at (target).type == S_IFREG, "a save writes its file");
}

// As the rename dialog: the listed name, and the new name typed, trimmed; a change of letter case alone
// and a name stored where the preset already is are not made; "Overwrite" to the prompt.
void renameAsTheDialogDoes (KestrelAudioProcessor& p, const juce::String& oldName, const juce::String& typed)
{
    const auto newName = typed.trim();

    if (oldName.trim().isEmpty() || newName.isEmpty() || oldName.trim().equalsIgnoreCase (newName))
        return;

    const auto met = p.findExistingUserPresetName (newName);

    if (met == oldName)
        return;

    const auto target = p.presetManager.getPresetFile (newName).getFileName().toStdString();
    const auto before = readEntries();
    const bool renamed = met.has_value() ? p.renameUserPresetReplacing (oldName, newName, *met)
                                         : p.renameUserPreset (oldName, newName);
    const auto after = readEntries();

    if (! renamed)
    {
        requireOnlyTouched (before, after, {});
        return;
    }

    std::set<std::string> touched { target, fileNameOf (oldName) };

    if (met.has_value())
        touched.insert (fileNameOf (*met));

    requireOnlyTouched (before, after, touched);
    require (after.count (fileNameOf (oldName)) == 0, "the renamed preset leaves its file");
    require (after.count (target) == 1 && after.at (target) == before.at (fileNameOf (oldName)),
             "the renamed preset is in the new name's file");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& p = FuzzSupport::start();
    const auto presets = p.presetManager.getPresetDirectory();
    presets.createDirectory();
    folder = presets.getFullPathName().toStdString();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;

    auto& p = *processor;
    removeAll (folder);

    const std::string_view input (reinterpret_cast<const char*> (data), size);
    std::string firstFile;
    std::vector<std::string_view> operations;
    int entries = 0;

    for (size_t start = 0; start < input.size() && entries < 64; ++entries)
    {
        auto end = input.find ('\n', start);

        if (end == std::string_view::npos)
            end = input.size();

        const auto line = input.substr (start, end - start);
        start = end + 1;

        if (line.size() < 2 || line.size() > 256 || line.find ('/') != std::string_view::npos
            || line.find ('\0') != std::string_view::npos)
            continue;

        if (line[0] == '>' || line[0] == '=')
        {
            operations.push_back (line);
            continue;
        }

        const std::string name (line.substr (1));

        if (name != "." && name != "..")
            makeEntry (line[0], name, firstFile);
    }

    const auto names = p.getUserPresetNames();

    for (int i = 0; i < names.size(); ++i)
    {
        require (names[i].isNotEmpty(), "every listed preset has a name");
        require (i == 0 || names[i - 1].compareIgnoreCase (names[i]) <= 0, "listing sorted ignoring case");
        require (p.presetManager.getListedPresetFile (names[i]) != juce::File(),
                 "a listed preset has its file");
        require (p.findExistingUserPresetName (names[i]) == names[i], "a listed name meets itself");

        p.findExistingUserPresetName (names[i].toUpperCase());
        require (p.loadUserPreset (names[i]), "a listed preset loads");
        require (p.getCurrentPresetName() == names[i], "the loaded preset is current");
        checkInvariants (p);
    }

    // Typed names are text: bytes that are not UTF-8 never come out of a text field.
    const auto typedName = [] (std::string_view bytes)
    {
        return StateReader::isValidUtf8 (bytes.data(), bytes.size())
                   ? std::optional<juce::String> (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()))
                   : std::nullopt;
    };

    for (const auto& operation : operations)
    {
        if (operation[0] == '>')
        {
            if (const auto name = typedName (operation.substr (1)))
                saveAsTheDialogDoes (p, *name);
        }
        else if (const auto listed = p.getUserPresetNames(); operation.size() > 2 && ! listed.isEmpty())
        {
            if (const auto name = typedName (operation.substr (2)))
                renameAsTheDialogDoes (p, listed[(unsigned char) operation[1] % listed.size()], *name);
        }

        checkInvariants (p);
    }

    if (operations.empty() && ! names.isEmpty())
    {
        saveAsTheDialogDoes (p, names[0].toUpperCase());

        if (const auto listed = p.getUserPresetNames(); listed.size() >= 2)
            renameAsTheDialogDoes (p, listed[listed.size() - 1], listed[0]);

        checkInvariants (p);
    }

    return 0;
}
