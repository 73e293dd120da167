// Written by Tools/BindingWrappers/generate.py from NSURLResponse.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
char* PX_NSURLResponse_MIMEType(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSURLResponse", "MIMEType", "MIMEType"); }
char* PX_NSURLResponse_textEncodingName(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "NSURLResponse", "textEncodingName", "textEncodingName"); }
char* PX_NSURLResponse_URL(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "NSURLResponse", "URL", "URL"); }
}
