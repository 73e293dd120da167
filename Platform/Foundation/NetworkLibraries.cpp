#include "Platform/Foundation/NetworkLibraries.h"

#include <dlfcn.h>
#include <type_traits>

namespace
{
// Opens `file` for good (the handles are never closed: curl's and OpenSSL's state lives
// until the process ends) and resolves each entry point of `table` by name.
template <class Table, class Fill>
std::unique_ptr<Table> Open(const char* file, std::string& error, Fill fill)
{
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* reason = dlerror();
        error = std::string(file) + " could not be opened: " + (reason ? reason : "unknown error");
        return nullptr;
    }
    auto table = std::make_unique<Table>();
    const char* missing = nullptr;
    auto resolve = [&](auto& entry, const char* symbol) {
        void* address = dlsym(handle, symbol);
        if (!address && !missing)
            missing = symbol;
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
    };
    fill(*table, resolve);
    if (missing)
    {
        error = std::string(file) + " has no " + missing;
        return nullptr;
    }
    error.clear();
    return table;
}

struct Opened
{
    std::unique_ptr<CurlLibrary> curl;
    std::string error;
};

// Never destroyed: connections and URLs held in other statics are released through the
// table while the process exits.
const Opened& OpenedCurl()
{
    static const Opened* opened = [] {
        auto* o = new Opened;
        o->curl = OpenCurlLibrary("libcurl.so.4", o->error);
        return o;
    }();
    return *opened;
}
} // namespace

std::unique_ptr<CurlLibrary> OpenCurlLibrary(const char* file, std::string& error)
{
    return Open<CurlLibrary>(file, error, [](CurlLibrary& t, auto& resolve) {
#define QUARN_CURL_RESOLVE(name) resolve(t.name, "curl_" #name);
        QUARN_CURL_FUNCTIONS(QUARN_CURL_RESOLVE)
#undef QUARN_CURL_RESOLVE
    });
}

std::unique_ptr<TlsLibrary> OpenTlsLibrary(const char* file, std::string& error)
{
    return Open<TlsLibrary>(file, error, [](TlsLibrary& t, auto& resolve) {
#define QUARN_TLS_RESOLVE(name) resolve(t.name, #name);
        QUARN_TLS_FUNCTIONS(QUARN_TLS_RESOLVE)
#undef QUARN_TLS_RESOLVE
    });
}

const CurlLibrary* Curl() { return OpenedCurl().curl.get(); }

const std::string& CurlLibraryError() { return OpenedCurl().error; }

const TlsLibrary* Tls()
{
    static const TlsLibrary* tls = [] {
        std::string error;
        return OpenTlsLibrary("libssl.so.3", error).release();
    }();
    return tls;
}
