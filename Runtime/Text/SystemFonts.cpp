/*
 * Lists the font files found in a set of folders, and answers from built-in data which family and
 * style a file's base name stands for and which names to fall back on. All state sits in one
 * Tables object behind GetTables. The folder list is chosen afresh on each listing, while the name
 * table and the fallback names are filled at first use and again after a cleanup. Listing reads
 * directory entries only and lookups read memory only, so no font file is opened here.
 */
#include "Runtime/Text/SystemFonts.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <map>

namespace
{
// Used whenever no override is set, which is also what an empty override list means.
const char* const kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";

// The strings are literals, so the rows can be constexpr and the pointers handed out through
// SystemFontInfo stay valid for the whole run.
struct SystemFontRow
{
    // The lookup key, compared exactly. The family would not do as a key: "Papyrus" and
    // "_PO_Papyrus" share one family, and "Arial" has four rows.
    const char* baseName;
    const char* family;
    const char* styleName;
    // Go by this and not by styleName, since the two can differ: "GeezaProBold" is styled "Bold"
    // with flags 0, and "PhoneKeyCaps" is "Regular" with flags 2.
    int styleFlags;
    // Odd in every row, so the scalable bit is set for the whole table.
    int faceFlags;
};

// The device's font files. The families of rows the device's documents do not give are taken
// from the file names.
constexpr SystemFontRow kSystemFontRows[] = {
    {"AppleColorEmoji", "Apple Color Emoji", "Regular", 0, 57},
    {"AppleGothic", "AppleGothic", "Regular", 0, 25},
    {"Arial", "Arial", "Regular", 0, 89},
    {"ArialBold", "Arial", "Bold", 2, 89},
    {"ArialBoldItalic", "Arial", "Bold Italic", 3, 89},
    {"ArialHB", "Arial Hebrew", "Regular", 0, 89},
    {"ArialHBBold", "Arial Hebrew", "Bold", 2, 89},
    {"ArialItalic", "Arial", "Italic", 1, 89},
    {"ArialRoundedMTBold", "Arial Rounded MT Bold", "Regular", 0, 89},
    {"BanglaSangamMN", "Bangla Sangam MN", "Regular", 0, 25},
    {"CourierNew", "Courier New", "Regular", 0, 89},
    {"CourierNewBold", "Courier New", "Bold", 2, 89},
    {"CourierNewBoldItalic", "Courier New", "Bold Italic", 3, 89},
    {"CourierNewItalic", "Courier New", "Italic", 1, 89},
    {"DB_LCD_Temp-Black", "DB LCD Temp", "Black", 0, 25},
    {"DevanagariSangamMN", "Devanagari Sangam MN", "Regular", 0, 25},
    {"Fallback", ".PhoneFallback", "Regular", 0, 25},
    {"GeezaPro", "Geeza Pro", "Regular", 0, 25},
    {"GeezaProBold", "Geeza Pro", "Bold", 0, 25},
    {"Georgia", "Georgia", "Regular", 0, 89},
    {"GeorgiaBold", "Georgia", "Bold", 2, 89},
    {"GeorgiaBoldItalic", "Georgia", "Bold Italic", 3, 89},
    {"GeorgiaItalic", "Georgia", "Italic", 1, 89},
    {"GujaratiSangamMN", "Gujarati Sangam MN", "Regular", 0, 25},
    {"GurmukhiMN", "Gurmukhi MN", "Regular", 0, 25},
    {"HKGPW3UI", "HKGPW3UI", "Regular", 0, 25},
    {"HiraginoKakuGothicProNW3", "Hiragino Kaku Gothic ProN", "W3", 0, 57},
    {"HiraginoKakuGothicProNW6", "Hiragino Kaku Gothic ProN", "W6", 2, 57},
    {"Kailasa", "Kailasa", "Regular", 0, 25},
    {"KannadaSangamMN", "Kannada Sangam MN", "Regular", 0, 25},
    {"LastResort", ".LastResort", "Regular", 0, 25},
    {"LockClock", ".LockClock", "Regular", 0, 25},
    {"MalayalamSangamMN", "Malayalam Sangam MN", "Regular", 0, 25},
    {"OriyaSangamMN", "Oriya Sangam MN", "Regular", 0, 25},
    {"PhoneKeyCaps", ".PhoneKeyCaps", "Regular", 2, 89},
    {"PhoneKeyCapsTwo", ".PhoneKeyCapsTwo", "Regular", 0, 25},
    {"PhonepadTwo", ".PhonepadTwo", "Regular", 0, 25},
    {"STHeiti-Light", "Heiti TC", "Light", 0, 27},
    {"STHeiti-Medium", "Heiti TC", "Medium", 2, 25},
    {"SinhalaSangamMN", "Sinhala Sangam MN", "Regular", 0, 25},
    {"TamilSangamMN", "Tamil Sangam MN", "Regular", 0, 25},
    {"TeluguSangamMN", "Telugu Sangam MN", "Regular", 0, 25},
    {"Thonburi", "Thonburi", "Regular", 0, 25},
    {"ThonburiBold", "Thonburi", "Bold", 2, 25},
    {"TimesNewRoman", "Times New Roman", "Regular", 0, 89},
    {"TimesNewRomanBold", "Times New Roman", "Bold", 2, 89},
    {"TimesNewRomanBoldItalic", "Times New Roman", "Bold Italic", 3, 89},
    {"TimesNewRomanItalic", "Times New Roman", "Italic", 1, 89},
    {"TrebuchetMS", "Trebuchet MS", "Regular", 0, 89},
    {"TrebuchetMSBold", "Trebuchet MS", "Bold", 2, 89},
    {"TrebuchetMSBoldItalic", "Trebuchet MS", "Bold Italic", 3, 89},
    {"TrebuchetMSItalic", "Trebuchet MS", "Italic", 1, 89},
    {"Verdana", "Verdana", "Regular", 0, 89},
    {"VerdanaBold", "Verdana", "Bold", 2, 89},
    {"VerdanaBoldItalic", "Verdana", "Bold Italic", 3, 89},
    {"VerdanaItalic", "Verdana", "Italic", 1, 89},
    {"Zapfino", "Zapfino", "Regular", 1, 25},
    {"_H_AmericanTypewriter", "American Typewriter", "Regular", 0, 25},
    {"_H_Baskerville", "Baskerville", "Regular", 0, 25},
    {"_H_ChalkboardSE", "Chalkboard SE", "Regular", 0, 25},
    {"_H_Cochin", "Cochin", "Regular", 0, 25},
    {"_H_Courier", "Courier", "Regular", 0, 25},
    {"_H_Futura", "Futura", "Medium", 0, 25},
    {"_H_Helvetica", "Helvetica", "Regular", 0, 25},
    {"_H_HelveticaNeue", "Helvetica Neue", "Regular", 0, 25},
    {"_H_HelveticaNeueExtras", "Helvetica Neue", "Light", 0, 25},
    {"_H_MarkerFeltThin", "Marker Felt", "Thin", 0, 25},
    {"_H_MarkerFeltWide", "Marker Felt", "Wide", 2, 25},
    {"_H_Noteworthy", "Noteworthy", "Light", 0, 25},
    {"_H_Palatino", "Palatino", "Regular", 0, 25},
    {"_H_SnellRoundhand", "Snell Roundhand", "Regular", 0, 25},
    {"_H__PO_Bodoni-Ornaments", "Bodoni Ornaments", "Regular", 0, 25},
    {"_H__PO_Bodoni72-Book-SmallCaps", "Bodoni 72 Smallcaps", "Book", 0, 25},
    {"_H__PO_Bodoni72-OldStyle", "Bodoni 72 Oldstyle", "Book", 0, 25},
    {"_H__PO_Bodoni72", "Bodoni 72", "Book", 0, 25},
    {"_H__PO_BradleyHand-Bold", "Bradley Hand", "Bold", 2, 25},
    {"_H__PO_Didot", "Didot", "Regular", 0, 25},
    {"_H__PO_GillSans", "Gill Sans", "Regular", 0, 25},
    {"_H__PO_HoeflerText", "Hoefler Text", "Regular", 0, 25},
    {"_H__PO_Optima", "Optima", "Regular", 0, 25},
    {"_H__PO_PartyLET", "Party LET", "Plain", 0, 25},
    {"_H__PO_ZapfDingbats", "Zapf Dingbats", "Regular", 0, 25},
    {"_PO_AcademyEngraved", "Academy Engraved LET", "Plain", 0, 25},
    {"_PO_Chalkduster", "Chalkduster", "Regular", 0, 25},
    {"_PO_Copperplate", "Copperplate", "Regular", 0, 25},
    {"_PO_HiraginoMinchoProNW3", "Hiragino Mincho ProN", "W3", 0, 57},
    {"_PO_HiraginoMinchoProNW6", "Hiragino Mincho ProN", "W6", 2, 57},
    {"_PO_Papyrus", "Papyrus", "Regular", 0, 25},
    {"AcademyEngraved", "Academy Engraved LET", "Plain", 0, 25},
    {"Chalkduster", "Chalkduster", "Regular", 0, 25},
    {"Copperplate", "Copperplate", "Regular", 0, 25},
    {"EuphemiaCAS", "Euphemia UCAS", "Regular", 0, 25},
    {"HiraginoMinchoProNW3", "Hiragino Mincho ProN", "W3", 0, 57},
    {"HiraginoMinchoProNW6", "Hiragino Mincho ProN", "W6", 2, 57},
    {"Papyrus", "Papyrus", "Regular", 0, 25},
    {"STFangsongCore", "STFangsong", "Regular", 0, 25},
    {"STKaitiCore", "STKaiti", "Regular", 0, 25},
    {"STSongCore", "STSong", "Regular", 0, 25},
    {"_H_Bodoni-Ornaments", "Bodoni Ornaments", "Regular", 0, 25},
    {"_H_Bodoni72-Book-SmallCaps", "Bodoni 72 Smallcaps", "Book", 0, 25},
    {"_H_Bodoni72-OldStyle", "Bodoni 72 Oldstyle", "Book", 0, 25},
    {"_H_Bodoni72", "Bodoni 72", "Book", 0, 25},
    {"_H_BradleyHand-Bold", "Bradley Hand", "Bold", 2, 25},
    {"_H_Didot", "Didot", "Regular", 0, 25},
    {"_H_GillSans", "Gill Sans", "Regular", 0, 25},
    {"_H_HoeflerText", "Hoefler Text", "Regular", 0, 25},
    {"_H_Marion", "Marion", "Regular", 0, 25},
    {"_H_Optima", "Optima", "Regular", 0, 25},
    {"_H_PartyLET", "Party LET", "Plain", 0, 25},
    {"_H_ZapfDingbats", "Zapf Dingbats", "Regular", 0, 25},
    {"AppleColorEmoji@2x", "Apple Color Emoji", "Regular", 0, 57},
    {"AppleSDGothicNeoBold", "Apple SD Gothic Neo", "Bold", 2, 25},
    {"AppleSDGothicNeoMedium", "Apple SD Gothic Neo", "Medium", 0, 25},
    {"Symbol", "Symbol", "Regular", 0, 25},
    {"_H_Avenir", "Avenir", "Book", 0, 25},
    {"_H_AvenirNext", "Avenir Next", "Bold", 2, 89},
    {"_H_AvenirNextCondensed", "Avenir Next Condensed", "Bold", 2, 25},
};

struct Tables
{
    // The folders of the latest listing, or the default one after InitializeSystemFontTables.
    std::vector<std::string> folders;
    // Kept apart from folders so that neither initialising nor cleaning up the tables drops an
    // override; only SetSystemFontFoldersForTests changes it.
    std::vector<std::string> overrideFolders;
    // Keyed by baseName. Empty means not filled yet, which works as a marker because the row array
    // is not empty.
    std::map<std::string, SystemFontInfo> table;
    std::vector<std::string> fallbackNames;
};

// Built on the first call, so it can be used whatever order static objects of other files are
// initialised in.
Tables& GetTables()
{
    static Tables tables;
    return tables;
}

// Works on its own copy and changes only A to Z, whatever the locale: "TTF" becomes "ttf", and the
// bytes of a multi-byte UTF-8 character stay as they are.
std::string LowerCased(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

// Only stores the list. It takes effect at the next GetOSFontFiles call; lists already returned do
// not change.
void SetSystemFontFoldersForTests(const std::vector<std::string>& folders) { GetTables().overrideFolders = folders; }

// Replaces whatever out held. If no folder can be opened or none holds a matching name, out ends
// up empty.
void GetOSFontFiles(std::vector<std::string>& out)
{
    out.clear();
    Tables& tables = GetTables();
    // Decided on every call, so this overwrites the value InitializeSystemFontTables put there,
    // and setting or clearing an override needs no restart of the tables.
    tables.folders = tables.overrideFolders.empty() ? std::vector<std::string>{kDefaultFontFolder} : tables.overrideFolders;
    for (const std::string& folder : tables.folders)
    {
        DIR* dir = opendir(folder.c_str());
        // A folder that is missing or unreadable adds nothing and the next one is tried. The
        // fuzzer and tests rely on this when they name a folder that does not exist to keep system
        // fonts out.
        if (!dir)
            continue;
        // Collected per folder, so that sorting cannot mix files of different folders and the
        // folder order holds in out.
        std::vector<std::string> found;
        while (dirent* entry = readdir(dir))
        {
            // Copied because the entry's storage may be reused by the next readdir call.
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // The last dot counts: "a.b.ttf" has extension "ttf". A name ending in a dot gives an
            // empty extension, since substr accepts a start equal to the length, and is then
            // turned down below.
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos)
                continue;
            const std::string extension = LowerCased(name.substr(dot + 1));
            // Judged by name alone. The content is not read, so a listed file may still fail to
            // open as a font.
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                found.push_back(folder + "/" + name);
        }
        closedir(dir);
        // readdir promises no order, so sorting makes the result repeatable. The comparison is
        // bytewise, which puts capitals first: "ArialBold.TTF", "a.ttc", "b.otf".
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
}

// Case matters: "ArialHBBold" is found and "arialbold" is not. On a miss out is left untouched, so
// callers must check the result before they use it.
bool LookupSystemFontInfo(const std::string& baseName, SystemFontInfo& out)
{
    Tables& tables = GetTables();
    // Fills the map on the first lookup and on the first one after a cleanup. Were two rows to
    // share a base name, the later one would win.
    if (tables.table.empty())
        for (const SystemFontRow& row : kSystemFontRows)
            tables.table[row.baseName] = SystemFontInfo{row.family, row.styleName, row.styleFlags, row.faceFlags};
    auto it = tables.table.find(baseName);
    if (it == tables.table.end())
        return false;
    // Copies pointers to literals, so the result outlives CleanupSystemFontTables.
    out = it->second;
    return true;
}

// Returns a reference to the shared list, not a copy, and CleanupSystemFontTables empties that
// list. Copy it if the names must last beyond a cleanup.
const std::vector<std::string>& GetOSFallbackFontNames()
{
    Tables& tables = GetTables();
    // Order is priority. "DejaVu Sans" must stay last, as a test checks; it is the family that the
    // default folder can serve when a font's own names are not on the system.
    if (tables.fallbackNames.empty())
        tables.fallbackNames = {"Arial",     "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",      "MS Gothic",
                                "Hiragino Kaku Gothic ProN", "Heiti TC", "AppleGothic", ".LastResort", "LastResort", "DejaVu Sans"};
    return tables.fallbackNames;
}

// Sets the folder only; the name table and the fallback names wait for their first use.
void InitializeSystemFontTables()
{
    Tables& tables = GetTables();
    tables.folders = {kDefaultFontFolder};
}

// The override list is left alone, so a folder chosen by a test still applies after a restart. The
// other accessors refill what they need, so they can be called again afterwards.
void CleanupSystemFontTables()
{
    Tables& tables = GetTables();
    tables.folders.clear();
    tables.table.clear();
    tables.fallbackNames.clear();
}
