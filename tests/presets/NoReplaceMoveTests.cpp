#include "presets/NoReplaceMove.h"

#include <gtest/gtest.h>

namespace
{
class NoReplaceMove : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestrel-move-", "", false);
    const juce::File source = folder.getChildFile ("Source.xml");
    const juce::File target = folder.getChildFile ("Target.xml");
};

struct Way
{
    const char* name;
    bool (*move) (const juce::File&, const juce::File&);
};

// The rename call that refuses to replace, and the way by a link for file systems that lack it.
const Way ways[] = { { "rename", moveFileWithoutReplacing }, { "link", moveFileByLinking } };
} // namespace

TEST_F (NoReplaceMove, MovesToANameThatIsFree)
{
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        ASSERT_TRUE (source.replaceWithText ("source"));

        EXPECT_TRUE (way.move (source, target));

        EXPECT_FALSE (source.exists());
        EXPECT_EQ (target.loadFileAsString(), "source");
        target.deleteFile();
    }
}

TEST_F (NoReplaceMove, RefusesATargetThatExistsAndLeavesBothAsTheyWere)
{
    // What a file that appears after any check looks like to the move: it is there when the move runs.
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        ASSERT_TRUE (source.replaceWithText ("source"));
        ASSERT_TRUE (target.replaceWithText ("saved meanwhile by another instance"));

        EXPECT_FALSE (way.move (source, target));

        EXPECT_EQ (source.loadFileAsString(), "source");
        EXPECT_EQ (target.loadFileAsString(), "saved meanwhile by another instance");

        ASSERT_TRUE (target.deleteFile() && target.createDirectory());
        EXPECT_FALSE (way.move (source, target)) << "a folder of that name";
        EXPECT_TRUE (target.isDirectory());
        EXPECT_EQ (source.loadFileAsString(), "source");

        ASSERT_TRUE (target.deleteRecursively() && source.deleteFile());
        EXPECT_FALSE (way.move (source, target)) << "no source";
        EXPECT_FALSE (target.exists());
    }
}
