/*
 * Checks the text handling of paths and of the command line, mostly with tables of inputs and
 * expected results. The path functions join, split and cut strings at slashes and dots; relative
 * paths also depend on the current directory, which is shared state that the test saves and
 * restores. The command-line functions answer from the arguments set last, so each group of checks
 * first installs its own list.
 */
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(PathNameUtility, AppendPathNamePutsExactlyOneSlash)
{
    struct Case
    {
        const char* directory;
        const char* name;
        const char* joined;
    };
    // A slash is added only between two non-empty parts, and a doubled one is reduced: a/ and /b
    // give a/b, while an empty part leaves the other unchanged.
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},   {"", "b", "b"},       {"a", "", "a"},
        {"a/", "b", "a/b"},  {"a", "/b", "a/b"},  {"/", "b", "/b"},     {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AppendPathName(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
        // The old text shows that the output string is replaced and not appended to.
        std::string out = "stale";
        PathJoinCopy(c.directory, c.name, out);
        EXPECT_EQ(out, c.joined);
    }
}

TEST(PathNameUtility, ExtensionsAndComponents)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* last;
        const char* parent;
    };
    // Only a dot after the last slash starts an extension, so dir.d/file has none, and only the
    // last such dot counts, so file.tar.gz gives gz. A trailing slash makes the last component
    // empty, and a leading dot counts like any other: .hidden has the extension hidden.
    const Case cases[] = {
        {"dir.d/file", "", "dir.d/file", "file", "dir.d"},
        {"dir/file.tar.gz", "gz", "dir/file.tar", "file.tar.gz", "dir"},
        {"file", "", "file", "file", ""},
        {"file.txt", "txt", "file", "file.txt", ""},
        {"/a/b/", "", "/a/b/", "", "/a/b"},
        {"a/.hidden", "hidden", "a/", ".hidden", "a"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPathNameExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(DeletePathNameExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetLastPathNameComponent(c.path), c.last) << c.path;
        EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.parent) << c.path;
    }
    EXPECT_EQ(AppendPathNameExtension("a/b", "png"), "a/b.png");
    // An empty extension adds no dot either.
    EXPECT_EQ(AppendPathNameExtension("a/b", ""), "a/b");
}

TEST(PathNameUtility, SplitStringDropsEmptyPieces)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b,", {"a", "b"}},
        {",x", {"x"}},
        {"", {}},
        {",,,", {}},
        {"one", {"one"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, ','), c.pieces) << c.text;
}

TEST(PathNameUtility, RelativePathsAreTakenAgainstTheCurrentDirectory)
{
    const std::string saved = GetCurrentDirectoryString();
    SetCurrentDirectoryString("/data/app");
    EXPECT_EQ(PathToAbsolutePath("level0"), "/data/app/level0");
    // An absolute path passes through unchanged, whatever the current directory is.
    EXPECT_EQ(PathToAbsolutePath("/etc/x"), "/etc/x");
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
    EXPECT_FALSE(IsAbsoluteFilePath(""));
    SetCurrentDirectoryString(saved);
}

TEST(CommandLine, OptionsMatchWithoutRegardToCaseAndCollectTheirValues)
{
    // The first entry is the program name, not an option. A value belongs to the nearest option
    // before it, and the next argument with a dash ends the list, so -logFile collects x and y but
    // not z.
    const char* arguments[] = {"player", "-BatchMode", "-logFile", "x", "y", "-other", "z", "-empty"};
    SetCommandLineArguments(8, arguments);
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    // The whole name has to match: batch is only the beginning of BatchMode.
    EXPECT_FALSE(HasCommandLineArgument("batch"));
    EXPECT_FALSE(HasCommandLineArgument("player"));
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveSession());

    struct Case
    {
        const char* name;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"logfile", {"x", "y"}},
        {"OTHER", {"z"}},
        {"empty", {}},
        {"missing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommandLineValues(c.name), c.values) << c.name;
    EXPECT_EQ(GetFirstCommandLineValue("logfile"), "x");
    // A missing option gives an empty text, as there is no first value to return.
    EXPECT_EQ(GetFirstCommandLineValue("missing"), "");

    // The extra x makes this a different option, so the session stays interactive; the upper-case
    // spelling below does match.
    const char* interactive[] = {"player", "-automatedx"};
    SetCommandLineArguments(2, interactive);
    EXPECT_TRUE(IsInteractiveSession());
    const char* automated[] = {"player", "-AUTOMATED"};
    SetCommandLineArguments(2, automated);
    EXPECT_FALSE(IsInteractiveSession());
    // The arguments are shared by the process, so the list is emptied for the tests that follow.
    SetCommandLineArguments(0, nullptr);
}
