#include "RegularFileReader.h"

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if JUCE_WINDOWS
bool isRegularFile (const std::string& path)
{
    return juce::File (juce::String::fromUTF8 (path.c_str(), (int) path.size())).existsAsFile();
}

FileContents readRegularFile (const std::string& path, size_t maxBytes)
{
    const auto file = juce::File (juce::String::fromUTF8 (path.c_str(), (int) path.size()));

    if (! file.exists())
        return { FileReadStatus::missing, {} };

    if (! file.existsAsFile())
        return { FileReadStatus::notRegular, {} };

    if ((juce::uint64) file.getSize() > maxBytes)
        return { FileReadStatus::tooLarge, {} };

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return { FileReadStatus::failed, {} };

    juce::MemoryBlock data;

    if (in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1) > maxBytes)
        return { FileReadStatus::tooLarge, {} };

    return { FileReadStatus::read, std::string (static_cast<const char*> (data.getData()), data.getSize()) };
}
#else
namespace
{
FileReadStatus statusOfFailedCall (int error)
{
    return error == ENOENT || error == ENOTDIR ? FileReadStatus::missing : FileReadStatus::failed;
}

// Closes the descriptor on every way out.
struct Descriptor
{
    ~Descriptor()
    {
        if (fd >= 0)
            close (fd);
    }

    int fd = -1;
};
} // namespace

bool isRegularFile (const std::string& path)
{
    struct stat info
    {
    };

    return stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

FileContents readRegularFile (const std::string& path, size_t maxBytes)
{
    struct stat info
    {
    };

    // A special file is not even opened: opening some devices does something.
    if (stat (path.c_str(), &info) != 0)
        return { statusOfFailedCall (errno), {} };

    if (! S_ISREG (info.st_mode))
        return { FileReadStatus::notRegular, {} };

    // The entry can be replaced between the look and the open: what is opened is checked again, and
    // O_NONBLOCK keeps a FIFO swapped in meanwhile from blocking the open.
    Descriptor file;
    file.fd = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (file.fd < 0)
        return { statusOfFailedCall (errno), {} };

    if (fstat (file.fd, &info) != 0)
        return { FileReadStatus::failed, {} };

    if (! S_ISREG (info.st_mode))
        return { FileReadStatus::notRegular, {} };

    if ((unsigned long long) info.st_size > maxBytes)
        return { FileReadStatus::tooLarge, {} };

    // The size can change while it is read: reading stops one byte past the limit, which tells a file
    // that grew too large from one that fits exactly.
    std::string bytes;
    bytes.reserve ((size_t) info.st_size);
    char chunk[16384];

    while (bytes.size() <= maxBytes)
    {
        const auto count = read (file.fd, chunk, std::min (sizeof (chunk), maxBytes + 1 - bytes.size()));

        if (count == 0)
            break;

        if (count < 0)
        {
            if (errno == EINTR)
                continue;

            return { FileReadStatus::failed, {} };
        }

        bytes.append (chunk, (size_t) count);
    }

    if (bytes.size() > maxBytes)
        return { FileReadStatus::tooLarge, {} };

    return { FileReadStatus::read, std::move (bytes) };
}
#endif
