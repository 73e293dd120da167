/*
 * Places ad banners over a parent view, presents interstitials and delivers pending script events.
 * A banner's inputs (show, layout code, user centre, rotation) are stored as state, and one layout
 * step then recomputes size and centre from them. The ad callbacks pause or resume the player
 * through a shared helper and set flags, and the per-frame delivery turns those flags into
 * receiver calls. The pause function, orientation function and receivers are file-wide settings,
 * shared by all ads.
 */
#include "Classes/Quarn/AdBanner.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Classes/Quarn/ShellScreenManager.h"
#include "Classes/QuarnAppController.h"
#include "Runtime/Misc/ScreenManager.h"

#include <cstdio>
#include <cstdlib>

namespace Quarn
{
namespace
{
std::function<void(int)> g_AdPause;
ShellEventReceivers g_Receivers;

void PausePlayer(int pause)
{
    // A function that has been set replaces the controller altogether. With neither of them
    // present the request is dropped.
    if (g_AdPause)
        g_AdPause(pause);
    else if (QuarnAppController* controller = QuarnAppController::Shared())
        controller->QuarnPause(pause);
}

// Chooses between two families of size identifiers: portrait and landscape names from 4.2 on,
// fixed 320x50 and 480x32 names before it.
bool OsAtLeast42() { return IsVersionAtLeast(GetSystemVersion(), "4.2"); }

// While this is null, CurrentScreenOrientation supplies the value.
int (*g_AdOrientation)() = nullptr;

// The interface orientation the window shows (the status bar's, on the device). The requested
// orientation is none: automatic rotation (5) or unset (0) would choose the landscape sizes.
int InterfaceOrientation() { return EngineToInterfaceOrientation(g_AdOrientation ? g_AdOrientation() : CurrentScreenOrientation()); }
} // namespace

void SetAdPauseFunction(std::function<void(int)> pause) { g_AdPause = std::move(pause); }
void SetAdOrientationFunction(int (*orientation)()) { g_AdOrientation = orientation; }

QuarnADBanner::QuarnADBanner(const UIView* parent, int layout, int adType) : m_View(std::make_unique<iAd::ADBannerView>(adType))
{
    if (parent)
    {
        m_View->contentScaleFactor = parent->contentScaleFactor;
        m_View->bounds = parent->bounds;
    }
    m_View->autoresizingMask = 18;
    const bool is42 = OsAtLeast42();
    // One allowed portrait direction is enough to require the portrait size, and the landscape
    // test below works alike. A landscape-only program therefore lists no portrait size.
    if (QuarnIsOrientationAllowed(ScreenManager::kAutorotateToPortrait) ||
        QuarnIsOrientationAllowed(ScreenManager::kAutorotateToPortraitUpsideDown))
        m_View->requiredContentSizeIdentifiers.push_back(is42 ? iAd::ADBannerContentSizeIdentifierPortrait
                                                              : iAd::ADBannerContentSizeIdentifier320x50);
    if (QuarnIsOrientationAllowed(ScreenManager::kAutorotateToLandscapeLeft) ||
        QuarnIsOrientationAllowed(ScreenManager::kAutorotateToLandscapeRight))
        m_View->requiredContentSizeIdentifiers.push_back(is42 ? iAd::ADBannerContentSizeIdentifierLandscape
                                                              : iAd::ADBannerContentSizeIdentifier480x32);
    m_BannerLayout = layout;
    m_ShowingBanner = false;
    // Touches start in the engine view here, whatever lies over it, so the banner's view needs
    // no re-basing onto it by the touch input (QuarnSetViewTouchProcessing with mode 1 at
    // creation, QuarnDropViewTouchProcessing at teardown).
    m_View->superview = parent;
    // The size identifier is chosen before the layout, which asks the view for its fitting size.
    orientBannerImpl(InterfaceOrientation());
    layoutBannerImpl();
    NotificationCenter& center = NotificationCenter::Default();
    // Both observers capture this, so their ids are kept for the destructor to remove.
    m_WillRotate = center.AddObserver("kQuarnViewWillRotate", [this](const Notification&) { orientationWillChange(); });
    m_DidRotate = center.AddObserver("kQuarnViewDidRotate", [this](const Notification& n) {
        // The orientation travels as text. If the key is missing, the current orientation is read
        // instead.
        const auto it = n.userInfo.find("interfaceOrientation");
        orientationDidChange(it != n.userInfo.end() ? std::atoi(it->second.c_str()) : InterfaceOrientation());
    });
}

QuarnADBanner::~QuarnADBanner()
{
    // Without these removals a later rotation would call into a destroyed banner.
    NotificationCenter::Default().RemoveObserver(m_WillRotate);
    NotificationCenter::Default().RemoveObserver(m_DidRotate);
    m_View->superview = nullptr;
}

void QuarnADBanner::showBanner(bool show)
{
    // Unhidden for show false too: a banner that is not showing is moved below its parent by the
    // layout, while the hidden flag serves rotation.
    m_View->hidden = false;
    m_ShowingBanner = show;
    layoutBannerImpl();
}

void QuarnADBanner::layoutBanner(int layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

void QuarnADBanner::positionForUserLayout(float x, float y)
{
    // The point is the banner's centre, not its corner. It is kept even when the present layout
    // code does not use it, and takes effect once a user position is chosen.
    m_UserCenterX = x;
    m_UserCenterY = y;
    layoutBannerImpl();
}

float QuarnADBanner::layoutXImpl(const UIView& parent) const
{
    const float parentWidth = parent.bounds.width, half = m_View->bounds.width / 2;
    // Has to be tested before the bits are read: -1 has all bits set and would otherwise pass as
    // code 3 in both fields.
    if (m_BannerLayout == -1)
        return IsMediumRectangle() ? m_UserCenterX : parentWidth / 2;
    if (!IsMediumRectangle())
        return parentWidth / 2;
    // For example, code 9 (binary 1001) on a 300x250 medium rectangle in a 320x480 parent gives
    // horizontal value 2 and vertical value 1, so the centre is x 160 and y 480 - 125 = 355.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0: return half;
    case 1: return parentWidth - half;
    case 2: return parentWidth / 2;
    default: return m_UserCenterX;
    }
}

float QuarnADBanner::layoutYImpl(const UIView& parent) const
{
    const float parentHeight = parent.bounds.height, height = m_View->bounds.height;
    // Takes precedence over the layout code. A banner 50 high in a parent 480 high gets centre
    // 530, so its top edge is at 505, below the parent.
    if (!m_ShowingBanner)
        return parentHeight + height;
    if (m_BannerLayout == -1)
        return m_UserCenterY;
    // Other ad types keep just the lowest bit, so code 2 acts as 0 (top) and code 3 as 1 (bottom).
    switch (m_BannerLayout & (IsMediumRectangle() ? 3 : 1))
    {
    case 0: return height / 2;
    case 1: return parentHeight - height / 2;
    case 2: return parentHeight / 2;
    default: return m_UserCenterY;
    }
}

void QuarnADBanner::layoutBannerImpl()
{
    const UIView* parent = m_View->superview;
    // Without a parent the setters still store their values, but nothing is placed.
    if (!parent)
        return;
    const iAd::Size size = m_View->sizeThatFits({parent->bounds.width, parent->bounds.height});
    // The size first: both centres depend on it.
    m_View->bounds = {m_View->bounds.x, m_View->bounds.y, size.width, size.height};
    m_View->centerX = layoutXImpl(*parent);
    m_View->centerY = layoutYImpl(*parent);
}

void QuarnADBanner::orientBannerImpl(int interfaceOrientation)
{
    const bool is42 = OsAtLeast42();
    // Values 1 and 2 are portrait; any other value, 0 included, selects the landscape size.
    const bool portrait = interfaceOrientation == 1 || interfaceOrientation == 2;
    m_View->currentContentSizeIdentifier = portrait ? (is42 ? iAd::ADBannerContentSizeIdentifierPortrait : iAd::ADBannerContentSizeIdentifier320x50)
                                                    : (is42 ? iAd::ADBannerContentSizeIdentifierLandscape : iAd::ADBannerContentSizeIdentifier480x32);
}

// Hides the view for the turn but leaves m_ShowingBanner alone, so that orientationDidChange knows
// whether to bring it back.
void QuarnADBanner::orientationWillChange() { m_View->hidden = true; }

void QuarnADBanner::orientationDidChange(int interfaceOrientation)
{
    // A banner that was not showing stays hidden after the turn until showBanner clears the flag.
    if (m_ShowingBanner)
        m_View->hidden = false;
    orientBannerImpl(interfaceOrientation);
    layoutBannerImpl();
}

bool QuarnADBanner::bannerViewActionShouldBegin(bool willLeaveApplication)
{
    // An action that leaves the application does not pause the player here; one that covers the
    // screen does.
    if (!willLeaveApplication)
        PausePlayer(1);
    return true;
}

void QuarnADBanner::bannerViewActionDidFinish()
{
    PausePlayer(0);
    SetBannerClickedEvent();
}

void QuarnADBanner::bannerViewDidLoadAd() { SetBannerLoadedEvent(); }

void QuarnADBanner::bannerViewDidFailToReceiveAd(const std::string& error)
{
    std::printf("ADBannerView error: %s\n", error.c_str());
    // Clearing the flag before the layout moves the banner out of sight, and adVisible then
    // answers false.
    m_ShowingBanner = false;
    layoutBannerImpl();
}

QuarnInterstitialAd::QuarnInterstitialAd(const void* presentController, bool autoReload)
    : m_View(std::make_unique<iAd::ADInterstitialAd>()), m_PresentController(presentController), m_AutoReload(autoReload)
{
}

QuarnInterstitialAd::~QuarnInterstitialAd() = default;

void QuarnInterstitialAd::show()
{
    PausePlayer(1);
    if (m_View)
        m_View->presentFromViewController(m_PresentController);
}

void QuarnInterstitialAd::unloadAD() { m_View.reset(); }

void QuarnInterstitialAd::reloadAD()
{
    // The old ad is destroyed before the new one is made, so the two do not exist side by side.
    unloadAD();
    m_View = std::make_unique<iAd::ADInterstitialAd>();
}

void QuarnInterstitialAd::interstitialAdDidLoad() { SetInterstitialLoadedEvent(); }

void QuarnInterstitialAd::interstitialAdDidFail(const std::string& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.c_str());
    // A failed load is retried with a new ad whatever m_AutoReload says; that setting matters
    // after an unload.
    reloadAD();
}

void QuarnInterstitialAd::interstitialAdDidUnload()
{
    PausePlayer(0);
    // Without automatic reload, view() returns null from here until reloadAD is called.
    m_AutoReload ? reloadAD() : unloadAD();
}

void QuarnInterstitialAd::interstitialAdActionDidFinish() { interstitialAdDidUnload(); }

void SetDisplaysUpdatedEvent() { GetPendingScriptEvents().displaysUpdated = true; }
void SetBannerClickedEvent() { GetPendingScriptEvents().bannerClicked = true; }
void SetBannerLoadedEvent() { GetPendingScriptEvents().bannerLoaded = true; }
void SetInterstitialLoadedEvent() { GetPendingScriptEvents().interstitialLoaded = true; }
void SetShellEventReceivers(const ShellEventReceivers& receivers) { g_Receivers = receivers; }

void DeliverPendingShellEvents()
{
    PendingScriptEvents& events = GetPendingScriptEvents();
    // The flags are held by reference, so the loop sees their state at its turn, not at the start.
    // The array order is the delivery order.
    const struct
    {
        bool& flag;
        void (*receiver)();
    } order[] = {{events.displaysUpdated, g_Receivers.fireDisplaysUpdated},
                 {events.bannerClicked, g_Receivers.fireBannerWasClicked},
                 {events.bannerLoaded, g_Receivers.fireBannerWasLoaded},
                 {events.interstitialLoaded, g_Receivers.fireInterstitialWasLoaded}};
    for (const auto& event : order)
    {
        if (!event.flag)
            continue;
        // Cleared before the call so that an event raised inside a receiver is not lost. If the
        // bannerClicked receiver sets bannerLoaded, it goes out in this pass; if it sets
        // displaysUpdated, that waits for the next.
        event.flag = false;
        if (event.receiver)
            event.receiver();
    }
}
} // namespace Quarn
