/*
 * Maps a bool onto two exact, case-sensitive texts in PlayerPrefs, so a stored "Yes" or "1" reads
 * as the caller's default.
 */
#include "Runtime/Utilities/BoolPreferences.h"

#include "Runtime/Utilities/PlayerPrefs.h"

bool ReadBoolPreference(const std::string& key, bool defaultValue)
{
    const std::string text = PlayerPrefs::GetString(key, std::string());
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

void WriteBoolPreference(const std::string& key, bool value) { PlayerPrefs::SetString(key, value ? "yes" : "no"); }
