// The binding layer's native side in the player: what the shell tells its UIKit (screen,
// orientation, device texts and identifier, the URL opener).
#pragma once

namespace Quarn
{
void InstallBindingShellHooks();
} // namespace Quarn
