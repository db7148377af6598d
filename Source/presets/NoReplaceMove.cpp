#include "NoReplaceMove.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

#if ! JUCE_WINDOWS
bool moveFileByLinking (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();

    // Making a link fails when the name exists, however recently it appeared.
    if (link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;

    if (unlink (from.toRawUTF8()) != 0)
    {
        unlink (to.toRawUTF8());
        return false;
    }

    return true;
}
#endif

bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();

#if JUCE_WINDOWS
    // Without the flag to replace, the move fails when the target exists.
    return MoveFileExW (from.toWideCharPointer(), to.toWideCharPointer(), 0) != 0;
#elif JUCE_LINUX
    if (renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    // Only a file system or kernel without the flag gets the second way; any other error is the answer.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;

    return moveFileByLinking (source, target);
#elif JUCE_MAC
    if (renamex_np (from.toRawUTF8(), to.toRawUTF8(), RENAME_EXCL) == 0)
        return true;

    if (errno != ENOTSUP && errno != EINVAL)
        return false;

    return moveFileByLinking (source, target);
#else
    return moveFileByLinking (source, target);
#endif
}
