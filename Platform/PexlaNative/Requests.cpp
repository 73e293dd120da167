// URL requests, URL responses (HTTP ones among them) and enumerators: what they are made with,
// read back.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pexla
{
namespace
{
// Maps byte for byte, so the result is as long as the input. The methods below rely on this: they
// search a lowered copy and use the offset they find in the original text.
std::string Lower(std::string s)
{
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, and bytes of UTF-8 text above 127 are negative where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of a header field, its name compared without case.
std::string Header(const nlohmann::json& dictionary, const std::string& name, bool& found)
{
    // Cleared first so that each early return reports a missing field. Callers need the flag
    // because an empty result alone could also be a field that is present with an empty value.
    found = false;
    // A property that was not set reaches this as a null JSON value, which is no object and so
    // counts as having no fields.
    if (!dictionary.is_object() || dictionary.value("type", "") != "Dictionary")
        return std::string();
    // The first matching entry wins. An entry whose value is not a string is passed over and the
    // search goes on.
    for (const auto& e : dictionary["value"])
        if (e["key"]["value"].is_string() && Lower(e["key"]["value"].get<std::string>()) == Lower(name) && e["value"]["value"].is_string())
        {
            found = true;
            return e["value"]["value"].get<std::string>();
        }
    return std::string();
}

// Tells "no URL" from "bad URL". A null or empty id is accepted and leaves out null with a true
// result; false means that Receiver has already raised the exception, so the caller just returns.
bool UrlArgument(const char* url, const char* selector, Object*& out)
{
    out = nullptr;
    if (!url || !*url)
        return true;
    out = Receiver(url, "NSURL", selector);
    return out != nullptr;
}

// An unfit class or a NaN or infinite timeout gives null before NewObject runs, so a refused call
// leaves nothing in the object table. No exception is raised for it; callers pass the null on.
Object* NewRequest(const std::string& className, Object* url, uint32_t cachePolicy, double timeout)
{
    if (!IsKindOf(className, "NSURLRequest") || !std::isfinite(timeout))
        return nullptr;
    Object& o = NewObject(className);
    // Without a URL the property is left unset instead of being stored as a null form.
    if (url)
        StoreProperty(o, "URL", {{"type", url->className}, {"value", url->id}});
    o.properties["cachePolicy"] = {{"type", "uint"}, {"value", cachePolicy}};
    o.properties["timeoutInterval"] = {{"type", "double"}, {"value", timeout}};
    return &o;
}

// Returns an empty text for a missing URL, for a text without a slash and for one that ends in a
// slash. The caller supplies the fallback name.
std::string LastPathComponent(const Object* url)
{
    if (!url)
        return std::string();
    std::string text = UrlText(*url);
    // The query and fragment go before the last slash is looked for, since they may hold slashes
    // themselves: "/b/c.txt?x=/d" becomes "/b/c.txt" and gives "c.txt", where the uncut text would
    // give "d". With neither mark, find_first_of returns npos and the whole text stays.
    text = text.substr(0, text.find_first_of("?#"));
    const size_t slash = text.rfind('/');
    std::string last = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    return last;
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSURLRequest_alloc_initWithURL_(const char* className, const char* url)
{
    if (!PX_ENTER("PX_NSURLRequest_alloc_initWithURL_(" + Arg(className) + "," + Arg(url) + ")", "PX_NSURLRequest_alloc_initWithURL_"))
        return nullptr;
    Object* u;
    if (!UrlArgument(url, "initWithURL:", u))
        return nullptr;
    // The short form shares NewRequest with the long one and fixes the cache policy at 0 and the
    // timeout at 60.
    Object* o = NewRequest(Arg(className), u, 0, 60);
    // HandOut records managed code's reference and returns a malloc'ed copy of the id, not a
    // pointer into the object.
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURLRequest_alloc_initWithURL_cachePolicy_timeoutInterval_(const char* className, const char* url, uint32_t cachePolicy, double timeout)
{
    if (!PX_ENTER("PX_NSURLRequest_alloc_initWithURL_cachePolicy_timeoutInterval_(" + Arg(className) + "," + Arg(url) + "," +
                   std::to_string(cachePolicy) + "," + nlohmann::json(timeout).dump() + ")",
               "PX_NSURLRequest_alloc_initWithURL_cachePolicy_timeoutInterval_"))
        return nullptr;
    Object* u;
    if (!UrlArgument(url, "initWithURL:cachePolicy:timeoutInterval:", u))
        return nullptr;
    Object* o = NewRequest(Arg(className), u, cachePolicy, timeout);
    return o ? HandOut(*o) : nullptr;
}

char* PX_NSURLRequest_valueForHTTPHeaderField_(uint8_t* idUtf8, const char* field)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSURLRequest_valueForHTTPHeaderField_(" + Arg(id) + "," + Arg(field) + ")", "PX_NSURLRequest_valueForHTTPHeaderField_"))
        return nullptr;
    Object* o = Receiver(id, "NSURLRequest", "valueForHTTPHeaderField:");
    if (!o)
        return nullptr;
    bool found;
    // An unset property falls back to null JSON, which Header reports as not found. The result is
    // then a null pointer, while a field with an empty value gives an empty text.
    const std::string value = Header(o->properties.value("allHTTPHeaderFields", nlohmann::json()), Arg(field), found);
    return found ? CopyText(value) : nullptr;
}

char* PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(const char* className, const char* url,
                                                                                          const char* mimeType, int32_t length,
                                                                                          const char* encoding)
{
    if (!PX_ENTER("PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(" + Arg(className) + "," + Arg(url) +
                   "," + Arg(mimeType) + "," + std::to_string(length) + "," + Arg(encoding) + ")",
               "PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_"))
        return nullptr;
    Object* u;
    // The class is tested first, so a wrong class returns null without the URL being looked up or
    // an exception being raised. Both tests come before NewObject, so a refusal creates nothing.
    if (!IsKindOf(Arg(className), "NSURLResponse") || !UrlArgument(url, "initWithURL:MIMEType:expectedContentLength:textEncodingName:", u))
        return nullptr;
    Object& o = NewObject(Arg(className));
    if (u)
        StoreProperty(o, "URL", {{"type", u->className}, {"value", u->id}});
    // A null argument leaves the property unset, and an empty text is stored as empty. The
    // encoding below is treated the same way.
    if (mimeType)
        o.properties["MIMEType"] = {{"type", "string"}, {"value", mimeType}};
    if (encoding)
        o.properties["textEncodingName"] = {{"type", "string"}, {"value", encoding}};
    o.properties["expectedContentLength"] = {{"type", "long"}, {"value", length}};
    return HandOut(o);
}

char* PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_(const char* className, const char* url, int32_t status,
                                                                              const char* version, const char* headers)
{
    if (!PX_ENTER("PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_(" + Arg(className) + "," + Arg(url) + "," +
                   std::to_string(status) + "," + Arg(version) + "," + Arg(headers) + ")",
               "PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_"))
        return nullptr;
    Object* u;
    if (!IsKindOf(Arg(className), "NSURLResponse") || !UrlArgument(url, "initWithURL:statusCode:HTTPVersion:headerFields:", u))
        return nullptr;
    // Starts as an empty dictionary, so allHeaderFields gets a Dictionary form even when the
    // headers are null, empty or a typed null.
    nlohmann::json fields = {{"type", "Dictionary"}, {"value", nlohmann::json::array()}};
    try
    {
        if (headers && *headers)
        {
            nlohmann::json form = ReadTypedForm(headers);
            if (form["type"] == "Dictionary")
                fields = form;
            else if (form["type"] != "null")
                throw TypedFormError("the header fields are no dictionary");
        }
    }
    catch (const TypedFormError& e)
    {
        // The headers are read before the response is made, so a malformed form or one of another
        // type ends here with no half-filled object left behind.
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return nullptr;
    }
    Object& o = NewObject(Arg(className));
    if (u)
        StoreProperty(o, "URL", {{"type", u->className}, {"value", u->id}});
    o.properties["statusCode"] = {{"type", "int"}, {"value", status}};
    o.properties["HTTPVersion"] = {{"type", "string"}, {"value", Arg(version)}};
    StoreProperty(o, "allHeaderFields", fields);
    // What the header fields say of the body.
    bool found;
    const std::string type = Header(fields, "Content-Type", found);
    if (found)
    {
        // Parameters after the first semicolon are dropped, then the spaces: "Text/HTML;
        // charset=UTF-8" is stored as "text/html". Without a semicolon, find gives npos and substr
        // keeps the whole value.
        std::string mime = type.substr(0, type.find(';'));
        mime.erase(std::remove(mime.begin(), mime.end(), ' '), mime.end());
        o.properties["MIMEType"] = {{"type", "string"}, {"value", Lower(mime)}};
        // Searched in lowered text so that "Charset=" matches as well; the offset holds for the
        // original too.
        const size_t charset = Lower(type).find("charset=");
        if (charset != std::string::npos)
        {
            // Skips the 8 characters of "charset=". The name then ends at the next semicolon and
            // loses its quotes, so charset="UTF-8"; x=1 is stored as utf-8.
            std::string name = type.substr(charset + 8);
            name = name.substr(0, name.find(';'));
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
            o.properties["textEncodingName"] = {{"type", "string"}, {"value", Lower(name)}};
        }
    }
    const std::string length = Header(fields, "Content-Length", found);
    char* end = nullptr;
    // The length counts only if the parse stops at the terminator and the number is not negative:
    // "120" gives 120, while "12kb" and "-5" give -1, as does a missing field. The end pointer
    // stays null when nothing was parsed, hence its test before it is read.
    const long long n = found ? std::strtoll(length.c_str(), &end, 10) : -1;
    o.properties["expectedContentLength"] = {{"type", "long"}, {"value", found && end && *end == '\0' && n >= 0 ? n : -1}};
    return HandOut(o);
}

int64_t PX_NSURLResponse_expectedContentLength(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSURLResponse_expectedContentLength(" + Arg(id) + ")", "PX_NSURLResponse_expectedContentLength"))
        return -1;
    Object* o = Receiver(id, "NSURLResponse", "expectedContentLength");
    nlohmann::json v = o ? PropertyValue(*o, "NSURLResponse", "expectedContentLength") : nlohmann::json();
    // -1 stands for an unknown length and is also the answer for a failed call, a bad receiver or
    // a property that is no number.
    return v.is_number() ? v.get<int64_t>() : -1;
}

// Tries the Content-Disposition field first, then the last path component of the URL, then the
// fixed name "Unknown", so a valid receiver does not end with an empty name.
char* PX_NSURLResponse_suggestedFilename(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSURLResponse_suggestedFilename(" + Arg(id) + ")", "PX_NSURLResponse_suggestedFilename"))
        return nullptr;
    Object* o = Receiver(id, "NSURLResponse", "suggestedFilename");
    if (!o)
        return nullptr;
    bool found;
    const std::string disposition = Header(o->properties.value("allHeaderFields", nlohmann::json()), "Content-Disposition", found);
    const size_t at = Lower(disposition).find("filename=");
    if (found && at != std::string::npos)
    {
        // Skips the 9 characters of "filename=". For filename="a/b.txt"; size=3 the cut at the
        // semicolon and the removal of quotes leave a/b.txt, and the folder cut leaves b.txt.
        std::string name = disposition.substr(at + 9);
        name = name.substr(0, name.find(';'));
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        // Only a file name: no folders.
        name = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
        // An empty name and the two directory names are refused, and control falls through to the
        // name from the URL.
        if (!name.empty() && name != "." && name != "..")
            return CopyText(name);
    }
    const std::string last = LastPathComponent(PropertyObject(*o, "NSURLResponse", "URL"));
    return CopyText(last.empty() ? "Unknown" : last);
}

char* PX_NSHTTPURLResponse_localizedStringForStatusCode_(int32_t status)
{
    if (!PX_ENTER("PX_NSHTTPURLResponse_localizedStringForStatusCode_(" + std::to_string(status) + ")",
               "PX_NSHTTPURLResponse_localizedStringForStatusCode_"))
        return nullptr;
    // The texts come from a hook of the shell; without that hook the result is null.
    return uikit::Shell().statusText ? CopyText(uikit::Shell().statusText(status)) : nullptr;
}

// Returns what nextObject has not yet given and moves the position to the end, so a following
// nextObject answers a typed null and a second allObjects an empty array.
char* PX_NSEnumerator_allObjects(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSEnumerator_allObjects(" + Arg(id) + ")", "PX_NSEnumerator_allObjects"))
        return nullptr;
    Object* o = Receiver(id, "NSEnumerator", "allObjects");
    if (!o)
        return nullptr;
    nlohmann::json items = o->properties.value("items", nlohmann::json({{"type", "Array"}, {"value", nlohmann::json::array()}}));
    // A negative position is raised to 0 before the cast, which would otherwise turn it into a
    // huge index. A position past the end simply leaves the rest empty.
    const size_t position = static_cast<size_t>(std::max(0, o->properties.value("position", nlohmann::json({{"value", 0}}))["value"].get<int>()));
    nlohmann::json rest = nlohmann::json::array();
    for (size_t i = position; i < items["value"].size(); ++i)
        rest.push_back(items["value"][i]);
    o->properties["position"] = {{"type", "int"}, {"value", items["value"].size()}};
    nlohmann::json form = {{"type", "Array"}, {"value", rest}};
    // Managed code receives the ids inside the array, so each live object among them gets its
    // managed reference here; otherwise it could be removed while managed code still names it. The
    // id copy HandOut returns is not needed and is freed at once.
    for (const auto& e : rest)
        if (e["value"].is_string() && e["type"] != "string" && e["type"] != "null")
            if (Object* held = Find(e["value"].get<std::string>()))
                std::free(HandOut(*held));
    // With the replace handler, invalid UTF-8 in a value becomes a replacement character; the
    // default handler would throw an exception out of an extern "C" function.
    return CopyText(form.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

char* PX_NSEnumerator_nextObject(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSEnumerator_nextObject(" + Arg(id) + ")", "PX_NSEnumerator_nextObject"))
        return nullptr;
    Object* o = Receiver(id, "NSEnumerator", "nextObject");
    if (!o)
        return nullptr;
    auto items = o->properties.find("items");
    const int position = o->properties.value("position", nlohmann::json({{"value", 0}}))["value"].get<int>();
    // The end of the items is answered with a typed null and leaves the position alone. A null
    // pointer is kept for calls that failed. With two items the position goes 0, 1, 2, and from
    // then on the typed null is returned.
    if (items == o->properties.end() || position < 0 || static_cast<size_t>(position) >= (*items)["value"].size())
        return CopyText(TypedNull());
    nlohmann::json e = (*items)["value"][static_cast<size_t>(position)];
    o->properties["position"] = {{"type", "int"}, {"value", position + 1}};
    if (e["value"].is_string() && e["type"] != "string" && e["type"] != "null")
        if (Object* held = Find(e["value"].get<std::string>()))
            std::free(HandOut(*held));
    return CopyText(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
} // extern "C"
