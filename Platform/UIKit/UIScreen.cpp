/*
 * Lists the displays SDL can describe, or the fallback alone. A display whose bounds query fails
 * is skipped, so position in the list and index can differ: if display 1 of 3 fails, the indices
 * are 0 and 2.
 */
#include "Platform/UIKit/UIScreen.h"

#include <SDL.h>

namespace Quarn
{
std::vector<UIScreen> QueryScreens(const UIScreen& fallback)
{
    std::vector<UIScreen> screens;
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        const int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i)
        {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) != 0)
                continue;
            UIScreen s;
            s.index = i;
            s.bounds = {0, 0, static_cast<float>(r.w), static_cast<float>(r.h)};
            screens.push_back(s);
        }
    }
    if (screens.empty())
        screens.push_back(fallback);
    return screens;
}
} // namespace Quarn
