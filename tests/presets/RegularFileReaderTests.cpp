/*
 * Tests readRegularFile, which takes a path and a byte limit and returns a status with the bytes
 * it read. Each test builds real files, symlinks, a FIFO and a socket in a fresh folder under the
 * temporary directory. The tests check that the reader reads only regular files, directly or
 * through a link, and only up to the limit. They also check that special files are refused without
 * blocking, and that a missing path is reported apart from one the system cannot resolve.
 */
#include "presets/RegularFileReader.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class RegularFileReader : public ::testing::Test
{
protected:
    // Asserting here stops the test before it runs in a folder that does not exist.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    std::string path (const char* name) const
    {
        return folder.getChildFile (name).getFullPathName().toStdString();
    }

    // getNonexistentChildFile picks a name not yet taken, so every test gets its own empty folder,
    // and TearDown removes it with everything in it.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestrel-read-", "", false);
};
} // namespace

TEST_F (RegularFileReader, ReadsEveryByteOfARegularFileOrALinkToOne)
{
    // The explicit length of 10 is needed because the text holds a zero byte, which would end a
    // string built from a plain char pointer. The zero and high bytes show the reader returns raw
    // bytes rather than text.
    const std::string bytes ("<a>\0\x80\xff</a>", 10);
    ASSERT_TRUE (folder.getChildFile ("File.xml").replaceWithData (bytes.data(), bytes.size()));
    ASSERT_EQ (symlink (path ("File.xml").c_str(), path ("Link.xml").c_str()), 0);

    for (const auto* name : { "File.xml", "Link.xml" })
    {
        SCOPED_TRACE (name);
        const auto contents = readRegularFile (path (name), 1024);
        EXPECT_EQ (contents.status, FileReadStatus::read);
        EXPECT_EQ (contents.bytes, bytes);
    }

    // An empty regular file is still read, not treated as missing.
    ASSERT_TRUE (folder.getChildFile ("Empty.xml").create());
    EXPECT_EQ (readRegularFile (path ("Empty.xml"), 1024).status, FileReadStatus::read);
}

TEST_F (RegularFileReader, TakesAFileOfExactlyTheLimitAndRefusesOneByteMore)
{
    const std::string bytes (1000, 'x');
    ASSERT_TRUE (folder.getChildFile ("File.xml").replaceWithData (bytes.data(), bytes.size()));

    // The limit is inclusive: a 1000-byte file with limit 1000 is read in full, and with limit 999
    // it fails as tooLarge, with no partial bytes returned.
    EXPECT_EQ (readRegularFile (path ("File.xml"), 1000).bytes, bytes);

    const auto contents = readRegularFile (path ("File.xml"), 999);
    EXPECT_EQ (contents.status, FileReadStatus::tooLarge);
    EXPECT_TRUE (contents.bytes.empty());
}

TEST_F (RegularFileReader, RefusesSpecialFilesAtOnceWithoutBlocking)
{
    // A FIFO with no writer would block an ordinary open for ever; the test would hang.
    ASSERT_EQ (mkfifo (path ("Pipe.xml").c_str(), 0644), 0);
    // A link to the FIFO shows that following a link still leads to the same refusal.
    ASSERT_EQ (symlink (path ("Pipe.xml").c_str(), path ("PipeLink.xml").c_str()), 0);
    ASSERT_TRUE (folder.getChildFile ("Folder.xml").createDirectory());

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = path ("Socket.xml");
    // The address was zero-initialised, so keeping the path strictly shorter than sun_path leaves
    // room for its terminating zero.
    ASSERT_LT (socketPath.size(), sizeof (address.sun_path));
    std::copy (socketPath.begin(), socketPath.end(), address.sun_path);
    const auto listener = socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ (bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

    for (const auto& special : { path ("Pipe.xml"),
                                 path ("PipeLink.xml"),
                                 path ("Folder.xml"),
                                 socketPath,
                                 std::string ("/dev/zero"),
                                 std::string ("/dev/null") })
    {
        SCOPED_TRACE (special);
        const auto contents = readRegularFile (special, 1 << 20);
        EXPECT_EQ (contents.status, FileReadStatus::notRegular);
        EXPECT_TRUE (contents.bytes.empty());
    }

    close (listener);
}

TEST_F (RegularFileReader, TellsAMissingFileFromOneThatCannotBeRead)
{
    EXPECT_EQ (readRegularFile (path ("Missing.xml"), 1024).status, FileReadStatus::missing);
    EXPECT_EQ (readRegularFile (path ("NoFolder/Missing.xml"), 1024).status, FileReadStatus::missing);

    // A plain file where a folder must be.
    ASSERT_TRUE (folder.getChildFile ("File").create());
    // A path through a regular file, as if it were a folder, counts as missing, the same as a path
    // with no parent folder.
    EXPECT_EQ (readRegularFile (path ("File/Missing.xml"), 1024).status, FileReadStatus::missing);

    // A link that points to itself cannot be resolved, so the reader reports failed rather than
    // missing.
    ASSERT_EQ (symlink (path ("Loop.xml").c_str(), path ("Loop.xml").c_str()), 0);
    EXPECT_EQ (readRegularFile (path ("Loop.xml"), 1024).status, FileReadStatus::failed);
}
