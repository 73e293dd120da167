// The scripts' display list: the engine rebuilds it from the shell's available screens after
// start-up and whenever a screen connects or disconnects.
#pragma once

#include <cstdint>
#include <vector>

// Hands the shell's indices of the available screens, in order, to the managed display
// class's rebuild (Display.RecreateDisplayList); the first becomes the main display. Nothing
// happens before the scripts are loaded.
void RecreateScriptDisplayList(const std::vector<intptr_t>& screens);
