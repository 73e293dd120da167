// Opening URLs, the header map, and the web view that shows no pages.
#include "Classes/Quarn/URLServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace Quarn;

TEST(URLServicesTest, OnlyHttpAndHttpsURLsReachTheOpener)
{
    std::vector<std::string> opened;
    SetURLOpenerForTests([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case
    {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/a?b=c", true}, {"HTTP://example.com/", true},  {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"quarn://level/3", false},      {"/usr/bin/xterm", false},
        {"https://a.example/\nrm -rf", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenURL(c.url), c.opened) << c.url;
    // The opener is global and its lambda refers to the local vector, so it must be removed before
    // that goes away. The next test also needs the real one.
    SetURLOpenerForTests(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a?b=c", "HTTP://example.com/"}));
}

TEST(URLServicesTest, TheOpenerGetsTheURLAsItsOneArgumentWithoutAShell)
{
    // A stand-in xdg-open first on the path records its arguments.
    const std::string dir = ::testing::TempDir() + "opener-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    const std::string record = dir + "/args", marker = dir + "/pwned";
    {
        // The inner scope closes the file before it is run: Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir + "/xdg-open");
        // Writes the argument count and then each argument, every one followed by a bar, so a
        // single argument gives "1|url|".
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record << "'\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0700);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    const std::string url = "https://a.example/?q=$(touch%20" + marker + ");x=`id`&y='z'";
    EXPECT_TRUE(OpenURL(url));
    setenv("PATH", oldPath.c_str(), 1);
    std::string args;
    // OpenURL can return before the script has written its record. At most 2000 rounds of 5 ms,
    // about 10 s, are spent waiting.
    for (int i = 0; i < 2000 && args.empty(); ++i) // bounded wait for the child
    {
        std::ifstream in(record);
        std::stringstream s;
        s << in.rdbuf();
        args = s.str();
        if (args.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(args, "1|" + url + "|");
    struct stat st;
    EXPECT_NE(stat(marker.c_str(), &st), 0);
}

TEST(URLServicesTest, AHeaderMapBecomesADictionaryOfTheSamePairs)
{
    EXPECT_TRUE(StringMapToDictionary({}).empty());
    const WWWHeaderList d = StringMapToDictionary({{"B", "2"}, {"A", "1"}});
    // B goes in first and A comes out first: the pairs are listed in key order.
    EXPECT_EQ(d, (WWWHeaderList{{"A", "1"}, {"B", "2"}}));
}

TEST(URLServicesTest, TheWebViewFailsEveryLoadWithAnEscapedErrorPage)
{
    int resumed = 0;
    // Static, so it serves every controller, and it is cleared at the end because it refers to a
    // local counter.
    WebViewController::SetResumePlayerFunction([&] { ++resumed; });
    WebViewController controller;
    controller.load("https://x.example/<script>alert('x')</script>");
    EXPECT_TRUE(controller.webView().inWindow);
    EXPECT_TRUE(controller.closeButton().inWindow);
    EXPECT_TRUE(controller.statusBarShown());
    const std::string& html = controller.webView().loadedHTML;
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check.
    EXPECT_EQ(html.rfind("<html><center><font size=+5 color='red'>An error occurred:<br>", 0), 0u);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)"), std::string::npos);
    // Closing takes the views down and resumes the player exactly once.
    controller.action();
    EXPECT_FALSE(controller.webView().inWindow);
    EXPECT_FALSE(controller.statusBarShown());
    EXPECT_EQ(resumed, 1);
    WebViewController::SetResumePlayerFunction(nullptr);
}
