// Bundles: folders with resources, localized in "<language>.lproj" subfolders. The main bundle
// is the application's folder (the shell's bundle path) with the player settings' information;
// other bundles are any folder, without code of their own.
#include "Platform/PexlaNative/Icu.h"
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace pexla
{
namespace
{
// Id of the main bundle object, empty until MainBundle first runs. Keeping the id rather than a
// pointer lets MainBundle look the object up again on each call and build a new one if the old one
// is gone.
std::string g_MainBundle;

// The shell's bundle path wins when that callback is set. Otherwise the folder comes from the
// running executable, so "/opt/game/player" gives "/opt/game".
std::string MainPath()
{
    if (uikit::Shell().bundlePath)
        return uikit::Shell().bundlePath();
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. If the
    // call fails, exe is "/", its last slash is at position 0 and the function returns an empty
    // string.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("/");
    return exe.substr(0, exe.rfind('/'));
}

// Gives the one main bundle object. It is built on the first call and again whenever the stored id
// no longer resolves, so callers should fetch it here each time rather than keep the reference.
Object& MainBundle()
{
    DefineStandInClasses();
    if (g_MainBundle.empty() || !Find(g_MainBundle))
    {
        // The extra Retain is the hold that g_MainBundle has on the object, apart from any
        // reference handed out to a caller.
        Object& o = NewObject("NSBundle");
        Retain(o);
        o.properties["bundlePath"] = {{"type", "string"}, {"value", MainPath()}};
        o.properties["main"] = {{"type", "bool"}, {"value", true}};
        g_MainBundle = o.id;
    }
    return *Find(g_MainBundle);
}

// The presence of "main" is the mark, not its value: a bundle with "main" set to false would still
// count as the main one. Leave the property out on every other bundle.
bool IsMain(const Object& b) { return b.properties.contains("main"); }
// Throws when "bundlePath" is missing, so each place that creates an NSBundle has to set that
// property before the object is used or handed out.
std::string PathOf(const Object& b) { return b.properties.at("bundlePath").at("value").get<std::string>(); }

// stat follows symbolic links, so a link to a folder counts as a folder. A missing path, an empty
// path or a failing stat gives false, which lets callers pass the empty result of a search without
// testing it first.
bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Names of the folder's entries, hidden ones included, without "." and "..". A folder that can't
// be opened gives an empty list, so callers may pass folders that don't exist.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order. Sorting makes the result repeatable, which matters because
    // Preferred falls back to the first localization and FindAll returns entries in this order.
    std::sort(names.begin(), names.end());
    return names;
}

// Any bundle but the main one gets an empty map, as does the main one when the shell has no
// bundleInfo callback. Key lookups then simply miss, and the accessors built on this answer null
// without a case of their own.
std::map<std::string, std::string> Info(const Object& b)
{
    if (IsMain(b) && uikit::Shell().bundleInfo)
        return uikit::Shell().bundleInfo();
    return {};
}

// Puts exactly one slash between the parts when a lacks one: "/app" and "img" give "/app/img", and
// so do "/app/" and "img". An empty b returns a unchanged, which is how an empty subfolder comes
// to mean the bundle's own folder; an empty a returns b.
std::string Join(const std::string& a, const std::string& b)
{
    if (b.empty())
        return a;
    return a.empty() || a.back() == '/' ? a + b : a + "/" + b;
}

// Names of the ".lproj" folders directly in the bundle's folder, in sorted order. "en.lproj" has 8
// characters, so the first 2 are kept and the result is "en". The test for more than 6 characters
// drops an entry named just ".lproj", and plain files with that ending are skipped.
std::vector<std::string> Localizations(const Object& b)
{
    std::vector<std::string> out;
    for (const std::string& e : Entries(PathOf(b)))
        if (e.size() > 6 && e.compare(e.size() - 6, 6, ".lproj") == 0 && IsDirectory(Join(PathOf(b), e)))
            out.push_back(e.substr(0, e.size() - 6));
    return out;
}

// The part before the first "-" or "_": "en-GB" gives "en" and "pt_BR" gives "pt". Without a
// separator find_first_of returns npos and the whole id is kept.
std::string Language(const std::string& id) { return id.substr(0, id.find_first_of("-_")); }

// The user's languages, most wanted first: the environment's locale, its language, English.
std::vector<std::string> UserPreferences()
{
    // A locale of "de_DE" gives "de_DE", "de", "en"; one of "en_US" gives "en_US", "en", as
    // English is not added twice.
    const std::string locale = EnvironmentLocale();
    std::vector<std::string> prefs{locale, Language(locale)};
    if (Language(locale) != "en")
        prefs.push_back("en");
    return prefs;
}

// Foundation's choice: the first preference that one of the localizations serves (exactly, or
// by its language), else the first localization.
std::vector<std::string> Preferred(const std::vector<std::string>& available, const std::vector<std::string>& preferences)
{
    // The order of preferences outranks exactness, because both passes run for one preference
    // before the next is tried. With "en" and "fr-CA" available and the preferences "fr", "en",
    // the answer is "fr-CA", although "en" would match exactly. Ids are compared as plain text, so
    // "en_US" and "en-US" meet only in the second pass, through their shared language "en".
    for (const std::string& p : preferences)
    {
        for (const std::string& a : available)
            if (a == p)
                return {a};
        for (const std::string& a : available)
            if (Language(a) == Language(p))
                return {a};
    }
    // The result holds at most one entry, and is empty only when nothing is available.
    return available.empty() ? std::vector<std::string>() : std::vector<std::string>{available[0]};
}

// Reads a typed array of texts. Null, empty text and the typed null all count as an empty list
// with ok true. A form of another type goes to Throw as an invalid argument and sets ok to false,
// so callers must check ok before they use the list.
std::vector<std::string> StringsOf(const char* typed, bool& ok)
{
    std::vector<std::string> out;
    ok = true;
    if (!typed || !*typed)
        return out;
    try
    {
        nlohmann::json form = ReadTypedForm(typed);
        if (form["type"] == "null")
            return out;
        if (form["type"] != "Array")
            throw TypedFormError("localizations are an array of texts");
        // Elements that aren't strings are skipped without an error, so the result can be shorter
        // than the array passed in.
        for (const auto& e : form["value"])
            if (e["value"].is_string())
                out.push_back(e["value"].get<std::string>());
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        ok = false;
    }
    return out;
}

// The folders searched for resources: the subfolder itself, then its localized folders for
// the localization asked for, else the preferred one and the development one.
std::vector<std::string> SearchFolders(const Object& b, const std::string& subpath, const char* localization)
{
    // With the path "/app", the subfolder "img" and "de" preferred, the folders are "/app/img",
    // "/app/img/de.lproj" and "/app/img/en.lproj". They are not checked for existence here: Find
    // tests each full path, and Entries returns nothing for a missing folder.
    const std::string base = Join(PathOf(b), subpath);
    std::vector<std::string> folders;
    std::vector<std::string> locs;
    if (localization && *localization)
        locs = {localization};
    else
    {
        // The available localizations are read from the bundle's top folder, even when a subfolder
        // is searched. The development localization is the fixed "en", whatever
        // CFBundleDevelopmentRegion says.
        locs = Preferred(Localizations(b), UserPreferences());
        locs.push_back("en");
    }
    // The unlocalized folder goes first, so in Find a plain file wins over a localized one of the
    // same name. When a localization is asked for, this folder is left out, and a resource that
    // exists only there is not found.
    if (!(localization && *localization))
        folders.push_back(base);
    for (const std::string& l : locs)
    {
        const std::string f = Join(base, l + ".lproj");
        // When the preferred localization is already "en", the same folder would come up twice,
        // and FindAll would then list each of its files twice.
        if (std::find(folders.begin(), folders.end(), f) == folders.end())
            folders.push_back(f);
    }
    return folders;
}

// Accepts the extension with or without its dot: "logo" with "png" or ".png" gives "logo.png".
// With no extension the name is used as it stands, so it may carry its own, as in "logo.png".
std::string FileName(const char* name, const char* extension)
{
    std::string n = Arg(name), e = Arg(extension);
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    return e.empty() ? n : n + "." + e;
}

// Path of the first match in the order of SearchFolders, or an empty string. A match may be a
// folder as well as a file. This overload searches for resources and is separate from the Find
// that looks up an object by id.
std::string Find(const Object& b, const char* name, const char* extension, const char* subpath, const char* localization)
{
    // Without this test, an empty name with no extension would make Join return the search folder
    // itself, and the folder would be reported as the resource.
    if (Arg(name).empty())
        return std::string();
    for (const std::string& folder : SearchFolders(b, Arg(subpath), localization))
    {
        const std::string path = Join(folder, FileName(name, extension));
        if (Exists(path))
            return path;
    }
    return std::string();
}

// Lists matches from every search folder, grouped by folder and sorted within each. Unlike Find it
// doesn't stop at the first hit, so a file present both unlocalized and in "de.lproj" appears
// twice, under two paths.
std::vector<std::string> FindAll(const Object& b, const char* extension, const char* subpath, const char* localization)
{
    std::string e = Arg(extension);
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    std::vector<std::string> out;
    // An entry must be longer than the dot plus the extension: for "png", "a.png" has 5 characters
    // against 4 and matches from position 1, while a file named ".png" is left out. The comparison
    // is case-sensitive. Folders are skipped when no extension is given, but included when one
    // matches, so "Extra.bundle" is found by "bundle".
    for (const std::string& folder : SearchFolders(b, Arg(subpath), localization))
        for (const std::string& entry : Entries(folder))
            if (e.empty() || (entry.size() > e.size() + 1 && entry.compare(entry.size() - e.size() - 1, e.size() + 1, "." + e) == 0))
                if (!IsDirectory(Join(folder, entry)) || !e.empty())
                    out.push_back(Join(folder, entry));
    return out;
}

// Common start of the instance methods: it passes the call's text through PX_ENTER, then resolves
// the id to an NSBundle receiver. A null result means the caller must stop and answer null or 0.
// hasArgs tells a call with empty arguments, written "(id,)", from one that takes none, written
// "(id)".
Object* Bundle(const char* id, const char* selector, const std::string& entry, const std::string& args = std::string(), bool hasArgs = false)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + (hasArgs ? "," + args : std::string()) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSBundle", selector);
}

// An empty path gives null, so callers can pass the result of Find or ExecutablePath straight in.
char* Url(const std::string& path, bool directory)
{
    if (path.empty())
        return nullptr;
    Object* u = NewFileUrlObject(path, directory);
    return u ? HandOut(*u) : nullptr;
}

// No paths give an empty typed array, not null. Each path is tested on disk, so the URL of a
// folder is marked as one.
char* UrlArray(const std::vector<std::string>& paths)
{
    std::vector<Object*> urls;
    for (const std::string& p : paths)
        urls.push_back(NewFileUrlObject(p, IsDirectory(p)));
    return CopyText(TypedArrayOfObjects(urls));
}

// Makes a new bundle object for a file URL that points to an existing folder, else returns null.
// The caller owns the new object and must either Release it after use or hand it out.
Object* BundleAtUrl(const char* url, const char* selector)
{
    Object* u = url && *url ? Receiver(url, "NSURL", selector) : nullptr;
    std::string path;
    // The order of the tests matters: FilePathOfUrl fills path, and IsDirectory may read it only
    // after that has succeeded.
    if (!u || !FilePathOfUrl(*u, path) || !IsDirectory(path))
        return nullptr;
    Object& b = NewObject("NSBundle");
    b.properties["bundlePath"] = {{"type", "string"}, {"value", path}};
    return &b;
}

// Empty for any bundle but the main one, and for a main bundle without CFBundleExecutable. Text
// and Url both turn that into null. The file itself is not checked for existence.
std::string ExecutablePath(const Object& b)
{
    if (!IsMain(b))
        return std::string();
    auto info = Info(b);
    auto it = info.find("CFBundleExecutable");
    return it == info.end() ? std::string() : Join(PathOf(b), it->second);
}

// Turns the empty string that the search helpers use for "not found" into null.
char* Text(const std::string& s) { return s.empty() ? nullptr : CopyText(s); }

// Serves the getters for fixed subfolders. The entry name is built from the selector, so the
// selector passed must equal the end of the exported function's name; that works here because
// these selectors contain no colon. The folder is not tested: the PlugIns path is returned even
// when there is no such folder.
char* BundlePart(const char* id, const char* selector, const std::string& folder, bool url)
{
    Object* o = Bundle(id, selector, std::string("PX_NSBundle_") + selector);
    if (!o)
        return nullptr;
    const std::string path = Join(PathOf(*o), folder);
    return url ? Url(path, true) : CopyText(path);
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSBundle_mainBundle()
{
    if (!PX_ENTER("PX_NSBundle_mainBundle()", "PX_NSBundle_mainBundle"))
        return nullptr;
    return HandOut(MainBundle());
}

char* PX_NSBundle_allBundles()
{
    if (!PX_ENTER("PX_NSBundle_allBundles()", "PX_NSBundle_allBundles"))
        return nullptr;
    // Only the main bundle has code; no other bundle can be loaded here.
    return CopyText(TypedArrayOfObjects({&MainBundle()}));
}

char* PX_NSBundle_allFrameworks()
{
    if (!PX_ENTER("PX_NSBundle_allFrameworks()", "PX_NSBundle_allFrameworks"))
        return nullptr;
    return CopyText(TypedArrayOfObjects({})); // the application links no framework bundles here
}

char* PX_NSBundle_bundleWithIdentifier_(const char* identifier)
{
    if (!PX_ENTER("PX_NSBundle_bundleWithIdentifier_(" + Arg(identifier) + ")", "PX_NSBundle_bundleWithIdentifier_"))
        return nullptr;
    Object& main = MainBundle();
    auto info = Info(main);
    auto it = info.find("CFBundleIdentifier");
    // The main bundle is the one candidate, and an empty identifier matches nothing, even if the
    // stored one is empty too.
    return it != info.end() && !Arg(identifier).empty() && it->second == Arg(identifier) ? HandOut(main) : nullptr;
}

char* PX_NSBundle_preferredLocalizationsFromArray_(const char* localizations)
{
    if (!PX_ENTER("PX_NSBundle_preferredLocalizationsFromArray_(" + Arg(localizations) + ")", "PX_NSBundle_preferredLocalizationsFromArray_"))
        return nullptr;
    bool ok;
    std::vector<std::string> available = StringsOf(localizations, ok);
    // ok is false once StringsOf has called Throw, and the answer is then null. A valid but empty
    // list gives an empty array instead.
    return ok ? CopyText(TypedArrayOfStrings(Preferred(available, UserPreferences()))) : nullptr;
}

char* PX_NSBundle_preferredLocalizationsFromArray_forPreferences_(const char* localizations, const char* preferences)
{
    if (!PX_ENTER("PX_NSBundle_preferredLocalizationsFromArray_forPreferences_(" + Arg(localizations) + "," + Arg(preferences) + ")",
               "PX_NSBundle_preferredLocalizationsFromArray_forPreferences_"))
        return nullptr;
    bool ok1, ok2;
    // Two flags are needed because StringsOf sets its flag to true at the start: with a shared
    // one, valid preferences would hide a malformed list of localizations.
    std::vector<std::string> available = StringsOf(localizations, ok1), prefs = StringsOf(preferences, ok2);
    if (!ok1 || !ok2)
        return nullptr;
    // Null or empty preferences mean the user's own languages, which makes the call equal to the
    // variant without preferences.
    return CopyText(TypedArrayOfStrings(Preferred(available, prefs.empty() ? UserPreferences() : prefs)));
}

char* PX_NSBundle_URLForResource_withExtension_subdirectory_inBundleWithURL_(const char* name, const char* extension, const char* subpath,
                                                                           const char* bundleUrl)
{
    if (!PX_ENTER("PX_NSBundle_URLForResource_withExtension_subdirectory_inBundleWithURL_(" + Arg(name) + "," + Arg(extension) + "," +
                   Arg(subpath) + "," + Arg(bundleUrl) + ")",
               "PX_NSBundle_URLForResource_withExtension_subdirectory_inBundleWithURL_"))
        return nullptr;
    Object* b = BundleAtUrl(bundleUrl, "URLForResource:withExtension:subdirectory:inBundleWithURL:");
    if (!b)
        return nullptr;
    // The bundle exists just for this search. The path is a copy of its own, so it stays valid
    // after Release, but the search has to come before it.
    const std::string path = Find(*b, name, extension, subpath, nullptr);
    Release(b->id);
    return Url(path, IsDirectory(path));
}

char* PX_NSBundle_URLsForResourcesWithExtension_subdirectory_inBundleWithURL_(const char* extension, const char* subpath, const char* bundleUrl)
{
    if (!PX_ENTER("PX_NSBundle_URLsForResourcesWithExtension_subdirectory_inBundleWithURL_(" + Arg(extension) + "," + Arg(subpath) + "," +
                   Arg(bundleUrl) + ")",
               "PX_NSBundle_URLsForResourcesWithExtension_subdirectory_inBundleWithURL_"))
        return nullptr;
    Object* b = BundleAtUrl(bundleUrl, "URLsForResourcesWithExtension:subdirectory:inBundleWithURL:");
    if (!b)
        return nullptr;
    // As above, the paths are collected before the temporary bundle is released, and the URLs are
    // then made from those copies.
    std::vector<std::string> paths = FindAll(*b, extension, subpath, nullptr);
    Release(b->id);
    return UrlArray(paths);
}

char* PX_NSBundle_alloc_initWithPath_(const char* className, const char* path)
{
    if (!PX_ENTER("PX_NSBundle_alloc_initWithPath_(" + Arg(className) + "," + Arg(path) + ")", "PX_NSBundle_alloc_initWithPath_"))
        return nullptr;
    // Subclasses of NSBundle are accepted, and the new object keeps the class asked for. A path
    // that isn't an existing folder gives null, so a bundle made here starts out with a usable
    // folder.
    if (!IsKindOf(Arg(className), "NSBundle") || !IsDirectory(Arg(path)))
        return nullptr;
    Object& b = NewObject(Arg(className));
    b.properties["bundlePath"] = {{"type", "string"}, {"value", Arg(path)}};
    return HandOut(b);
}

char* PX_NSBundle_alloc_initWithURL_(const char* className, const char* url)
{
    if (!PX_ENTER("PX_NSBundle_alloc_initWithURL_(" + Arg(className) + "," + Arg(url) + ")", "PX_NSBundle_alloc_initWithURL_"))
        return nullptr;
    Object* b = IsKindOf(Arg(className), "NSBundle") ? BundleAtUrl(url, "initWithURL:") : nullptr;
    // The object from BundleAtUrl passes to the caller here, so it is not released as in the two
    // lookups by bundle URL.
    return b ? HandOut(*b) : nullptr;
}

// In this group of getters, those with "Path" return text and those with "URL" return a new URL
// object marked as a folder.
char* PX_NSBundle_builtInPlugInsPath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "builtInPlugInsPath", "PlugIns", false); }
char* PX_NSBundle_builtInPlugInsURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "builtInPlugInsURL", "PlugIns", true); }
char* PX_NSBundle_bundlePath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "bundlePath", "", false); }
char* PX_NSBundle_bundleURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "bundleURL", "", true); }
char* PX_NSBundle_privateFrameworksPath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "privateFrameworksPath", "Frameworks", false); }
char* PX_NSBundle_privateFrameworksURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "privateFrameworksURL", "Frameworks", true); }
// The empty folder name makes the resource path equal to the bundle path: resources lie directly
// in the bundle's folder.
char* PX_NSBundle_resourcePath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "resourcePath", "", false); }
char* PX_NSBundle_resourceURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "resourceURL", "", true); }
char* PX_NSBundle_sharedFrameworksPath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "sharedFrameworksPath", "SharedFrameworks", false); }
char* PX_NSBundle_sharedFrameworksURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "sharedFrameworksURL", "SharedFrameworks", true); }
char* PX_NSBundle_sharedSupportPath(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "sharedSupportPath", "SharedSupport", false); }
char* PX_NSBundle_sharedSupportURL(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return BundlePart(id, "sharedSupportURL", "SharedSupport", true); }

char* PX_NSBundle_bundleIdentifier(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "bundleIdentifier", "PX_NSBundle_bundleIdentifier");
    if (!o)
        return nullptr;
    // Info is empty for bundles other than the main one, so they have no identifier and the answer
    // is null.
    auto info = Info(*o);
    auto it = info.find("CFBundleIdentifier");
    return it == info.end() ? nullptr : CopyText(it->second);
}

char* PX_NSBundle_developmentLocalization(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "developmentLocalization", "PX_NSBundle_developmentLocalization");
    if (!o)
        return nullptr;
    // This reports the region from the information as it is. The resource search doesn't use it
    // and falls back to "en".
    auto info = Info(*o);
    auto it = info.find("CFBundleDevelopmentRegion");
    return it == info.end() ? nullptr : CopyText(it->second);
}

char* PX_NSBundle_executableArchitectures(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "executableArchitectures", "PX_NSBundle_executableArchitectures");
    if (!o)
        return nullptr;
    // Stays empty for a bundle other than the main one, so the caller gets an empty array rather
    // than null.
    nlohmann::json values = nlohmann::json::array();
    if (IsMain(*o))
    {
        struct utsname u;
        // The two 64-bit numbers are the 32-bit ones, 7 and 12, with 0x01000000 added. Names that
        // start with "arm", such as "armv7l", give 12. Any other name gives 7, and so does the
        // empty text left by a failing uname.
        const std::string machine = uname(&u) == 0 ? u.machine : "";
        // The platform's CPU type numbers.
        const int type = machine == "x86_64" ? 0x01000007 : machine == "aarch64" ? 0x0100000c : machine.find("arm") == 0 ? 12 : 7;
        values.push_back({{"type", "int"}, {"value", type}});
    }
    return CopyText(nlohmann::json({{"type", "Array"}, {"value", values}}).dump());
}

char* PX_NSBundle_executablePath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "executablePath", "PX_NSBundle_executablePath");
    // Null covers both a receiver that didn't resolve and a bundle without an executable.
    return o ? Text(ExecutablePath(*o)) : nullptr;
}

char* PX_NSBundle_executableURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "executableURL", "PX_NSBundle_executableURL");
    return o ? Url(ExecutablePath(*o), false) : nullptr;
}

char* PX_NSBundle_infoDictionary(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "infoDictionary", "PX_NSBundle_infoDictionary");
    if (!o)
        return nullptr;
    // Entries follow the map's order, sorted by key. A bundle without information gives an empty
    // dictionary, not null.
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [k, v] : Info(*o))
        entries.push_back({{"key", {{"type", "string"}, {"value", k}}}, {"value", {{"type", "string"}, {"value", v}}}});
    // The replace handler matters because dump throws on invalid UTF-8 by default. Here, bad bytes
    // in a value turn into replacement characters and the rest of the dictionary still gets
    // through.
    return CopyText(nlohmann::json({{"type", "Dictionary"}, {"value", entries}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Two kinds of null are kept apart: a receiver that didn't resolve gives a null pointer, while a
// valid bundle gives the typed form of nil.
char* PX_NSBundle_localizedInfoDictionary(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // No localized information tables: the platform then answers nil.
    return Bundle(id, "localizedInfoDictionary", "PX_NSBundle_localizedInfoDictionary") ? CopyText(TypedNull()) : nullptr;
}

int32_t PX_NSBundle_isLoaded(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "isLoaded", "PX_NSBundle_isLoaded");
    // As with "main", the presence of "loaded" decides, not its value.
    return o && (IsMain(*o) || o->properties.contains("loaded"));
}

namespace
{
// Only the main bundle has code here; loading any other fails as a bundle without an
// executable does.
bool LoadBundle(Object& b, const char* error)
{
    // Changes no state: the main bundle's code is already running, so there is nothing to load.
    // That is why the preflight check can share this function with the real load calls.
    if (IsMain(b))
        return true;
    ReportError(error, 4, "NSCocoaErrorDomain", // NSFileNoSuchFileError
                "The bundle \"" + PathOf(b) + "\" couldn't be loaded because its executable couldn't be located.");
    return false;
}
} // namespace

int32_t PX_NSBundle_load(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "load", "PX_NSBundle_load");
    // The selector has no error argument, so null is passed as the place for the error; the result
    // alone tells of the failure.
    return o && LoadBundle(*o, nullptr);
}

int32_t PX_NSBundle_loadAndReturnError_(uint8_t* idUtf8, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "loadAndReturnError:", "PX_NSBundle_loadAndReturnError_", Arg(error), true);
    return o && LoadBundle(*o, error);
}

int32_t PX_NSBundle_preflightAndReturnError_(uint8_t* idUtf8, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "preflightAndReturnError:", "PX_NSBundle_preflightAndReturnError_", Arg(error), true);
    // Gives the same answer as loadAndReturnError:, so a successful preflight means that a load
    // succeeds as well.
    return o && LoadBundle(*o, error);
}

int32_t PX_NSBundle_unload(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // The main bundle's code cannot be unloaded; no other bundle has code.
    Object* o = Bundle(id, "unload", "PX_NSBundle_unload");
    // Gives 0 for an unresolved receiver and for the main bundle, and 1 for any other bundle.
    return o && !IsMain(*o);
}

char* PX_NSBundle_loadNibNamed_owner_options_(uint8_t* idUtf8, const char* name, const char* owner, const char* options)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "loadNibNamed:owner:options:", "PX_NSBundle_loadNibNamed_owner_options_",
                       Arg(name) + "," + Arg(owner) + "," + Arg(options), true);
    // Ends in an exception for any valid receiver, without looking for a file. If Bundle returned
    // null, no second exception is added here.
    if (o)
        Throw("NSInternalInconsistencyException: Could not load NIB in bundle: '" + PathOf(*o) + "' with name '" + Arg(name) + "'");
    return nullptr;
}

char* PX_NSBundle_localizations(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "localizations", "PX_NSBundle_localizations");
    // An empty array means that the bundle has no ".lproj" folders; null means that the receiver
    // didn't resolve.
    return o ? CopyText(TypedArrayOfStrings(Localizations(*o))) : nullptr;
}

char* PX_NSBundle_preferredLocalizations(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "preferredLocalizations", "PX_NSBundle_preferredLocalizations");
    // Same choice as the class method for an array, but the available localizations come from the
    // bundle's folder. The result has at most one entry.
    return o ? CopyText(TypedArrayOfStrings(Preferred(Localizations(*o), UserPreferences()))) : nullptr;
}

// The value, if not empty, wins over the key: the key "ok" with the value "Okay" gives "Okay", and
// with an empty value it gives "ok". The table affects just the call's text.
char* PX_NSBundle_localizedStringForKey_value_table_(uint8_t* idUtf8, const char* key, const char* value, const char* table)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "localizedStringForKey:value:table:", "PX_NSBundle_localizedStringForKey_value_table_",
                       Arg(key) + "," + Arg(value) + "," + Arg(table), true);
    if (!o)
        return nullptr;
    // The bundles carry no string tables: the platform's answer for a missing key.
    return CopyText(!Arg(value).empty() ? Arg(value) : Arg(key));
}

char* PX_NSBundle_objectForInfoDictionaryKey_(uint8_t* idUtf8, const char* key)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "objectForInfoDictionaryKey:", "PX_NSBundle_objectForInfoDictionaryKey_", Arg(key), true);
    if (!o)
        return nullptr;
    auto info = Info(*o);
    auto it = info.find(Arg(key));
    // A missing key gives the typed nil, and a found one a typed string. The null pointer is kept
    // for a receiver that didn't resolve.
    return CopyText(it == info.end() ? TypedNull() : TypedString(it->second));
}

char* PX_NSBundle_pathForAuxiliaryExecutable_(uint8_t* idUtf8, const char* name)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathForAuxiliaryExecutable:", "PX_NSBundle_pathForAuxiliaryExecutable_", Arg(name), true);
    // An unresolved receiver or an empty name leaves the path empty, and Exists is false for that,
    // so one test below covers all failures. Without the name test, Join would return the bundle's
    // folder, which exists. Localized folders are not searched.
    const std::string path = o && !Arg(name).empty() ? Join(PathOf(*o), Arg(name)) : std::string();
    return Exists(path) ? CopyText(path) : nullptr;
}

char* PX_NSBundle_URLForAuxiliaryExecutable_(uint8_t* idUtf8, const char* name)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLForAuxiliaryExecutable:", "PX_NSBundle_URLForAuxiliaryExecutable_", Arg(name), true);
    const std::string path = o && !Arg(name).empty() ? Join(PathOf(*o), Arg(name)) : std::string();
    // The URL is marked as a file without testing whether the path is a folder.
    return Exists(path) ? Url(path, false) : nullptr;
}

char* PX_NSBundle_pathForResource_ofType_(uint8_t* idUtf8, const char* name, const char* type)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathForResource:ofType:", "PX_NSBundle_pathForResource_ofType_", Arg(name) + "," + Arg(type), true);
    // The null subfolder and localization mean the bundle's own folder first, then its localized
    // folders.
    return o ? Text(Find(*o, name, type, nullptr, nullptr)) : nullptr;
}

char* PX_NSBundle_pathForResource_ofType_inDirectory_(uint8_t* idUtf8, const char* name, const char* type, const char* directory)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathForResource:ofType:inDirectory:", "PX_NSBundle_pathForResource_ofType_inDirectory_",
                       Arg(name) + "," + Arg(type) + "," + Arg(directory), true);
    return o ? Text(Find(*o, name, type, directory, nullptr)) : nullptr;
}

char* PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_(uint8_t* idUtf8, const char* name, const char* type, const char* directory,
                                                                     const char* localization)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathForResource:ofType:inDirectory:forLocalization:", "PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_",
                       Arg(name) + "," + Arg(type) + "," + Arg(directory) + "," + Arg(localization), true);
    // A localization that isn't empty limits the search to that one ".lproj" folder, with no
    // fallback to the unlocalized folder or "en". A null or empty one makes this the same as the
    // variant without it.
    return o ? Text(Find(*o, name, type, directory, localization)) : nullptr;
}

char* PX_NSBundle_pathsForResourcesOfType_inDirectory_(uint8_t* idUtf8, const char* type, const char* directory)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathsForResourcesOfType:inDirectory:", "PX_NSBundle_pathsForResourcesOfType_inDirectory_",
                       Arg(type) + "," + Arg(directory), true);
    // No match gives an empty array. The type may be empty, and then all entries that aren't
    // folders are listed.
    return o ? CopyText(TypedArrayOfStrings(FindAll(*o, type, directory, nullptr))) : nullptr;
}

char* PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_(uint8_t* idUtf8, const char* type, const char* directory,
                                                                      const char* localization)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "pathsForResourcesOfType:inDirectory:forLocalization:", "PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_",
                       Arg(type) + "," + Arg(directory) + "," + Arg(localization), true);
    // With a localization given, just that ".lproj" folder is listed, so a file has to lie inside
    // it to appear.
    return o ? CopyText(TypedArrayOfStrings(FindAll(*o, type, directory, localization))) : nullptr;
}

char* PX_NSBundle_URLForResource_withExtension_(uint8_t* idUtf8, const char* name, const char* extension)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLForResource:withExtension:", "PX_NSBundle_URLForResource_withExtension_", Arg(name) + "," + Arg(extension), true);
    // An unresolved receiver is treated like a resource that wasn't found: the path stays empty,
    // IsDirectory gives false for it and Url returns null.
    const std::string path = o ? Find(*o, name, extension, nullptr, nullptr) : std::string();
    return Url(path, IsDirectory(path));
}

char* PX_NSBundle_URLForResource_withExtension_subdirectory_(uint8_t* idUtf8, const char* name, const char* extension, const char* subpath)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLForResource:withExtension:subdirectory:", "PX_NSBundle_URLForResource_withExtension_subdirectory_",
                       Arg(name) + "," + Arg(extension) + "," + Arg(subpath), true);
    const std::string path = o ? Find(*o, name, extension, subpath, nullptr) : std::string();
    // The folder test marks the URL correctly when the resource is itself a folder, such as
    // "Extra.bundle".
    return Url(path, IsDirectory(path));
}

char* PX_NSBundle_URLForResource_withExtension_subdirectory_localization_(uint8_t* idUtf8, const char* name, const char* extension,
                                                                        const char* subpath, const char* localization)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLForResource:withExtension:subdirectory:localization:",
                       "PX_NSBundle_URLForResource_withExtension_subdirectory_localization_",
                       Arg(name) + "," + Arg(extension) + "," + Arg(subpath) + "," + Arg(localization), true);
    // Follows the rule of SearchFolders: with a localization given, the unlocalized copy of the
    // resource is not considered.
    const std::string path = o ? Find(*o, name, extension, subpath, localization) : std::string();
    return Url(path, IsDirectory(path));
}

char* PX_NSBundle_URLsForResourcesWithExtension_subdirectory_(uint8_t* idUtf8, const char* extension, const char* subpath)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLsForResourcesWithExtension:subdirectory:", "PX_NSBundle_URLsForResourcesWithExtension_subdirectory_",
                       Arg(extension) + "," + Arg(subpath), true);
    // The URLs keep the order of FindAll: the unlocalized folder first, then the preferred
    // localization, then "en".
    return o ? UrlArray(FindAll(*o, extension, subpath, nullptr)) : nullptr;
}

char* PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_(uint8_t* idUtf8, const char* extension, const char* subpath,
                                                                         const char* localization)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Bundle(id, "URLsForResourcesWithExtension:subdirectory:localization:",
                       "PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_",
                       Arg(extension) + "," + Arg(subpath) + "," + Arg(localization), true);
    // UrlArray runs even when nothing matched, so a valid bundle gets an empty array and an
    // unresolved one gets null.
    return o ? UrlArray(FindAll(*o, extension, subpath, localization)) : nullptr;
}
} // extern "C"
