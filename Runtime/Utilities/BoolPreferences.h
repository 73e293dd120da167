// Yes/no preferences kept as the texts "yes" and "no" in the preferences store.
#pragma once

#include <string>

// "yes" gives true, "no" false; anything else (also a missing key) gives the default.
bool ReadBoolPreference(const std::string& key, bool defaultValue);
void WriteBoolPreference(const std::string& key, bool value);
