// Written by Tools/BindingWrappers/generate.py from NSURLRequest.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kNSURLRequestDefaultRows[] = {
    {"NSURLRequest", "allowsCellularAccess", "true"},
    {"NSURLRequest", "cachePolicy", "0"},
    {"NSURLRequest", "HTTPMethod", "\"GET\""},
    {"NSURLRequest", "HTTPShouldHandleCookies", "true"},
    {"NSURLRequest", "HTTPShouldUsePipelining", "false"},
    {"NSURLRequest", "networkServiceType", "0"},
    {"NSURLRequest", "timeoutInterval", "60"},
};
const pexla::PropertyDefaults kNSURLRequestDefaults(kNSURLRequestDefaultRows, sizeof kNSURLRequestDefaultRows / sizeof kNSURLRequestDefaultRows[0]);
} // namespace

extern "C" {
char* PX_NSURLRequest_allHTTPHeaderFields(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "NSURLRequest", "allHTTPHeaderFields", "allHTTPHeaderFields"); }
int32_t PX_NSURLRequest_allowsCellularAccess(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSURLRequest", "allowsCellularAccess", "allowsCellularAccess"); }
uint32_t PX_NSURLRequest_cachePolicy(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSURLRequest", "cachePolicy", "cachePolicy"); }
char* PX_NSURLRequest_HTTPBody(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSURLRequest", "HTTPBody", "HTTPBody"); }
char* PX_NSURLRequest_HTTPMethod(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSURLRequest", "HTTPMethod", "HTTPMethod"); }
int32_t PX_NSURLRequest_HTTPShouldHandleCookies(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSURLRequest", "HTTPShouldHandleCookies", "HTTPShouldHandleCookies"); }
int32_t PX_NSURLRequest_HTTPShouldUsePipelining(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "NSURLRequest", "HTTPShouldUsePipelining", "HTTPShouldUsePipelining"); }
char* PX_NSURLRequest_mainDocumentURL(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSURLRequest", "mainDocumentURL", "mainDocumentURL"); }
uint32_t PX_NSURLRequest_networkServiceType(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "NSURLRequest", "networkServiceType", "networkServiceType"); }
double PX_NSURLRequest_timeoutInterval(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "NSURLRequest", "timeoutInterval", "timeoutInterval"); }
char* PX_NSURLRequest_URL(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSURLRequest", "URL", "URL"); }
}
