#pragma once

#include <cstddef>
#include <string>

// Preset files and the preferences file are the user's own, and their folders can hold anything another
// program or machine left there. Opening a FIFO blocks until a writer comes, and some devices never end,
// so only regular files are read (a link to one is followed), with an open call that cannot block.
enum class FileReadStatus
{
    read,
    missing, // nothing of that name, or a folder on the way is missing
    notRegular, // a folder, FIFO, socket or device
    tooLarge, // more bytes than the caller takes
    failed // there, but it could not be opened or read
};

struct FileContents
{
    FileReadStatus status = FileReadStatus::missing;
    std::string bytes; // the whole file when it was read, else empty
};

// Whether the path names a regular file, or a link to one.
bool isRegularFile (const std::string& path);

// Reads the file at the path (its bytes as the file system has them) when it is a regular file of at
// most maxBytes.
FileContents readRegularFile (const std::string& path, size_t maxBytes);
