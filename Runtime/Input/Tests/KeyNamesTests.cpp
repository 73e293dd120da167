/*
 * Checks the key name table from both sides: chosen names to codes, chosen codes to names, and
 * then a sweep over the whole code range. The lookups build the table themselves, so no test needs
 * a set-up step.
 */
#include "Runtime/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyNames, NamesMapToCodes)
{
    struct Case
    {
        const char* name;
        int code;
    };
    // Expected zeros mark near misses: wrong case, extra spaces, numbers one past a range, and
    // "joystick 0 button 0", since joystick 0 is named without its number.
    const Case cases[] = {
        {"space", 32}, {"Space", 0}, {"%", 0}, {"A", 0}, {"a", 97}, {"z", 122}, {"!", 33},
        {"\"", 34}, {"@", 64}, {"0", 48}, {"9", 57}, {"[", 91}, {"`", 96}, {"backspace", 8},
        {"escape", 27}, {"delete", 127}, {"[0]", 256}, {"[5]", 261}, {"[+]", 270}, {"[.]", 266},
        {"enter", 271}, {"equals", 272}, {"up", 273}, {"left", 276}, {"page down", 281},
        {"f1", 282}, {"f15", 296}, {"f16", 0}, {"world 0", 160}, {"world 95", 255},
        {"world 96", 0}, {"numlock", 300}, {"left cmd", 310}, {"left super", 311}, {"undo", 322},
        {"mouse 0", 323}, {"mouse 6", 329}, {"mouse 7", 0}, {"joystick button 0", 330},
        {"joystick button 19", 349}, {"joystick button 20", 0}, {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569}, {"joystick 0 button 0", 0}, {"joystick 12 button 0", 0},
        {"joystick 3 button 20", 0}, {"page  up", 0}, {" space", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyCodeByName(c.name), c.code) << '"' << c.name << '"';
}

TEST(KeyNames, CodesMapToNames)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // Includes the gaps between ranges, such as 123 and 159, and the codes just outside the table,
    // -1 and 570.
    const Case cases[] = {
        {0, ""}, {7, ""}, {8, "backspace"}, {10, ""}, {37, ""}, {65, ""}, {90, ""}, {92, "\\"},
        {123, ""}, {159, ""}, {274, "down"}, {297, ""}, {299, ""}, {306, "left ctrl"},
        {323, "mouse 0"}, {349, "joystick button 19"}, {350, "joystick 1 button 0"},
        {569, "joystick 11 button 19"}, {570, ""}, {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyNameByCode(c.code), c.name) << c.code;
}

TEST(KeyNames, TableHasExactly478UniquePairsThatRoundTrip)
{
    int named = 0;
    std::set<std::string> names;
    // Runs past kKeyCodeCount so that a name given to a code of 570 or more would be caught.
    for (int code = 0; code < 600; ++code)
    {
        const std::string name = GetKeyNameByCode(code);
        if (name.empty())
            continue;
        ++named;
        names.insert(name);
        // Fails if two codes share a name, because the name can lead back to only one of them.
        EXPECT_EQ(GetKeyCodeByName(name), code) << name;
        EXPECT_LT(code, kKeyCodeCount);
    }
    EXPECT_EQ(named, 478);
    EXPECT_EQ(names.size(), 478u);
}
