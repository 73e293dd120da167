// Stand-in for iAd: a banner view and an interstitial ad that never load an ad and never
// report anything by themselves (no ad network exists here). They keep what their owner sets
// (bounds, centre, visibility, content sizes, delegate) so that layout runs as on a device;
// tests call the delegates to stand for the network.
#pragma once

#include "Platform/UIKit/UIView.h"

#include <string>
#include <vector>

namespace Quarn::iAd
{
extern const char* const ADBannerContentSizeIdentifierPortrait;
extern const char* const ADBannerContentSizeIdentifierLandscape;
extern const char* const ADBannerContentSizeIdentifier320x50;
extern const char* const ADBannerContentSizeIdentifier480x32;

struct Size
{
    float width = 0, height = 0;
};

class ADBannerView
{
public:
    // Ad type 0 a banner, 1 a medium rectangle.
    explicit ADBannerView(int adType = 0) : m_AdType(adType) {}
    int adType() const { return m_AdType; }
    // The size for the current content size identifier (300 x 250 for a medium rectangle).
    Size sizeThatFits(Size parent) const;
    static Size sizeFromBannerContentSizeIdentifier(const std::string& identifier);

    Rect bounds;
    float centerX = 0, centerY = 0;
    bool hidden = false;
    float contentScaleFactor = 1.0f;
    int autoresizingMask = 0;
    const UIView* superview = nullptr;
    std::vector<std::string> requiredContentSizeIdentifiers;
    std::string currentContentSizeIdentifier;

private:
    int m_AdType;
};

class ADInterstitialAd
{
public:
    bool loaded() const { return false; }
    // Presenting an ad that never loaded shows nothing.
    void presentFromViewController(const void*) { ++presentations; }
    int presentations = 0;
};
} // namespace Quarn::iAd
