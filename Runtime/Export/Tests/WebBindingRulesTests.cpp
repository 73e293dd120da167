// The header pairs a script's request may send.
#include "Runtime/Export/Bindings/WebBindings.h"

#include <gtest/gtest.h>

#include <string>

TEST(WebBindingRules, OnlyTokenNamesAndCleanValuesAreSent)
{
    // A table row passes only if both the verdict and the reason text agree with its sent flag.
    const struct
    {
        std::string name, value;
        bool sent;
    } cases[] = {
        {"X-Key", "a: b", true},
        {"Content-Type", "text/plain; charset=\"utf-8\"", true},
        {"!#$%&'*+-.^_`|~09azAZ", "", true},
        {"", "v", false},
        {"Bad Name", "v", false},
        {"X:Y", "v", false},
        {"X-Lf\n", "v", false},
        {"Caf\xc3\xa9", "v", false},
        {"X-Bad", "a\r\nInjected: yes", false},
        {"X-Bad", "a\nb", false},
        {"X-Bad", "a\rb", false},
        {"X-Nul", std::string("a\0b", 3), false},
        {"X-Tab", "a\tb", true},
    };
    for (const auto& c : cases)
    {
        // Made afresh for each row, because an empty reason counts as acceptance below; text left
        // from a refused row could make a later valid one fail.
        std::string why;
        EXPECT_EQ(IsValidRequestHeader(c.name, c.value, why), c.sent) << c.name;
        EXPECT_EQ(why.empty(), c.sent) << c.name;
    }
}
