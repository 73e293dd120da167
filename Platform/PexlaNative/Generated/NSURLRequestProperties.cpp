// Written by Tools/BindingWrappers/generate.py from NSURLRequest.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kDefaultRows[] = {
    {"NSURLRequest", "allowsCellularAccess", "true"},
    {"NSURLRequest", "cachePolicy", "0"},
    {"NSURLRequest", "HTTPMethod", "\"GET\""},
    {"NSURLRequest", "HTTPShouldHandleCookies", "true"},
    {"NSURLRequest", "HTTPShouldUsePipelining", "false"},
    {"NSURLRequest", "networkServiceType", "0"},
    {"NSURLRequest", "timeoutInterval", "60"},
};
const pexla::PropertyDefaults kDefaults(kDefaultRows, sizeof kDefaultRows / sizeof kDefaultRows[0]);
} // namespace

extern "C" {
char* PX_NSURLRequest_allHTTPHeaderFields(const char* id) { return pexla::GetValueProperty(id, "NSURLRequest", "allHTTPHeaderFields", "allHTTPHeaderFields"); }
int32_t PX_NSURLRequest_allowsCellularAccess(const char* id) { return pexla::GetBoolProperty(id, "NSURLRequest", "allowsCellularAccess", "allowsCellularAccess"); }
uint32_t PX_NSURLRequest_cachePolicy(const char* id) { return pexla::GetUIntProperty(id, "NSURLRequest", "cachePolicy", "cachePolicy"); }
char* PX_NSURLRequest_HTTPBody(const char* id) { return pexla::GetObjectProperty(id, "NSURLRequest", "HTTPBody", "HTTPBody"); }
char* PX_NSURLRequest_HTTPMethod(const char* id) { return pexla::GetTextProperty(id, "NSURLRequest", "HTTPMethod", "HTTPMethod"); }
int32_t PX_NSURLRequest_HTTPShouldHandleCookies(const char* id) { return pexla::GetBoolProperty(id, "NSURLRequest", "HTTPShouldHandleCookies", "HTTPShouldHandleCookies"); }
int32_t PX_NSURLRequest_HTTPShouldUsePipelining(const char* id) { return pexla::GetBoolProperty(id, "NSURLRequest", "HTTPShouldUsePipelining", "HTTPShouldUsePipelining"); }
char* PX_NSURLRequest_mainDocumentURL(const char* id) { return pexla::GetObjectProperty(id, "NSURLRequest", "mainDocumentURL", "mainDocumentURL"); }
uint32_t PX_NSURLRequest_networkServiceType(const char* id) { return pexla::GetUIntProperty(id, "NSURLRequest", "networkServiceType", "networkServiceType"); }
double PX_NSURLRequest_timeoutInterval(const char* id) { return pexla::GetDoubleProperty(id, "NSURLRequest", "timeoutInterval", "timeoutInterval"); }
char* PX_NSURLRequest_URL(const char* id) { return pexla::GetObjectProperty(id, "NSURLRequest", "URL", "URL"); }
}
