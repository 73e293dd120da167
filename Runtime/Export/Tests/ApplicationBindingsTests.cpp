#include "Runtime/Export/Bindings/ApplicationBindings.h"

#include <gtest/gtest.h>

// OpenURL hands on absolute http and https addresses only: never a file, a custom scheme or a
// text that a shell would read as a command.
TEST(ApplicationBindings, OnlyHttpAndHttpsAddressesAreOpenable)
{
    const struct
    {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://example.com/", true},  {"HTTPS://example.com/a?b=c", true}, {"https://", false},
        {"file:///etc/passwd", false},  {"javascript:alert(1)", false},     {"example.com", false},
        {"ftp://example.com/", false},  {"http://a/\nrm -rf /", false},     {"", false},
        {nullptr, false},               {" http://example.com/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableURL(c.url), c.openable) << (c.url ? c.url : "(null)");
}
