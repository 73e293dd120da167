/*
 * Checks that a boolean preference is stored as the text yes or no, and that reading gives the
 * default for a missing key or any other text.
 */
#include "Runtime/Utilities/BoolPreferences.h"
#include "Runtime/Utilities/PlayerPrefs.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(BoolPreferences, OnlyYesAndNoAreReadAsValues)
{
    char folder[] = "/tmp/quarn-boolprefs-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string store = std::string(folder) + "/PlayerPrefs";
    PlayerPrefs::SetStorePath(store);

    struct Case
    {
        const char* stored; // null: the key is missing
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"yes", false, true}, {"no", true, false},   {nullptr, true, true}, {nullptr, false, false},
        {"YES", false, false}, {"maybe", true, true}, {"", true, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own key, so a missing-key case cannot pick up an earlier value: flag2
        // is never written, whatever flag0 and flag1 hold.
        const std::string key = "flag" + std::to_string(n++);
        if (c.stored)
            PlayerPrefs::SetString(key, c.stored);
        EXPECT_EQ(ReadBoolPreference(key, c.defaultValue), c.expected) << (c.stored ? c.stored : "(missing)");
    }

    WriteBoolPreference("written", true);
    EXPECT_EQ(PlayerPrefs::GetString("written"), "yes");
    WriteBoolPreference("written", false);
    EXPECT_EQ(PlayerPrefs::GetString("written"), "no");
    EXPECT_FALSE(ReadBoolPreference("written", true));

    PlayerPrefs::SetStorePath(std::string());
    // rmdir removes only an empty folder, so the store file has to go first.
    unlink(store.c_str());
    rmdir(folder);
}
