/*
 * Maps banner identifiers to fixed sizes; sizeThatFits ignores the parent size and uses the
 * current identifier unless the ad is a medium rectangle.
 */
#include "Platform/iAd/iAd.h"

namespace Quarn::iAd
{
const char* const ADBannerContentSizeIdentifierPortrait = "ADBannerContentSizeIdentifierPortrait";
const char* const ADBannerContentSizeIdentifierLandscape = "ADBannerContentSizeIdentifierLandscape";
const char* const ADBannerContentSizeIdentifier320x50 = "ADBannerContentSizeIdentifier320x50";
const char* const ADBannerContentSizeIdentifier480x32 = "ADBannerContentSizeIdentifier480x32";

Size ADBannerView::sizeFromBannerContentSizeIdentifier(const std::string& identifier)
{
    if (identifier == ADBannerContentSizeIdentifierLandscape || identifier == ADBannerContentSizeIdentifier480x32)
        return {480, 32};
    // Also the answer for an empty or unknown identifier, so a view whose
    // currentContentSizeIdentifier was never set measures 320 x 50.
    return {320, 50};
}

Size ADBannerView::sizeThatFits(Size) const
{
    if (m_AdType == 1)
        return {300, 250};
    return sizeFromBannerContentSizeIdentifier(currentContentSizeIdentifier);
}
} // namespace Quarn::iAd
