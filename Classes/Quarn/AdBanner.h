// Banner and interstitial ads over the iAd stand-in (Platform/iAd), and the shell's pending
// events. A banner lies over the engine view by a layout code (bits 0-1 vertical: top, bottom,
// centre, user y; bits 2-3 horizontal: left, right, centre, user x; -1 the user's centre) or
// slides below the view while not showing; only medium rectangles (ad type 1) use the
// horizontal bits and the vertical values 2 and 3. While an ad takes over the screen the
// player is paused. Nothing in the program creates either class.
//
// Pending shell events are four flags, set at any time on the main thread and turned into
// script calls once per frame by `DeliverPendingShellEvents`; a flag set twice before that
// gives one call.
//
// The wrappers are C++ classes: the delegate protocols (ADBannerViewDelegate,
// ADInterstitialAdDelegate) are their methods, each named after its selector without the
// colons, and the banner's fields stand for _userLayoutCenter (m_UserCenterX, m_UserCenterY),
// _bannerLayout and _showingBanner, the interstitial's for _presentController and _autoReload.
#pragma once

#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/iAd/iAd.h"

#include <functional>
#include <memory>
#include <string>

namespace Quarn
{
class QuarnADBanner
{
public:
    // initWithParent:layout:type: (and initWithParent:layout: with ad type 0), whose steps are
    // initImpl:layout:type:; the banner view is made with initWithAdType: for its type.
    QuarnADBanner(const UIView* parent, int layout, int adType = 0);
    ~QuarnADBanner();
    QuarnADBanner(const QuarnADBanner&) = delete;
    QuarnADBanner& operator=(const QuarnADBanner&) = delete;

    void showBanner(bool show);                   // showBanner:
    void layoutBanner(int layout);                // layoutBanner:
    void positionForUserLayout(float x, float y); // positionForUserLayout:
    bool adVisible() const { return m_ShowingBanner; }
    iAd::ADBannerView& view() { return *m_View; }

    float layoutXImpl(const UIView& parent) const; // layoutXImpl:
    float layoutYImpl(const UIView& parent) const; // layoutYImpl:
    // The size comes from the view's sizeThatFits: for the parent's size.
    void layoutBannerImpl();
    void orientBannerImpl(int interfaceOrientation); // orientBannerImpl:
    void orientationWillChange();                    // orientationWillChange:
    void orientationDidChange(int interfaceOrientation); // orientationDidChange:

    // Delegate methods (the ad network's reports).
    // bannerViewActionShouldBegin:willLeaveApplication:
    bool bannerViewActionShouldBegin(bool willLeaveApplication);
    void bannerViewActionDidFinish(); // bannerViewActionDidFinish:
    void bannerViewDidLoadAd();       // bannerViewDidLoadAd:
    // bannerView:didFailToReceiveAdWithError:
    void bannerViewDidFailToReceiveAd(const std::string& error);

private:
    bool IsMediumRectangle() const { return m_View->adType() == 1; }
    std::unique_ptr<iAd::ADBannerView> m_View;
    float m_UserCenterX = 0, m_UserCenterY = 0;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
    int m_WillRotate = 0, m_DidRotate = 0;
};

class QuarnInterstitialAd
{
public:
    // initWithController:autoReload:
    QuarnInterstitialAd(const void* presentController, bool autoReload);
    ~QuarnInterstitialAd();
    void show();
    void reloadAD();
    void unloadAD();
    iAd::ADInterstitialAd* view() { return m_View.get(); }

    // show presents the ad from the stored controller (presentFromViewController:).
    void interstitialAdDidLoad();                         // interstitialAdDidLoad:
    void interstitialAdDidFail(const std::string& error); // interstitialAd:didFailWithError:
    void interstitialAdDidUnload();                       // interstitialAdDidUnload:
    void interstitialAdActionDidFinish();                 // interstitialAdActionDidFinish:

private:
    std::unique_ptr<iAd::ADInterstitialAd> m_View;
    const void* m_PresentController;
    bool m_AutoReload;
};

// How ads pause and resume the player (by default the application controller's QuarnPause).
void SetAdPauseFunction(std::function<void(int)> pause);
// Where banners read the interface orientation (by default the screen manager's current one).
void SetAdOrientationFunction(int (*orientation)());

void SetDisplaysUpdatedEvent();
void SetBannerClickedEvent();
void SetBannerLoadedEvent();
void SetInterstitialLoadedEvent();

// The scripts' static receivers, null while their classes are absent (then the event is
// cleared without a call).
struct ShellEventReceivers
{
    void (*fireDisplaysUpdated)() = nullptr;       // Display.FireDisplaysUpdated
    void (*fireBannerWasClicked)() = nullptr;      // ADBannerView.FireBannerWasClicked
    void (*fireBannerWasLoaded)() = nullptr;       // ADBannerView.FireBannerWasLoaded
    void (*fireInterstitialWasLoaded)() = nullptr; // ADInterstitialAd.FireInterstitialWasLoaded
};
void SetShellEventReceivers(const ShellEventReceivers& receivers);
// Once per frame, after the start-of-frame delayed calls.
void DeliverPendingShellEvents();
} // namespace Quarn
