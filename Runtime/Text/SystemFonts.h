// The operating system's font files and the built-in table of the device's font files (family,
// style name and flags by base name, so that they need not be opened to be known). On Linux
// the one system font folder is Debian's DejaVu folder, which tests may replace; the table
// keeps the device's rows, and files it does not name are opened with FreeType for their names.
#pragma once

#include <string>
#include <vector>

struct SystemFontInfo
{
    const char* family;
    const char* styleName;
    int styleFlags; // FreeType's: 1 italic, 2 bold
    int faceFlags;  // FreeType's; bit 0 scalable
};

// The files with extension ttf, ttc, otf or dfont (any case) of the system font folders, in
// folder order and by path within a folder.
void GetOSFontFiles(std::vector<std::string>& out);
bool LookupSystemFontInfo(const std::string& baseName, SystemFontInfo& out);
// The names tried when no face of a font's own names has a character; the last is "DejaVu Sans".
const std::vector<std::string>& GetOSFallbackFontNames();

void InitializeSystemFontTables();
void CleanupSystemFontTables();
// Replaces the system font folders (an empty list restores Debian's DejaVu folder).
void SetSystemFontFoldersForTests(const std::vector<std::string>& folders);
