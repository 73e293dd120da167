// Written by Tools/BindingWrappers/generate.py from NSHTTPURLResponse.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kNSHTTPURLResponseDefaultRows[] = {
    {"NSHTTPURLResponse", "statusCode", "200"},
};
const pexla::PropertyDefaults kNSHTTPURLResponseDefaults(kNSHTTPURLResponseDefaultRows, sizeof kNSHTTPURLResponseDefaultRows / sizeof kNSHTTPURLResponseDefaultRows[0]);
} // namespace

extern "C" {
char* PX_NSHTTPURLResponse_allHeaderFields(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "NSHTTPURLResponse", "allHeaderFields", "allHeaderFields"); }
int32_t PX_NSHTTPURLResponse_statusCode(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "NSHTTPURLResponse", "statusCode", "statusCode"); }
}
