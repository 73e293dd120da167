// The store kit's state, script and catalogue readers over any bytes: the first byte picks the
// reader. A state that reads must write back to the same text.
#include "Platform/StoreKit/StoreKitFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Quarn::StoreKit;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 3)
    {
    case 0:
    {
        State state;
        if (ReadState(text, state, error))
        {
            State again;
            if (!ReadState(WriteState(state), again, error) || WriteState(again) != WriteState(state))
                std::abort();
        }
        break;
    }
    case 1:
    {
        Script script;
        ReadScript(text, script, error);
        break;
    }
    default:
    {
        std::vector<Product> products;
        ReadCatalogue(text, products, error);
        break;
    }
    }
    return 0;
}
