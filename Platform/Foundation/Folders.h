// The application's folders, which the device answered through its bundle and its
// search-path directories. On Linux:
//   bundle     the folder of the executable (read from /proc/self/exe);
//   data       "<bundle>/Data", or the folder given with the player's `--data DIR`
//              (SetDataFolderOverride);
//   Documents  "$XDG_DATA_HOME/Quarn", by default "$HOME/.local/share/Quarn";
//   Caches     "$XDG_CACHE_HOME/Quarn", by default "$HOME/.cache/Quarn";
//   Library    "<Caches>/Library": data the engine keeps for itself and may rebuild (the
//              asset-bundle disk cache), so it belongs with the caches.
// XDG variables holding a relative path are ignored, as the XDG rules ask. A folder that
// cannot be determined is answered as an empty text. Nothing here creates folders.
#pragma once

#include <string>

// The folder that holds the executable; read once and kept.
const std::string& GetBundlePath();

// The `--data` override of the data folder; empty when none was given. The shell sets it
// from the command line before the engine starts.
void SetDataFolderOverride(const std::string& folder);
const std::string& GetDataFolderOverride();

// The user's Documents and Caches folders (their XDG stand-ins); read on every call.
std::string GetDocumentsFolderPath();
std::string GetCachesFolderPath();
std::string GetLibraryFolderPath();
