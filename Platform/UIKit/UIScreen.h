// Stand-in for the screens of the platform. Each SDL video display is a screen with its bounds
// in points and a scale of 1; without a display (headless) there is one screen of the size the
// player was asked for.
#pragma once

#include "Platform/UIKit/UIView.h"

#include <vector>

namespace Quarn
{
struct UIScreen
{
    int index = 0;     // SDL display index; 0 for the headless screen
    Rect bounds;       // points
    float scale = 1.0f;
};

// The screens SDL reports, main screen first; `fallback` alone when SDL video is not running
// or reports none.
std::vector<UIScreen> QueryScreens(const UIScreen& fallback);
} // namespace Quarn
