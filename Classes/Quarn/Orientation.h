// Orientation of the shell's views: conversions between the platform's interface orientation
// and the engine's numbering, the view rotation for an orientation, the rules the root view
// controller answers the platform with, the launch image choice, and the per-repaint step
// that keeps the content orientation in step with what the engine asks for.
//
// The window is the device: the platform never rotates the interface by itself, so the view
// controllers' rotation callbacks (willRotateToInterfaceOrientation:duration:,
// didRotateFromInterfaceOrientation:) never come; a window whose aspect turns over is the
// device held the other way, and the controller forces the new orientation itself. The rules
// are plain functions rather than methods added to the controller classes at run time
// (class_addMethod with the type encodings "c12@0:4i8", "I8@0:4", "c8@0:4" and "i8@0:4").
// There is no status bar here, so neither prefersStatusBarHidden (the Info.plist's
// "UIStatusBarHidden") nor preferredStatusBarStyle ("UIStatusBarStyle" being
// "UIStatusBarStyleBlackOpaque" or "UIStatusBarStyleBlackTranslucent") has anything to answer.
// The views' content scale is the main screen's from the start (MainScreenScale,
// MatchMainScreenScale with setContentScaleFactor:).
#pragma once

#include "Classes/Quarn/ShellScreenManager.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <string>

namespace Quarn
{
// 1-4 map to themselves (bits 1, 2, 4, 8); any other value gives 1 (bit 1).
int InterfaceToEngineOrientation(int interfaceOrientation, int* bit = nullptr);
int EngineToInterfaceOrientation(int orientation);
// Rotation in radians: pi for 2, pi/2 for 3, -pi/2 for 4, 0 otherwise.
float OrientationRotation(int orientation);
// The main screen's bounds, with x/y and width/height swapped for 3 and 4.
Rect OrientationBounds(int orientation, const Rect& mainScreenBounds);
void ApplyOrientationToView(UIView& view, int orientation, const Rect& mainScreenBounds);

// Answers of the root view controller, with r the requested orientation and `allowed` the
// allowed bit set: shouldAutorotateToInterfaceOrientation:, supportedInterfaceOrientations
// (platform mask: 2, 4, 8, 16) and shouldAutorotate.
bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation, int requested, int allowed);
int SupportedInterfaceOrientations(int requested, int allowed);
bool ShouldAutorotate(int requested);

// The launch image for a device: "Default" + orientation or height suffix + scale suffix.
struct LaunchImageQuery
{
    bool isPad = false;
    int orientation = 1;          // engine numbering
    bool listsPortrait = true;    // the supported orientations name a portrait orientation
    bool listsLandscape = false;
    float screenHeightPoints = 480;
    float scale = 1;
};
std::string LaunchImageName(const LaunchImageQuery& q);

// The content orientation and the per-repaint orientation step.
class OrientationState
{
public:
    struct Host
    {
        std::function<void(int orientation)> force; // rotate the engine view (ForceContentOrientation's work)
        std::function<void()> attemptRotationToDeviceOrientation;
    };
    explicit OrientationState(Host host) : m_Host(std::move(host)) {}

    int GetContentOrientation() const { return m_Content; }
    // SetContentOrientation, SetPendingOrientation and MarkAutorotationChanged.
    void SetContentOrientation(int o) { m_Content = o; }
    void SetPendingOrientation(int o) { m_Pending = o; }
    void MarkAutorotationChanged() { m_AutorotationChanged = true; }
    bool AutorotationChanged() const { return m_AutorotationChanged; }

    void ForceContentOrientation(int o);
    // Runs at the start of every repaint.
    void ApplyRequestedOrientation(const ::ScreenManager& screen);

private:
    Host m_Host;
    int m_Content = 0;
    int m_Pending = 0;
    bool m_AutorotationChanged = false;
};

// The loading indicator: at most one; a negative style means none. The shell's start and
// stop for scripts are PresentLoadingIndicatorOnMainView and DismissLoadingIndicator (the
// ActivityIndicator view: its layoutSubviews is Centre).
class LoadingIndicator
{
public:
    void PresentLoadingIndicator(const UIView* parent, int style);
    void DismissLoadingIndicator();
    bool Visible() const { return m_Parent != nullptr; }
    int Style() const { return m_Style; }
    // Centre of the indicator on its parent.
    void Centre(float& x, float& y) const;

private:
    const UIView* m_Parent = nullptr;
    int m_Style = -1;
};
} // namespace Quarn
