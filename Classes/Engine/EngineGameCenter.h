// The bridge between the scripts' GameCenter platform and the shell's GameCenter glue
// (Classes/Quarn/GameCenter.h): the glue the script API's bindings call, and the receivers that
// turn the glue's answers into calls of the scripts' GameCenterPlatform and GcLeaderboard
// methods by name, with their records, record arrays and Texture2D pictures. Installed while
// the player's runtime runs; main thread only.
#pragma once

namespace Quarn
{
void InstallScriptGameCenterBridge();
void RemoveScriptGameCenterBridge();
} // namespace Quarn
