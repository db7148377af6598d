#include "FuzzSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Any Presets folder a user may copy, sync or make by hand: the input lists its entries, one a line, each a
// kind byte and then the entry's name as raw bytes. The folder is listed, every listed preset is looked up
// and loaded, and one is saved over under another letter case.
//
// Kinds: 'f' a FIFO, 'n' a link to /dev/null, 'z' a link to /dev/zero, 'o' a link to itself, 'x' a link to
// nothing, 'd' a folder, 'l' a link to the first regular file; anything else a regular file holding a
// preset.

namespace
{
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

        const std::string name (line.substr (1));

        if (name != "." && name != "..")
            makeEntry (line[0], name, firstFile);
    }

    const auto names = p.getUserPresetNames();

    for (int i = 0; i < names.size(); ++i)
    {
        require (i == 0 || names[i - 1].compareIgnoreCase (names[i]) <= 0, "listing sorted ignoring case");
        require (p.presetManager.getListedPresetFile (names[i]) != juce::File(),
                 "a listed preset has its file");
        require (p.findExistingUserPresetName (names[i]) == names[i], "a listed name meets itself");

        p.findExistingUserPresetName (names[i].toUpperCase());
        require (p.loadUserPreset (names[i]), "a listed preset loads");
        // A file named ".xml" is the preset without a name, which the current preset shows as "Presets".
        require (p.getCurrentPresetName() == (names[i].isEmpty() ? "Presets" : names[i]),
                 "the loaded preset is current");
        checkInvariants (p);
    }

    if (names.isEmpty())
        return 0;

    // Saving over a preset in another letter case replaces at most the one preset the prompt would name.
    const auto saved = names[0].toUpperCase();
    const auto named = p.findExistingUserPresetName (saved);

    if (! p.saveUserPreset (saved))
        return 0;

    const auto after = p.getUserPresetNames();

    // A link to the replaced file is left pointing at nothing, and so is no longer listed.
    const auto pointsAtNothing = [] (const juce::String& name)
    {
        const auto path = folder + "/" + name.toStdString() + ".xml";
        struct stat info
        {
        };
        return lstat (path.c_str(), &info) == 0 && stat (path.c_str(), &info) != 0;
    };

    for (const auto& name : names)
        require (name == named || after.contains (name) || pointsAtNothing (name),
                 "a save removes only the preset it named");

    require (after.size() <= names.size() + 1, "a save adds at most one preset");
    return 0;
}
