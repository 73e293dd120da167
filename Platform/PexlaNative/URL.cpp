// URLs over libcurl's URL parser. An NSURL keeps its text as given, its resolved absolute
// text and, when made relative to another, that base URL (owned).
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cctype>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace pexla
{
namespace
{
struct UrlCloser
{
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlCloser>;

constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS;

// Parses `text`, relative to `base` when given; null when it is no URL.
Url Parse(const std::string& text, const std::string& base)
{
    if (text.size() > 65536)
        return nullptr;
    Url u(curl_url());
    if (!u)
        return nullptr;
    if (!base.empty() && curl_url_set(u.get(), CURLUPART_URL, base.c_str(), kParseFlags) != CURLUE_OK)
        return nullptr;
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK)
        return nullptr;
    return u;
}

std::string Part(CURLU* u, CURLUPart part, unsigned flags = 0)
{
    char* out = nullptr;
    if (curl_url_get(u, part, &out, flags) != CURLUE_OK || !out)
        return std::string();
    std::string s = out;
    curl_free(out);
    return s;
}

std::string PercentEncodePath(const std::string& path)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c))
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

Object* NewUrl(const std::string& text, const std::string& baseId, const std::string& className = "NSURL")
{
    std::string baseText;
    Object* base = baseId.empty() ? nullptr : Find(baseId);
    if (base)
        baseText = base->properties["absolute"]["value"].get<std::string>();
    Url u = Parse(text, baseText);
    if (!u)
        return nullptr;
    Object& o = NewObject(className);
    o.properties["relative"] = {{"type", "string"}, {"value", text}};
    o.properties["absolute"] = {{"type", "string"}, {"value", Part(u.get(), CURLUPART_URL)}};
    if (base)
    {
        Own(o, *base);
        o.properties["base"] = {{"type", base->className}, {"value", base->id}};
    }
    return &o;
}

std::string Absolute(const Object& o) { return o.properties.at("absolute").at("value").get<std::string>(); }

std::string DecodedPath(const Object& o)
{
    Url u = Parse(Absolute(o), "");
    std::string path = u ? Part(u.get(), CURLUPART_PATH, CURLU_URLDECODE) : std::string();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

Object* Self(const char* id, const char* selector, const std::string& entry)
{
    if (!Enter(entry + "(" + Arg(id) + ")", entry.c_str()))
        return nullptr;
    return Receiver(id, "NSURL", selector);
}

char* Text(const std::string& s, bool nullWhenEmpty = true) { return s.empty() && nullWhenEmpty ? nullptr : CopyText(s); }

char* UrlPart(const char* id, const char* selector, CURLUPart part, unsigned flags = 0)
{
    Object* o = Self(id, selector, std::string("PX_NSURL_") + selector);
    if (!o)
        return nullptr;
    Url u = Parse(Absolute(*o), "");
    return u ? Text(Part(u.get(), part, flags)) : nullptr;
}

char* Derived(Object&, const std::string& text)
{
    Object* made = NewUrl(text, "");
    return made ? HandOut(*made) : nullptr;
}

std::string WithPath(const Object& o, const std::string& path)
{
    Url u = Parse(Absolute(o), "");
    if (!u)
        return std::string();
    curl_url_set(u.get(), CURLUPART_PATH, PercentEncodePath(path).c_str(), 0);
    return Part(u.get(), CURLUPART_URL);
}
} // namespace

Object* NewUrlObject(const std::string& text) { return NewUrl(text, ""); }

Object* NewFileUrlObject(const std::string& path, bool isDirectory)
{
    std::string p = path;
    if (p.empty())
        return nullptr;
    if (isDirectory && p.back() != '/')
        p += '/';
    return NewUrl("file://" + PercentEncodePath(p), "");
}

std::string UrlText(const Object& url) { return url.properties.contains("absolute") ? Absolute(url) : std::string(); }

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
    if (!Enter("PX_NSURL_alloc_initWithString_(" + Arg(className) + "," + Arg(text) + ")", "PX_NSURL_alloc_initWithString_"))
        return nullptr;
    Object* o = IsKindOf(Arg(className), "NSURL") ? NewUrl(Arg(text), "", Arg(className)) : nullptr;
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initWithString_relativeToURL_(const char* className, const char* text, const char* base)
{
    if (!Enter("PX_NSURL_alloc_initWithString_relativeToURL_(" + Arg(className) + "," + Arg(text) + "," + Arg(base) + ")",
               "PX_NSURL_alloc_initWithString_relativeToURL_"))
        return nullptr;
    if (base && *base && !Receiver(base, "NSURL", "initWithString:relativeToURL:"))
        return nullptr;
    Object* o = IsKindOf(Arg(className), "NSURL") ? NewUrl(Arg(text), Arg(base), Arg(className)) : nullptr;
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initFileURLWithPath_isDirectory_(const char* className, const char* path, int32_t isDirectory)
{
    if (!Enter("PX_NSURL_alloc_initFileURLWithPath_isDirectory_(" + Arg(className) + "," + Arg(path) + "," + std::to_string(isDirectory != 0) + ")",
               "PX_NSURL_alloc_initFileURLWithPath_isDirectory_"))
        return nullptr;
    std::string p = Arg(path);
    if (p.empty() || !IsKindOf(Arg(className), "NSURL"))
        return nullptr;
    if (isDirectory && p.back() != '/')
        p += '/';
    Object* o = NewUrl("file://" + PercentEncodePath(p), "", Arg(className));
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_alloc_initWithScheme_host_path_(const char* className, const char* scheme, const char* host, const char* path)
{
    if (!Enter("PX_NSURL_alloc_initWithScheme_host_path_(" + Arg(className) + "," + Arg(scheme) + "," + Arg(host) + "," + Arg(path) + ")",
               "PX_NSURL_alloc_initWithScheme_host_path_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSURL"))
        return nullptr;
    Object* o = NewUrl(Arg(scheme) + "://" + Arg(host) + PercentEncodePath(Arg(path)), "", Arg(className));
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_fileURLWithPathComponents_(const char* components)
{
    if (!Enter("PX_NSURL_fileURLWithPathComponents_(" + Arg(components) + ")", "PX_NSURL_fileURLWithPathComponents_"))
        return nullptr;
    std::string path;
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(components));
        if (form["type"] != "Array")
            return nullptr;
        for (const auto& e : form["value"])
        {
            if (!e["value"].is_string())
                return nullptr;
            std::string c = e["value"].get<std::string>();
            if (!path.empty() && path.back() != '/')
                path += '/';
            path += c;
        }
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    if (path.empty())
        return nullptr;
    Object* o = NewUrl("file://" + PercentEncodePath(path), "");
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURL_absoluteString(const char* id)
{
    Object* o = Self(id, "absoluteString", "PX_NSURL_absoluteString");
    return o ? CopyText(Absolute(*o)) : nullptr;
}

char* PX_NSURL_relativeString(const char* id)
{
    Object* o = Self(id, "relativeString", "PX_NSURL_relativeString");
    return o ? CopyText(o->properties["relative"]["value"].get<std::string>()) : nullptr;
}

char* PX_NSURL_absoluteURL(const char* id)
{
    Object* o = Self(id, "absoluteURL", "PX_NSURL_absoluteURL");
    if (!o)
        return nullptr;
    if (!o->properties.contains("base"))
        return HandOut(*o);
    return Derived(*o, Absolute(*o));
}

char* PX_NSURL_baseURL(const char* id)
{
    Object* o = Self(id, "baseURL", "PX_NSURL_baseURL");
    if (!o || !o->properties.contains("base"))
        return nullptr;
    Object* base = Find(o->properties["base"]["value"].get<std::string>());
    return base ? HandOut(*base) : nullptr;
}

char* PX_NSURL_scheme(const char* id) { return UrlPart(id, "scheme", CURLUPART_SCHEME); }
char* PX_NSURL_host(const char* id) { return UrlPart(id, "host", CURLUPART_HOST); }
char* PX_NSURL_user(const char* id) { return UrlPart(id, "user", CURLUPART_USER, CURLU_URLDECODE); }
char* PX_NSURL_password(const char* id) { return UrlPart(id, "password", CURLUPART_PASSWORD, CURLU_URLDECODE); }
char* PX_NSURL_query(const char* id) { return UrlPart(id, "query", CURLUPART_QUERY); }
char* PX_NSURL_fragment(const char* id) { return UrlPart(id, "fragment", CURLUPART_FRAGMENT); }

double PX_NSURL_port(const char* id)
{
    Object* o = Self(id, "port", "PX_NSURL_port");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    std::string port = u ? Part(u.get(), CURLUPART_PORT) : std::string();
    return port.empty() ? 0 : std::atof(port.c_str());
}

char* PX_NSURL_path(const char* id)
{
    Object* o = Self(id, "path", "PX_NSURL_path");
    return o ? CopyText(DecodedPath(*o)) : nullptr;
}

char* PX_NSURL_relativePath(const char* id)
{
    Object* o = Self(id, "relativePath", "PX_NSURL_relativePath");
    if (!o)
        return nullptr;
    if (!o->properties.contains("base"))
        return CopyText(DecodedPath(*o));
    std::string rel = o->properties["relative"]["value"].get<std::string>();
    rel = rel.substr(0, rel.find_first_of("?#"));
    char* decoded = curl_unescape(rel.c_str(), static_cast<int>(rel.size()));
    std::string out = decoded ? decoded : rel;
    curl_free(decoded);
    return CopyText(out);
}

char* PX_NSURL_resourceSpecifier(const char* id)
{
    Object* o = Self(id, "resourceSpecifier", "PX_NSURL_resourceSpecifier");
    if (!o)
        return nullptr;
    std::string a = Absolute(*o);
    size_t colon = a.find(':');
    return CopyText(colon == std::string::npos ? a : a.substr(colon + 1));
}

char* PX_NSURL_pathComponents(const char* id)
{
    Object* o = Self(id, "pathComponents", "PX_NSURL_pathComponents");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    std::vector<std::string> parts;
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

char* PX_NSURL_lastPathComponent(const char* id)
{
    Object* o = Self(id, "lastPathComponent", "PX_NSURL_lastPathComponent");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    if (path == "/")
        return CopyText(path);
    return CopyText(path.substr(path.rfind('/') + 1));
}

char* PX_NSURL_pathExtension(const char* id)
{
    Object* o = Self(id, "pathExtension", "PX_NSURL_pathExtension");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    std::string last = path.substr(path.rfind('/') + 1);
    size_t dot = last.rfind('.');
    return CopyText(dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1));
}

int32_t PX_NSURL_isFileURL(const char* id)
{
    Object* o = Self(id, "isFileURL", "PX_NSURL_isFileURL");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    return u && Part(u.get(), CURLUPART_SCHEME) == "file";
}

int32_t PX_NSURL_isEqual_(const char* id, const char* other)
{
    Object* o = Self(id, "isEqual:", "PX_NSURL_isEqual_");
    if (!o)
        return 0;
    try
    {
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

char* PX_NSURL_standardizedURL(const char* id)
{
    Object* o = Self(id, "standardizedURL", "PX_NSURL_standardizedURL");
    if (!o)
        return nullptr;
    Url u = Parse(Absolute(*o), "");
    // Setting the URL again without CURLU_PATH_AS_IS removes "." and ".." segments.
    Url clean(curl_url());
    if (!u || !clean || curl_url_set(clean.get(), CURLUPART_URL, Absolute(*o).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return nullptr;
    return Derived(*o, Part(clean.get(), CURLUPART_URL));
}

char* PX_NSURL_URLByAppendingPathComponent_(const char* id, const char* component)
{
    Object* o = Self(id, "URLByAppendingPathComponent:", "PX_NSURL_URLByAppendingPathComponent_");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    if (path.empty() || path.back() != '/')
        path += '/';
    return Derived(*o, WithPath(*o, path + Arg(component)));
}

char* PX_NSURL_URLByAppendingPathComponent_isDirectory_(const char* id, const char* component, int32_t isDirectory)
{
    Object* o = Self(id, "URLByAppendingPathComponent:isDirectory:", "PX_NSURL_URLByAppendingPathComponent_isDirectory_");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += Arg(component);
    if (isDirectory && path.back() != '/')
        path += '/';
    return Derived(*o, WithPath(*o, path));
}

char* PX_NSURL_URLByAppendingPathExtension_(const char* id, const char* extension)
{
    Object* o = Self(id, "URLByAppendingPathExtension:", "PX_NSURL_URLByAppendingPathExtension_");
    return o ? Derived(*o, WithPath(*o, DecodedPath(*o) + "." + Arg(extension))) : nullptr;
}

char* PX_NSURL_URLByDeletingLastPathComponent(const char* id)
{
    Object* o = Self(id, "URLByDeletingLastPathComponent", "PX_NSURL_URLByDeletingLastPathComponent");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    path = path.substr(0, path.rfind('/') + 1);
    return Derived(*o, WithPath(*o, path.empty() ? "/" : path));
}

char* PX_NSURL_URLByDeletingPathExtension(const char* id)
{
    Object* o = Self(id, "URLByDeletingPathExtension", "PX_NSURL_URLByDeletingPathExtension");
    if (!o)
        return nullptr;
    std::string path = DecodedPath(*o);
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        path.erase(dot);
    return Derived(*o, WithPath(*o, path));
}

int32_t PX_NSURL_checkResourceIsReachableAndReturnError_(const char* id, const char* error)
{
    Object* o = Self(id, "checkResourceIsReachableAndReturnError:", "PX_NSURL_checkResourceIsReachableAndReturnError_");
    if (!o)
        return 0;
    Url u = Parse(Absolute(*o), "");
    struct stat st;
    if (u && Part(u.get(), CURLUPART_SCHEME) == "file" && stat(DecodedPath(*o).c_str(), &st) == 0)
        return 1;
    ReportError(error, 260, "NSCocoaErrorDomain", // NSFileReadNoSuchFileError
                "The file \"" + DecodedPath(*o) + "\" couldn't be opened because there is no such file.");
    return 0;
}
} // extern "C"
