// Written by Tools/BindingWrappers/generate.py from NSURLResponse.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
char* PX_NSURLResponse_MIMEType(const char* id) { return pexla::GetTextProperty(id, "NSURLResponse", "MIMEType", "MIMEType"); }
char* PX_NSURLResponse_textEncodingName(const char* id) { return pexla::GetTextProperty(id, "NSURLResponse", "textEncodingName", "textEncodingName"); }
char* PX_NSURLResponse_URL(const char* id) { return pexla::GetObjectProperty(id, "NSURLResponse", "URL", "URL"); }
}
