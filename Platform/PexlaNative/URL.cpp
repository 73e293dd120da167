// URLs over libcurl's URL parser. An NSURL keeps its text as given, its resolved absolute
// text and, when made relative to another, that base URL (owned).
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

#include "Platform/Foundation/NetworkLibraries.h"

#include <cstdlib>
#include <cctype>
#include <cstring>
#include <memory>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pexla
{
namespace
{
// Wraps libcurl's URL parser in objects that C callers reach by string ids. An exported call first
// resolves its id to an object, then usually parses the stored absolute text again with a fresh
// libcurl handle, so no parser state is kept between calls. Changing a URL means taking its
// decoded path, editing that as plain text, encoding it again and building a new object; the
// receiver's text stays as it was. The later half works on the files that file URLs name, passing
// keys and values as typed JSON forms and keeping one process-wide set of paths flagged as
// excluded from backup.
struct UrlCloser
{
    void operator()(CURLU* u) const { Curl()->url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlCloser>;

// The first flag lets through schemes that libcurl cannot transfer itself. The second keeps "."
// and ".." segments as written, so parsing alone does not change a path.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS;

// Parses `text`, relative to `base` when given; null when it is no URL.
Url Parse(const std::string& text, const std::string& base)
{
    // Text over 65536 bytes counts as no URL, and so does everything when the libcurl table is
    // absent. Later code may use Curl() without a test once it holds a parsed handle.
    if (text.size() > 65536 || !Curl())
        return nullptr;
    Url u(Curl()->url());
    if (!u)
        return nullptr;
    // The base has to go in first: libcurl resolves a second URL set on the same handle against
    // the first. With base path /x/y, the text "z" gives /x/z. Without a base, the text must be
    // absolute or the next call fails.
    if (!base.empty() && Curl()->url_set(u.get(), CURLUPART_URL, base.c_str(), kParseFlags) != CURLUE_OK)
        return nullptr;
    if (Curl()->url_set(u.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK)
        return nullptr;
    return u;
}

// Reads one component as a string. A component that is absent and a call that fails both come back
// as an empty string, so callers cannot tell the two apart.
std::string Part(CURLU* u, CURLUPart part, unsigned flags = 0)
{
    char* out = nullptr;
    if (Curl()->url_get(u, part, &out, flags) != CURLUE_OK || !out)
        return std::string();
    std::string s = out;
    // libcurl allocated this buffer, so it must go back through libcurl's own free, after the copy
    // above has been made.
    Curl()->free(out);
    return s;
}

// Encodes a decoded path byte by byte, leaving "/" alone so that the segments survive. "%" is
// escaped too, so the input must not be encoded already: "a b" becomes "a%20b", but "a%20b" would
// become "a%2520b".
std::string PercentEncodePath(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values, and the shift and
    // mask below need a value from 0 to 255.
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c))
            out += static_cast<char>(c);
        else
        {
            out += '%';
            // The high four bits give the first digit and the low four the second, so a space,
            // 0x20, becomes "%20".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Shared constructor for all URL objects here. A base id that Find does not know is treated like
// no base, so relative text then fails to parse and the result is null.
Object* NewUrl(const std::string& text, const std::string& baseId, const std::string& className = "NSURL")
{
    std::string baseText;
    Object* base = baseId.empty() ? nullptr : Find(baseId);
    if (base)
        baseText = base->properties["absolute"]["value"].get<std::string>();
    // Parsing comes before NewObject, so rejected text leaves no half-filled object behind.
    Url u = Parse(text, baseText);
    if (!u)
        return nullptr;
    Object& o = NewObject(className);
    // The text is kept exactly as given, while "absolute" holds what libcurl writes back after
    // resolving it. The two can differ even without a base.
    o.properties["relative"] = {{"type", "string"}, {"value", text}};
    o.properties["absolute"] = {{"type", "string"}, {"value", Part(u.get(), CURLUPART_URL)}};
    if (base)
    {
        // The property below holds just the id of the base, which baseURL looks up later; owning
        // the base ties it to this object. The presence of "base" is also how other methods
        // recognise a relative URL.
        Own(o, *base);
        o.properties["base"] = {{"type", base->className}, {"value", base->id}};
    }
    return &o;
}

// Throws when the object has no "absolute" property, which is why UrlText and FilePathOfUrl test
// for it before calling.
std::string Absolute(const Object& o) { return o.properties.at("absolute").at("value").get<std::string>(); }

// Gives the path with percent escapes decoded and one trailing slash removed, so "/a%20b/" becomes
// "/a b". The root stays "/", since the length test spares it. The path-editing methods count on
// this form and add a slash themselves where they need one.
std::string DecodedPath(const Object& o)
{
    Url u = Parse(Absolute(o), "");
    std::string path = u ? Part(u.get(), CURLUPART_PATH, CURLU_URLDECODE) : std::string();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Common entry step of the instance methods: it passes the call to PX_ENTER, then resolves the id
// as an NSURL. Null means the caller must stop and return its own null or zero.
Object* Self(const char* id, const char* selector, const std::string& entry)
{
    if (!PX_ENTER(entry + "(" + Arg(id) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSURL", selector);
}

// Turns an empty part into null by default, so a URL without a query reports no query rather than
// an empty one.
char* Text(const std::string& s, bool nullWhenEmpty = true) { return s.empty() && nullWhenEmpty ? nullptr : CopyText(s); }

// The trace name is built from the selector, so this fits just those selectors whose exported
// function is named PX_NSURL_ plus the selector, with no arguments.
char* UrlPart(const char* id, const char* selector, CURLUPart part, unsigned flags = 0)
{
    Object* o = Self(id, selector, std::string("PX_NSURL_") + selector);
    if (!o)
        return nullptr;
    Url u = Parse(Absolute(*o), "");
    return u ? Text(Part(u.get(), part, flags)) : nullptr;
}

// Builds the result of a method that returns a changed URL. It has no base and is a plain NSURL
// whatever the receiver's class. Text that does not parse gives null, including the empty string
// WithPath returns on failure.
char* Derived(Object&, const std::string& text)
{
    Object* made = NewUrl(text, "");
    return made ? HandOut(*made) : nullptr;
}

// Replaces the path alone, so scheme, host, query and fragment carry over. The path must be
// decoded, because it is encoded here before libcurl gets it.
std::string WithPath(const Object& o, const std::string& path)
{
    Url u = Parse(Absolute(o), "");
    if (!u)
        return std::string();
    Curl()->url_set(u.get(), CURLUPART_PATH, PercentEncodePath(path).c_str(), 0);
    return Part(u.get(), CURLUPART_URL);
}
} // namespace

Object* NewUrlObject(const std::string& text) { return NewUrl(text, ""); }

Object* NewFileUrlObject(const std::string& path, bool isDirectory)
{
    std::string p = path;
    // Tested before back() is called below, which is undefined on an empty string.
    if (p.empty())
        return nullptr;
    if (isDirectory && p.back() != '/')
        p += '/';
    return NewUrl("file://" + PercentEncodePath(p), "");
}

// Gives an empty string for an object that carries no absolute text, instead of throwing as
// Absolute would.
std::string UrlText(const Object& url) { return url.properties.contains("absolute") ? Absolute(url) : std::string(); }

// Writes `path` on success and leaves it alone otherwise. The result is decoded and has no
// trailing slash, ready for file system calls.
bool FilePathOfUrl(const Object& url, std::string& path)
{
    if (!url.properties.contains("absolute"))
        return false;
    Url u = Parse(Absolute(url), "");
    if (!u || Part(u.get(), CURLUPART_SCHEME) != "file")
        return false;
    path = DecodedPath(url);
    return true;
}
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSURL_alloc_initWithString_(const char* className, const char* text)
{
    if (!PX_ENTER("PX_NSURL_alloc_initWithString_(" + Arg(className) + "," + Arg(text) + ")", "PX_NSURL_alloc_initWithString_"))
        return nullptr;
    // The class name must be NSURL or a kind of it, and the new object takes that name, so
    // subclasses keep their own class.
    Object* o = IsKindOf(Arg(className), "NSURL") ? NewUrl(Arg(text), "", Arg(className)) : nullptr;
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initWithString_relativeToURL_(const char* className, const char* text, const char* base)
{
    if (!PX_ENTER("PX_NSURL_alloc_initWithString_relativeToURL_(" + Arg(className) + "," + Arg(text) + "," + Arg(base) + ")",
               "PX_NSURL_alloc_initWithString_relativeToURL_"))
        return nullptr;
    // A null or empty base is allowed and means none. A base that is given must resolve to an
    // NSURL, so a bad id ends the call here rather than being ignored by NewUrl.
    if (base && *base && !Receiver(base, "NSURL", "initWithString:relativeToURL:"))
        return nullptr;
    Object* o = IsKindOf(Arg(className), "NSURL") ? NewUrl(Arg(text), Arg(base), Arg(className)) : nullptr;
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initFileURLWithPath_isDirectory_(const char* className, const char* path, int32_t isDirectory)
{
    if (!PX_ENTER("PX_NSURL_alloc_initFileURLWithPath_isDirectory_(" + Arg(className) + "," + Arg(path) + "," + std::to_string(isDirectory != 0) + ")",
               "PX_NSURL_alloc_initFileURLWithPath_isDirectory_"))
        return nullptr;
    std::string p = Arg(path);
    // The empty test also guards back() in the next step.
    if (p.empty() || !IsKindOf(Arg(className), "NSURL"))
        return nullptr;
    if (isDirectory && p.back() != '/')
        p += '/';
    Object* o = NewUrl("file://" + PercentEncodePath(p), "", Arg(className));
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initWithScheme_host_path_(const char* className, const char* scheme, const char* host, const char* path)
{
    if (!PX_ENTER("PX_NSURL_alloc_initWithScheme_host_path_(" + Arg(className) + "," + Arg(scheme) + "," + Arg(host) + "," + Arg(path) + ")",
               "PX_NSURL_alloc_initWithScheme_host_path_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSURL"))
        return nullptr;
    // Just the path is encoded; scheme and host are joined in as given. The path should bring its
    // own leading slash, because none is put between it and the host.
    Object* o = NewUrl(Arg(scheme) + "://" + Arg(host) + PercentEncodePath(Arg(path)), "", Arg(className));
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_fileURLWithPathComponents_(const char* components)
{
    if (!PX_ENTER("PX_NSURL_fileURLWithPathComponents_(" + Arg(components) + ")", "PX_NSURL_fileURLWithPathComponents_"))
        return nullptr;
    std::string path;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(components));
        if (form["type"] != "Array")
            return nullptr;
        for (const auto& e : form["value"])
        {
            // One component that is not a string rejects the whole list, so no URL is made from a
            // partial path.
            if (!e["value"].is_string())
                return nullptr;
            std::string c = e["value"].get<std::string>();
            // A slash goes in only where one is lacking. "/", "usr", "lib" grows as "/", "/usr",
            // "/usr/lib", without a double slash after the root.
            if (!path.empty() && path.back() != '/')
                path += '/';
            path += c;
        }
    }
    catch (const TypedFormError& e)
    {
        // A malformed form is raised as an exception, whereas a well-formed one that is not an
        // array just gives null.
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    if (path.empty())
        return nullptr;
    Object* o = NewUrl("file://" + PercentEncodePath(path), "");
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_absoluteString(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "absoluteString", "PX_NSURL_absoluteString");
    return o ? CopyText(Absolute(*o)) : nullptr;
}

char* PX_NSURL_relativeString(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "relativeString", "PX_NSURL_relativeString");
    return o ? CopyText(o->properties["relative"]["value"].get<std::string>()) : nullptr;
}

char* PX_NSURL_absoluteURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "absoluteURL", "PX_NSURL_absoluteURL");
    if (!o)
        return nullptr;
    // Without a base the URL is already absolute, so the receiver itself is handed out. Otherwise
    // a new object is made from the resolved text, and its relative text is then the absolute one.
    if (!o->properties.contains("base"))
        return HandOut(*o);
    return Derived(*o, Absolute(*o));
}

char* PX_NSURL_baseURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "baseURL", "PX_NSURL_baseURL");
    if (!o || !o->properties.contains("base"))
        return nullptr;
    // The base is found again by its stored id; if it cannot be found the caller gets null, the
    // same as for a URL made without one.
    Object* base = Find(o->properties["base"]["value"].get<std::string>());
    return base ? HandOut(*base) : nullptr;
}

char* PX_NSURL_scheme(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "scheme", CURLUPART_SCHEME); }
char* PX_NSURL_host(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "host", CURLUPART_HOST); }
// User and password are decoded, so "a%40b" reads as "a@b". Host, query and fragment are asked for
// without decoding, because an escaped "&" or "=" in a query must stay distinct from a real
// separator.
char* PX_NSURL_user(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "user", CURLUPART_USER, CURLU_URLDECODE); }
char* PX_NSURL_password(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "password", CURLUPART_PASSWORD, CURLU_URLDECODE); }
char* PX_NSURL_query(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "query", CURLUPART_QUERY); }
char* PX_NSURL_fragment(uint8_t* idUtf8) { const char* id = pexla::IdText(idUtf8); return UrlPart(id, "fragment", CURLUPART_FRAGMENT); }

double PX_NSURL_port(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "port", "PX_NSURL_port");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    // No default-port flag is passed, so a port counts only when the URL spells it out. A URL
    // without one gives 0, the same value as a failed call.
    std::string port = u ? Part(u.get(), CURLUPART_PORT) : std::string();
    return port.empty() ? 0 : std::atof(port.c_str());
}

char* PX_NSURL_path(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "path", "PX_NSURL_path");
    return o ? CopyText(DecodedPath(*o)) : nullptr;
}

char* PX_NSURL_relativePath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "relativePath", "PX_NSURL_relativePath");
    if (!o)
        return nullptr;
    // Without a base the relative path is simply the whole path. With one it comes from the text
    // as given, not from the resolved URL.
    if (!o->properties.contains("base"))
        return CopyText(DecodedPath(*o));
    std::string rel = o->properties["relative"]["value"].get<std::string>();
    // Cuts off query and fragment before decoding, so an escaped "?" in the path is not mistaken
    // for the start of a query. "a%20b/c?x=1" becomes "a%20b/c" here and "a b/c" below. With
    // neither mark, the whole text is kept.
    rel = rel.substr(0, rel.find_first_of("?#"));
    const CurlLibrary* curl = Curl();
    char* decoded = curl ? curl->unescape(rel.c_str(), static_cast<int>(rel.size())) : nullptr;
    // Falls back to the undecoded text when libcurl is absent or cannot decode it.
    std::string out = decoded ? decoded : rel;
    if (decoded)
        curl->free(decoded);
    return CopyText(out);
}

char* PX_NSURL_resourceSpecifier(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "resourceSpecifier", "PX_NSURL_resourceSpecifier");
    if (!o)
        return nullptr;
    std::string a = Absolute(*o);
    size_t colon = a.find(':');
    return CopyText(colon == std::string::npos ? a : a.substr(colon + 1));
}

char* PX_NSURL_pathComponents(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "pathComponents", "PX_NSURL_pathComponents");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    std::vector<std::string> parts;
    // The root counts as a component of its own: "/a//b" gives "/", "a", "b". The loop below skips
    // the empty pieces that the leading and doubled slashes produce.
    if (!path.empty() && path[0] == '/')
        parts.push_back("/");
    size_t start = 0;
    while (start < path.size())
    {
        size_t slash = path.find('/', start);
        std::string c = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!c.empty())
            parts.push_back(c);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return CopyText(TypedArrayOfStrings(parts));
}

char* PX_NSURL_lastPathComponent(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "lastPathComponent", "PX_NSURL_lastPathComponent");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    // The root needs its own case, since the cut below would leave an empty string.
    if (path == "/")
        return CopyText(path);
    // When there is no slash, rfind returns npos and adding 1 wraps to 0, so the whole path is
    // taken.
    return CopyText(path.substr(path.rfind('/') + 1));
}

char* PX_NSURL_pathExtension(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "pathExtension", "PX_NSURL_pathExtension");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    std::string last = path.substr(path.rfind('/') + 1);
    size_t dot = last.rfind('.');
    // A dot at the start marks a hidden file, not an extension: ".profile" gives an empty string,
    // while "archive.tar.gz" gives "gz".
    return CopyText(dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1));
}

int32_t PX_NSURL_isFileURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "isFileURL", "PX_NSURL_isFileURL");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    return u && Part(u.get(), CURLUPART_SCHEME) == "file";
}

// Compares resolved absolute texts, so a URL made from a base equals one made from the full text.
// The comparison is by characters; an escape written differently makes two URLs unequal.
int32_t PX_NSURL_isEqual_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "isEqual:", "PX_NSURL_isEqual_");
    if (!o)
        return 0;
    try
    {
        // The other object arrives as a typed form whose value is its id. A malformed form, a
        // value that is not a string or an id of another kind of object counts as unequal and
        // raises nothing.
        nlohmann::json form = ReadTypedForm(Arg(other));
        if (!form["value"].is_string())
            return 0;
        Object* b = Find(form["value"].get<std::string>());
        return b && IsKindOf(b->className, "NSURL") && Absolute(*b) == Absolute(*o);
    }
    catch (const TypedFormError&)
    {
        return 0;
    }
}

char* PX_NSURL_standardizedURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "standardizedURL", "PX_NSURL_standardizedURL");
    if (!o)
        return nullptr;
    Url u = Parse(Absolute(*o), "");
    if (!u)
        return nullptr;
    // Setting the URL again without CURLU_PATH_AS_IS removes "." and ".." segments.
    Url clean(Curl()->url());
    if (!clean || Curl()->url_set(clean.get(), CURLUPART_URL, Absolute(*o).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return nullptr;
    // For a path "/a/./b/../c" the cleaned URL has "/a/c". This works on the text alone, so the
    // path need not exist.
    return Derived(*o, Part(clean.get(), CURLUPART_URL));
}

char* PX_NSURL_URLByAppendingPathComponent_(uint8_t* idUtf8, const char* component)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "URLByAppendingPathComponent:", "PX_NSURL_URLByAppendingPathComponent_");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    // DecodedPath drops the trailing slash except at the root, so this gives exactly one
    // separator: "/a" plus "b" is "/a/b", and "/" plus "b" is "/b".
    if (path.empty() || path.back() != '/')
        path += '/';
    return Derived(*o, WithPath(*o, path + Arg(component)));
}

char* PX_NSURL_URLByAppendingPathComponent_isDirectory_(uint8_t* idUtf8, const char* component, int32_t isDirectory)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "URLByAppendingPathComponent:isDirectory:", "PX_NSURL_URLByAppendingPathComponent_isDirectory_");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += Arg(component);
    // A directory keeps a trailing slash in its URL; one already at the end of the component is
    // not doubled.
    if (isDirectory && path.back() != '/')
        path += '/';
    return Derived(*o, WithPath(*o, path));
}

char* PX_NSURL_URLByAppendingPathExtension_(uint8_t* idUtf8, const char* extension)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "URLByAppendingPathExtension:", "PX_NSURL_URLByAppendingPathExtension_");
    // Because DecodedPath drops a trailing slash, a directory URL for "/a/b/" with "txt" becomes
    // "/a/b.txt" and not "/a/b/.txt".
    return o ? Derived(*o, WithPath(*o, DecodedPath(*o) + "." + Arg(extension))) : nullptr;
}

char* PX_NSURL_URLByDeletingLastPathComponent(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "URLByDeletingLastPathComponent", "PX_NSURL_URLByDeletingLastPathComponent");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    // Keeps the slash, so "/a/b" becomes "/a/", marked as a directory. "/a" and "/" both end as
    // "/".
    path = path.substr(0, path.rfind('/') + 1);
    return Derived(*o, WithPath(*o, path.empty() ? "/" : path));
}

char* PX_NSURL_URLByDeletingPathExtension(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "URLByDeletingPathExtension", "PX_NSURL_URLByDeletingPathExtension");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // The dot must lie in the last component and not be its first character. In "/a/b.txt" the
    // slash is at 2 and the dot at 4, above 3, so ".txt" goes. In "/a/.profile" the dot is at 3
    // and stays, as does the one in "/a.d/b".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        path.erase(dot);
    return Derived(*o, WithPath(*o, path));
}

int32_t PX_NSURL_checkResourceIsReachableAndReturnError_(uint8_t* idUtf8, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "checkResourceIsReachableAndReturnError:", "PX_NSURL_checkResourceIsReachableAndReturnError_");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    struct stat st;
    // stat follows symbolic links, so a link whose target is gone counts as unreachable. A URL
    // that is not a file URL ends in the same error below.
    if (u && Part(u.get(), CURLUPART_SCHEME) == "file" && stat(DecodedPath(*o).c_str(), &st) == 0)
        return 1;
    ReportError(error, 260, "NSCocoaErrorDomain", // NSFileReadNoSuchFileError
                "The file \"" + DecodedPath(*o) + "\" couldn't be opened because there is no such file.");
    return 0;
}
} // extern "C"

namespace
{
// This is 719162 days of 86400 seconds. It is added when a file time goes out as a DateTime and
// subtracted when one comes in.
constexpr double kSecondsFrom0001To1970Url = 62135596800.0;
} // namespace

// Bookmarks, resource values and the other forms of file URLs. A bookmark here is the typed
// form of a dictionary with the file's path and the resource values asked for when it was
// made; the platform's bookmarks are opaque, so only this side ever reads them.
namespace
{
// Entries are decoded paths as FilePathOfUrl gives them, and they last as long as the process. Two
// paths that reach one file through a link are separate entries.
std::set<std::string>& ExcludedFromBackup()
{
    static std::set<std::string> paths; // the platform never backs files up here; the flag is remembered
    return paths;
}

// Answers one key, or a null value for a key it does not know, which the caller leaves out. `st`
// describes the target of a link, so whether the path itself is a link has to come in separately
// as `linkStat`.
nlohmann::json ResourceValue(const std::string& path, const std::string& key, const struct stat& st, bool linkStat)
{
    // Joins seconds and nanoseconds into one number and moves it to the year 1 origin: half a
    // second past the start of 1970 becomes 62135596800.5.
    auto date = [](const struct timespec& t) {
        return nlohmann::json({{"type", "DateTime"}, {"value", static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9 + kSecondsFrom0001To1970Url}});
    };
    const std::string name = path.substr(path.rfind('/') + 1);
    if (key == "NSURLNameKey" || key == "NSURLLocalizedNameKey")
        return {{"type", "string"}, {"value", name}};
    if (key == "NSURLIsRegularFileKey")
        return {{"type", "bool"}, {"value", S_ISREG(st.st_mode)}};
    if (key == "NSURLIsDirectoryKey")
        return {{"type", "bool"}, {"value", S_ISDIR(st.st_mode)}};
    if (key == "NSURLIsSymbolicLinkKey")
        return {{"type", "bool"}, {"value", linkStat}};
    // The name is empty for the root path "/", hence the test before its first character is read.
    if (key == "NSURLIsHiddenKey")
        return {{"type", "bool"}, {"value", !name.empty() && name[0] == '.'}};
    if (key == "NSURLFileSizeKey")
        return {{"type", "long"}, {"value", static_cast<int64_t>(st.st_size)}};
    if (key == "NSURLContentModificationDateKey")
        return date(st.st_mtim);
    if (key == "NSURLCreationDateKey")
        return date(st.st_ctim);
    if (key == "NSURLIsExcludedFromBackupKey")
        return {{"type", "bool"}, {"value", ExcludedFromBackup().count(path) != 0}};
    return nlohmann::json();
}

// The values for `keys` of the file a path names; false when it does not exist.
bool ResourceValues(const std::string& path, const nlohmann::json& keys, nlohmann::json& dictionary)
{
    struct stat st, lst;
    // This follows links, so a dangling link counts as a file that does not exist.
    if (stat(path.c_str(), &st) != 0)
        return false;
    // lstat looks at the path itself, which stat cannot do once it has followed a link.
    const bool link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    dictionary = {{"type", "Dictionary"}, {"value", nlohmann::json::array()}};
    // Keys that are not an array, such as the null form Keys makes from no input, leave the
    // dictionary empty, and the call still succeeds.
    if (keys.value("type", "") == "Array")
        for (const auto& k : keys["value"])
            if (k["value"].is_string())
            {
                nlohmann::json v = ResourceValue(path, k["value"].get<std::string>(), st, link);
                // Each entry keeps the key in its typed form, the shape in which a bookmark's keys
                // are later compared.
                if (!v.is_null())
                    dictionary["value"].push_back({{"key", k}, {"value", v}});
            }
    return true;
}

// Reads any typed form, and the setters use it for values too. Null or empty input becomes a typed
// null, so callers always get an object on which they can look up "type". A malformed form raises
// an exception and returns false.
bool Keys(const char* typed, nlohmann::json& keys)
{
    try
    {
        keys = typed && *typed ? ReadTypedForm(typed) : nlohmann::json({{"type", "null"}, {"value", ""}});
        return true;
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Resolves an id passed as an argument rather than as the receiver. The result is non-null only
// for a file URL, and `path` is filled only then.
Object* FileUrl(const char* id, const char* selector, std::string& path)
{
    Object* u = id && *id ? Receiver(id, "NSURL", selector) : nullptr;
    return u && FilePathOfUrl(*u, path) ? u : nullptr;
}

bool SetOneValue(const std::string& path, const std::string& key, const nlohmann::json& value, const char* error)
{
    // This flag touches no file; it just changes the set that ResourceValue reads.
    if (key == "NSURLIsExcludedFromBackupKey" && value.value("type", "") == "bool")
    {
        if (value["value"].get<bool>())
            ExcludedFromBackup().insert(path);
        else
            ExcludedFromBackup().erase(path);
        return true;
    }
    if (key == "NSURLContentModificationDateKey" && value.value("type", "") == "DateTime" && value["value"].is_number())
    {
        const double seconds = value["value"].get<double>() - kSecondsFrom0001To1970Url;
        struct timespec times[2];
        // Tells utimensat to leave the access time as it is; the seconds beside it are then
        // ignored.
        times[0].tv_nsec = UTIME_OMIT;
        times[0].tv_sec = 0;
        // Rounding down rather than towards zero keeps the nanoseconds from going negative for
        // times before 1970, which utimensat would refuse. -1.5 becomes -2 seconds and 500000000
        // nanoseconds.
        times[1].tv_sec = static_cast<time_t>(std::floor(seconds));
        times[1].tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) == 0)
            return true;
    }
    // Reached by a key that cannot be set, by a value of the wrong type and by a failed utimensat
    // call alike.
    ReportError(error, 256, "NSCocoaErrorDomain", "The resource value " + key + " of \"" + path + "\" could not be set."); // NSFileWriteUnknownError
    return false;
}

// Cleans a path as text, without looking at the disk. "/a/./b/../c" collects a, then b, drops b at
// "..", adds c and gives "/a/c". The result starts with "/" and has no trailing slash except for
// the root itself.
std::string Standardized(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size())
    {
        const size_t slash = path.find('/', at);
        const std::string c = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (c == "..")
        {
            // A ".." at the root has nothing to remove and is ignored, so "/../a" becomes "/a".
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!c.empty() && c != ".")
            parts.push_back(c);
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    std::string out;
    for (const std::string& c : parts)
        out += "/" + c;
    return out.empty() ? "/" : out;
}

char* Resolved(const char* id, const char* selector, const std::string& entry, bool symlinks)
{
    Object* o = Self(id, selector, entry);
    if (!o)
        return nullptr;
    std::string path;
    // A URL that names no file is returned as a new URL with the same absolute text, not as an
    // error.
    if (!FilePathOfUrl(*o, path))
        return Derived(*o, Absolute(*o));
    std::string resolved = Standardized(path);
    if (symlinks)
    {
        // Gets the path as given, not the standardized one, because ".." after a link depends on
        // where the link leads. If /l links to /a/b, "/l/../x" means /a/x, while text cleaning
        // alone gives /x. If the path does not exist, realpath fails and the cleaned text stays.
        char* real = realpath(path.c_str(), nullptr);
        if (real)
        {
            resolved = real;
            std::free(real);
        }
    }
    Object* made = NewFileUrlObject(resolved, false);
    return made ? HandOut(*made) : nullptr;
}
} // namespace

extern "C" {
char* PX_NSURL_bookmarkDataWithContentsOfURL_error_(const char* url, const char* error)
{
    if (!PX_ENTER("PX_NSURL_bookmarkDataWithContentsOfURL_error_(" + Arg(url) + "," + Arg(error) + ")", "PX_NSURL_bookmarkDataWithContentsOfURL_error_"))
        return nullptr;
    std::string path, failure;
    std::vector<uint8_t> bytes;
    if (!FileUrl(url, "bookmarkDataWithContentsOfURL:error:", path))
        return nullptr;
    // The bytes are handed over unchecked; whether they form a bookmark shows when
    // resourceValuesForKeys:fromBookmarkData: reads them.
    if (!ReadFileBytes(path, bytes, failure))
    {
        ReportError(error, 260, "NSCocoaErrorDomain", failure);
        return nullptr;
    }
    return HandOut(NewDataObject(std::move(bytes)));
}

char* PX_NSURL_resourceValuesForKeys_fromBookmarkData_(const char* keys, const char* data)
{
    if (!PX_ENTER("PX_NSURL_resourceValuesForKeys_fromBookmarkData_(" + Arg(keys) + "," + Arg(data) + ")", "PX_NSURL_resourceValuesForKeys_fromBookmarkData_"))
        return nullptr;
    nlohmann::json wanted;
    Object* d = data && *data ? Receiver(data, "NSData", "resourceValuesForKeys:fromBookmarkData:") : nullptr;
    if (!d || !Keys(keys, wanted))
        return nullptr;
    nlohmann::json stored;
    try
    {
        stored = ReadTypedForm(std::string(d->bytes.begin(), d->bytes.end()));
        if (stored["type"] != "Dictionary")
            return nullptr;
    }
    catch (const TypedFormError&)
    {
        return nullptr; // no bookmark
    }
    nlohmann::json out = {{"type", "Dictionary"}, {"value", nlohmann::json::array()}};
    // Picks from the bookmark the entries whose typed key equals a wanted one, in the bookmark's
    // order. The file is not consulted, so the values are those stored when the bookmark was made.
    // A key asked for twice appears twice.
    for (const auto& e : stored["value"])
        for (const auto& k : wanted.value("value", nlohmann::json::array()))
            if (e["key"] == k)
                out["value"].push_back(e);
    return CopyText(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int32_t PX_NSURL_writeBookmarkData_toURL_options_error_(const char* data, const char* url, uint32_t options, const char* error)
{
    if (!PX_ENTER("PX_NSURL_writeBookmarkData_toURL_options_error_(" + Arg(data) + "," + Arg(url) + "," + std::to_string(options) + "," + Arg(error) + ")",
               "PX_NSURL_writeBookmarkData_toURL_options_error_"))
        return 0;
    Object* d = data && *data ? Receiver(data, "NSData", "writeBookmarkData:toURL:options:error:") : nullptr;
    std::string path;
    if (!d || !FileUrl(url, "writeBookmarkData:toURL:options:error:", path))
        return 0;
    // The data goes to a temporary name in the same directory and is then renamed, which stays
    // within one file system and replaces the target in one step. A failed write therefore leaves
    // an earlier bookmark file whole. The process id keeps two processes from sharing the
    // temporary name.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(d->bytes.data(), 1, d->bytes.size(), f) == d->bytes.size();
    // fclose stands before `ok` so that the file is closed even after a short write. Its result
    // counts too, since buffered data may reach the disk only here.
    ok = f && std::fclose(f) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        std::remove(tmp.c_str());
        ReportError(error, 512, "NSCocoaErrorDomain", "The bookmark file \"" + path + "\" couldn't be saved.");
    }
    return ok;
}

} // extern "C"

namespace
{
// The resource values `keys` asks of a file URL's file, with its path; false (the caller's
// error filled) when the URL names no file there is.
bool ValuesOfFile(const Object& url, const char* keys, const char* error, std::string& path, nlohmann::json& values)
{
    nlohmann::json wanted;
    if (!Keys(keys, wanted))
        return false;
    if (!FilePathOfUrl(url, path) || !ResourceValues(path, wanted, values))
    {
        // Takes the path from the URL again, because `path` is still unset when the URL is not a
        // file URL.
        ReportError(error, 260, "NSCocoaErrorDomain", "The file \"" + DecodedPath(url) + "\" couldn't be opened because there is no such file.");
        return false;
    }
    return true;
}
} // namespace

extern "C" {
char* PX_NSURL_bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(uint8_t* idUtf8, uint32_t, const char* keys,
                                                                                          const char*, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    // The options and the relative URL change nothing of this side's bookmarks.
    Object* o = Self(id, "bookmarkDataWithOptions:includingResourceValuesForKeys:relativeToURL:error:",
                     "PX_NSURL_bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_");
    std::string path;
    nlohmann::json values;
    if (!o || !ValuesOfFile(*o, keys, error, path, values))
        return nullptr;
    // The path travels as one more entry under its own key, so a bookmark is an ordinary
    // dictionary that resourceValuesForKeys:fromBookmarkData: can search like any other.
    values["value"].push_back({{"key", {{"type", "string"}, {"value", "NSURLBookmarkPathKey"}}}, {"value", {{"type", "string"}, {"value", path}}}});
    // File names may hold bytes that are not valid UTF-8. The replace handler substitutes them,
    // where the default handler would throw.
    const std::string text = values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return HandOut(NewDataObject(std::vector<uint8_t>(text.begin(), text.end())));
}

char* PX_NSURL_filePathURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "filePathURL", "PX_NSURL_filePathURL");
    std::string path;
    // Building from the path alone drops the query, the fragment, a trailing slash and any file
    // reference mark.
    return o && FilePathOfUrl(*o, path) ? HandOut(*NewFileUrlObject(path, false)) : nullptr;
}

char* PX_NSURL_fileReferenceURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "fileReferenceURL", "PX_NSURL_fileReferenceURL");
    std::string path;
    struct stat st;
    if (!o || !FilePathOfUrl(*o, path) || stat(path.c_str(), &st) != 0)
        return nullptr;
    Object* made = NewUrl(Absolute(*o), "");
    if (!made)
        return nullptr;
    // The reference URL keeps the same path text and differs just by this mark. isFileReferenceURL
    // tests that the property is present, not its value.
    made->properties["fileReference"] = {{"type", "bool"}, {"value", true}};
    return HandOut(*made);
}

int32_t PX_NSURL_isFileReferenceURL(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "isFileReferenceURL", "PX_NSURL_isFileReferenceURL");
    return o && o->properties.contains("fileReference");
}

char* PX_NSURL_parameterString(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "parameterString", "PX_NSURL_parameterString");
    if (!o)
        return nullptr;
    Url u = Parse(Absolute(*o), "");
    // The path is read without decoding, so an escaped semicolon, "%3B", does not start the
    // parameters.
    const std::string path = u ? Part(u.get(), CURLUPART_PATH) : std::string();
    const std::string last = path.substr(path.rfind('/') + 1);
    const size_t semicolon = last.find(';');
    // Takes what follows the first semicolon of the last segment: "/a;x=1/b;y=2" gives "y=2". A
    // semicolon with nothing after it gives an empty string, and no semicolon gives null.
    return semicolon == std::string::npos ? nullptr : CopyText(last.substr(semicolon + 1));
}

char* PX_NSURL_resourceValuesForKeys_error_(uint8_t* idUtf8, const char* keys, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "resourceValuesForKeys:error:", "PX_NSURL_resourceValuesForKeys_error_");
    std::string path;
    nlohmann::json values;
    if (!o || !ValuesOfFile(*o, keys, error, path, values))
        return nullptr;
    return CopyText(values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int32_t PX_NSURL_setResourceValue_forKey_error_(uint8_t* idUtf8, const char* value, const char* key, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "setResourceValue:forKey:error:", "PX_NSURL_setResourceValue_forKey_error_");
    std::string path;
    nlohmann::json v;
    // The value is parsed before the file is looked at, so a malformed value raises an exception
    // even when the file does not exist.
    if (!o || !Keys(value, v))
        return 0;
    if (!FilePathOfUrl(*o, path) || access(path.c_str(), F_OK) != 0)
    {
        ReportError(error, 4, "NSCocoaErrorDomain", "The file \"" + DecodedPath(*o) + "\" doesn't exist."); // NSFileNoSuchFileError
        return 0;
    }
    return SetOneValue(path, Arg(key), v, error);
}

int32_t PX_NSURL_setResourceValues_error_(uint8_t* idUtf8, const char* values, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    Object* o = Self(id, "setResourceValues:error:", "PX_NSURL_setResourceValues_error_");
    std::string path;
    nlohmann::json dict;
    if (!o || !Keys(values, dict))
        return 0;
    if (!FilePathOfUrl(*o, path) || access(path.c_str(), F_OK) != 0)
    {
        ReportError(error, 4, "NSCocoaErrorDomain", "The file \"" + DecodedPath(*o) + "\" doesn't exist.");
        return 0;
    }
    if (dict.value("type", "") != "Dictionary")
        return 0;
    // Entries are applied in order and the first failure ends the call. Those set before it stay
    // set, as nothing is rolled back.
    for (const auto& e : dict["value"])
        if (!e["key"]["value"].is_string() || !SetOneValue(path, e["key"]["value"].get<std::string>(), e["value"], error))
            return 0;
    return 1;
}

char* PX_NSURL_URLByResolvingSymlinksInPath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    // The last argument asks for links to be followed on disk. A path that does not exist falls
    // back to the plain text cleaning that URLByStandardizingPath does.
    return Resolved(id, "URLByResolvingSymlinksInPath", "PX_NSURL_URLByResolvingSymlinksInPath", true);
}

char* PX_NSURL_URLByStandardizingPath(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return Resolved(id, "URLByStandardizingPath", "PX_NSURL_URLByStandardizingPath", false);
}
} // extern "C"
