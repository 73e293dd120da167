// Banner layout, ad pauses and the pending shell events.
#include "Classes/Quarn/AdBanner.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Classes/Quarn/ShellScreenManager.h"

#include <gtest/gtest.h>

using namespace Quarn;

namespace
{
std::vector<std::string> g_Fired;

class AdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.bounds = parent.frame = {0, 0, 480, 320};
        SetAdPauseFunction([this](int p) { pauses.push_back(p); });
        SetAdOrientationFunction([] { return int(kLandscapeRight); }); // the parent is landscape
        g_Fired.clear();
        GetPendingScriptEvents() = {};
    }
    void TearDown() override
    {
        SetAdPauseFunction(nullptr);
        SetAdOrientationFunction(nullptr);
        SetShellEventReceivers({});
    }
    UIView parent;
    std::vector<int> pauses;
};
} // namespace

TEST_F(AdTest, BannersAreLaidOutByCodeTypeAndShowing)
{
    struct Case
    {
        int type, layout;
        bool showing;
        float x, y;
    } cases[] = {
        // Ordinary banner (480 x 32 in the landscape start orientation): centred across, bit 0
        // top or bottom.
        {0, 0, true, 240, 16},
        {0, 5, true, 240, 304},  // bottom-right asks for right: only bit 0 counts
        {0, 2, true, 240, 16},   // vertical centre is for medium rectangles only
        {0, 1, false, 240, 352}, // not showing: below the bottom edge
        // Medium rectangle (300 x 250).
        {1, 10, true, 240, 160}, // centre, centre
        {1, 5, true, 330, 195},  // bottom, right
        {1, 0, true, 150, 125},  // top, left
        {1, 15, true, 11, 22},   // the user's x and y
        {1, -1, true, 11, 22},   // manual layout
        {0, -1, true, 240, 22},  // manual layout of a banner: centred across
        {1, 10, false, 240, 570},
    };
    for (const Case& c : cases)
    {
        QuarnADBanner banner(&parent, c.layout, c.type);
        banner.positionForUserLayout(11, 22);
        banner.showBanner(c.showing);
        EXPECT_FALSE(banner.view().hidden);
        EXPECT_EQ(banner.view().centerX, c.x) << c.type << " " << c.layout << " " << c.showing;
        EXPECT_EQ(banner.view().centerY, c.y) << c.type << " " << c.layout << " " << c.showing;
    }
}

TEST_F(AdTest, AFailedAdSlidesTheBannerBelowTheView)
{
    QuarnADBanner banner(&parent, 0, 0);
    banner.showBanner(true);
    testing::internal::CaptureStdout();
    banner.bannerViewDidFailToReceiveAd("no fill");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: no fill\n");
    EXPECT_FALSE(banner.adVisible());
    EXPECT_EQ(banner.view().centerY, 320 + 32);
}

TEST_F(AdTest, AdActionsPauseTheirPlayerAndReportClicks)
{
    QuarnADBanner banner(&parent, 0, 0);
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(true)); // leaves the application: no pause
    banner.bannerViewActionDidFinish();
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(false));
    banner.bannerViewActionDidFinish();
    EXPECT_EQ(pauses, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(GetPendingScriptEvents().bannerClicked);

    pauses.clear();
    QuarnInterstitialAd reloading(nullptr, true), once(nullptr, false);
    reloading.show();
    reloading.interstitialAdActionDidFinish();
    EXPECT_NE(reloading.view(), nullptr);
    once.show();
    once.interstitialAdDidUnload();
    EXPECT_EQ(once.view(), nullptr);
    EXPECT_EQ(pauses, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(AdTest, PendingEventsGiveOneCallEachInOrderAndAbsentReceiversAreSkipped)
{
    ShellEventReceivers receivers;
    receivers.fireDisplaysUpdated = [] { g_Fired.push_back("displays"); };
    receivers.fireBannerWasLoaded = [] { g_Fired.push_back("loaded"); };
    receivers.fireInterstitialWasLoaded = [] { g_Fired.push_back("interstitial"); };
    SetShellEventReceivers(receivers);
    QuarnADBanner banner(&parent, 0, 0);
    banner.bannerViewDidLoadAd();
    banner.bannerViewDidLoadAd();
    SetBannerClickedEvent(); // no receiver
    SetInterstitialLoadedEvent();
    SetDisplaysUpdatedEvent();
    DeliverPendingShellEvents();
    EXPECT_EQ(g_Fired, (std::vector<std::string>{"displays", "loaded", "interstitial"}));
    const PendingScriptEvents& e = GetPendingScriptEvents();
    EXPECT_FALSE(e.bannerClicked || e.bannerLoaded || e.interstitialLoaded || e.displaysUpdated);
    DeliverPendingShellEvents();
    EXPECT_EQ(g_Fired.size(), 3u);
}

TEST_F(AdTest, RotationHidesTheBannerAndLaysItOutForTheNewOrientation)
{
    // Made while the interface shows portrait (the screen manager's current orientation, whatever
    // is requested), a banner has the portrait size.
    SetAdOrientationFunction(nullptr);
    {
        CreateScreenManager([]() -> ::ScreenManager* { return new ShellScreenManager(); });
        GetScreenManager().SetRequestedOrientation(kAutoRotation);
        QuarnADBanner portrait(&parent, 1, 0);
        EXPECT_EQ(portrait.view().currentContentSizeIdentifier, iAd::ADBannerContentSizeIdentifierPortrait);
        DestroyScreenManager();
    }
    SetAdOrientationFunction([] { return int(kLandscapeRight); });
    QuarnADBanner banner(&parent, 1, 0);
    banner.showBanner(true);
    Notification will{"kQuarnViewWillRotate", nullptr, {}};
    NotificationCenter::Default().Post(will);
    EXPECT_TRUE(banner.view().hidden);
    Notification did{"kQuarnViewDidRotate", nullptr, {}};
    did.userInfo["interfaceOrientation"] = "3";
    NotificationCenter::Default().Post(did);
    EXPECT_FALSE(banner.view().hidden);
    EXPECT_EQ(banner.view().bounds.height, 32); // landscape banner
    EXPECT_EQ(banner.view().centerY, 320 - 16);
}
