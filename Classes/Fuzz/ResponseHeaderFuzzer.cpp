// Server header lines (any bytes, split at newlines as the transfer delivers them) into the
// response-header accumulator: no crash, and the text always ends each field with a newline.
#include "Classes/Quarn/WWWConnection.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Quarn::ResponseHeaderAccumulator headers;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || text[i] == '\n')
        {
            const size_t end = i < size ? i + 1 : i;
            headers.AddLine(text + start, end - start);
            start = end;
        }
    }
    if (!headers.Text().empty() && headers.Text().back() != '\n')
        std::abort();
    return 0;
}

// The download's side of the connection callbacks is not part of this target.
namespace Quarn
{
void QuarnWWWSetHttpError(void*, int, const std::string&) {}
void QuarnWWWReceivedResponse(void*, int, uint32_t, const std::string*) {}
void QuarnWWWReceivedData(void*, size_t, uint32_t) {}
void QuarnWWWSentBodyData(void*, int64_t, int64_t) {}
void QuarnWWWFailed(void*, const std::string&) {}
void QuarnWWWFinished(void*) {}
} // namespace Quarn
