/*
 * Turns orientation numbers into rotations, bounds, platform answers and image names with
 * stateless functions, and keeps the content orientation in OrientationState. A pending
 * orientation or a change mark is only recorded when set; ApplyRequestedOrientation acts on it at
 * a later repaint and rotates the view through the host's function. The loading indicator shares
 * no state with the rest.
 */
#include "Classes/Quarn/Orientation.h"

#include <utility>

namespace Quarn
{
int InterfaceToEngineOrientation(int o, int* bit)
{
    static const int kBits[] = {1, 2, 4, 8};
    const int result = (o >= 1 && o <= 4) ? o : 1;
    if (bit)
        *bit = kBits[result - 1];
    return result;
}

int EngineToInterfaceOrientation(int o) { return (o >= 1 && o <= 4) ? o : 1; }

float OrientationRotation(int o)
{
    switch (o)
    {
    case 2: return 3.1415927f;
    case 3: return 1.5707964f;
    case 4: return -1.5707964f;
    default: return 0.0f;
    }
}

Rect OrientationBounds(int o, const Rect& b)
{
    if (o == 3 || o == 4)
        return {b.y, b.x, b.height, b.width};
    return b;
}

void ApplyOrientationToView(UIView& view, int o, const Rect& mainScreenBounds)
{
    view.rotation = OrientationRotation(o);
    view.bounds = OrientationBounds(o, mainScreenBounds);
}

bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation, int requested, int allowed)
{
    int bit = 0;
    const int o = InterfaceToEngineOrientation(interfaceOrientation, &bit);
    // Auto-rotation tests the bit set: allowed 5 holds bits 1 and 4, so orientation 3 (bit 4)
    // passes and 2 (bit 2) fails.
    if (requested == kAutoRotation)
        return (allowed & bit) != 0;
    return o == requested;
}

int SupportedInterfaceOrientations(int requested, int allowed)
{
    if (requested == kAutoRotation)
    {
        // The platform's bit is 1 << orientation, one place above the engine's: allowed 5 becomes
        // 2 | 8 = 10. Bits above 8 are dropped.
        int mask = 0;
        if (allowed & 1)
            mask |= 2;
        if (allowed & 2)
            mask |= 4;
        if (allowed & 4)
            mask |= 8;
        if (allowed & 8)
            mask |= 16;
        return mask;
    }
    if (requested >= 1 && requested <= 4)
        return 1 << requested;
    return 2;
}

bool ShouldAutorotate(int requested) { return requested == kAutoRotation; }

std::string LaunchImageName(const LaunchImageQuery& q)
{
    std::string first;
    if (q.isPad)
    {
        // Orientation 3 with only portrait listed still gives "-Portrait"; with landscape listed
        // and scale 2 the name is "Default-Landscape@2x".
        bool portrait;
        if (q.orientation == 1 || q.orientation == 2)
            portrait = q.listsPortrait;
        else if (q.orientation == 3 || q.orientation == 4)
            portrait = !q.listsLandscape && q.listsPortrait;
        else
            portrait = q.listsPortrait;
        first = portrait ? "-Portrait" : "-Landscape";
    }
    else if (q.screenHeightPoints == 568.0f)
        first = "-568h";
    return "Default" + first + (q.scale > 1.0f ? "@2x" : "");
}

void OrientationState::ForceContentOrientation(int o)
{
    // The host rotates before m_Content changes, so its function still reads the old orientation.
    if (m_Host.force)
        m_Host.force(o);
    m_Content = o;
}

void OrientationState::ApplyRequestedOrientation(const ::ScreenManager& screen)
{
    const int r = screen.GetRequestedOrientation();
    if (r == kAutoRotation)
    {
        if (m_AutorotationChanged && m_Host.attemptRotationToDeviceOrientation)
            m_Host.attemptRotationToDeviceOrientation();
        m_AutorotationChanged = false;
    }
    if (m_Pending)
    {
        // A pending orientation is used once and beats a fixed request for this repaint; the next
        // repaint forces the request if they differ. It is cleared before the call so that one set
        // by the host's function survives.
        const int p = m_Pending;
        m_Pending = 0;
        if (m_Content != p)
            ForceContentOrientation(p);
    }
    else if (r >= kPortrait && r <= kLandscapeLeft && r != m_Content)
        ForceContentOrientation(r); // an unset request (0) forces nothing
}

void LoadingIndicator::PresentLoadingIndicator(const UIView* parent, int style)
{
    // The first indicator stays until dismissed. The parent is not owned, so dismiss the indicator
    // before its parent is destroyed.
    if (m_Parent || style < 0 || !parent)
        return;
    m_Parent = parent;
    m_Style = style;
}

void LoadingIndicator::DismissLoadingIndicator()
{
    m_Parent = nullptr;
    m_Style = -1;
}

void LoadingIndicator::Centre(float& x, float& y) const
{
    x = m_Parent ? m_Parent->bounds.width * 0.5f : 0.0f;
    y = m_Parent ? m_Parent->bounds.height * 0.5f : 0.0f;
}
} // namespace Quarn
