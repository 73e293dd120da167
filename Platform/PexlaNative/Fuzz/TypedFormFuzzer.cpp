// The native reader of typed value forms: any input is read or refused with TypedFormError.
#include "Platform/PexlaNative/PexlaNative.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        pexla::ReadTypedForm(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const pexla::TypedFormError&)
    {
    }
    return 0;
}
