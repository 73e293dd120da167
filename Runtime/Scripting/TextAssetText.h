// The text a text asset stores when its text is set (TextAsset::SetScriptText): text that
// scripts can read as a managed string (well-formed UTF-8) is kept; other text is kept only
// when asked to keep it as is, and otherwise loses every byte above 126. Text assets loaded
// from files do not pass through here, so their bytes arrive unchanged.
// TextAsset::SetScriptText calls this.
#pragma once

#include <string>

std::string TextAssetTextToStore(const std::string& text, bool keepAsIs);
