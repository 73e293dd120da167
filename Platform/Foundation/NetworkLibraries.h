// libcurl and the OpenSSL calls made on its TLS contexts, opened on first use instead of
// linked into the program. Linked, libcurl brings up its whole closure at start-up (OpenSSL,
// GnuTLS through its RTMP and LDAP back ends, Kerberos, p11-kit and more), about 5 MB
// resident that a run which makes no request and parses no URL never uses.
#pragma once

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#define QUARN_CURL_FUNCTIONS(X)                                                                                        \
    X(global_init)                                                                                                     \
    X(easy_init)                                                                                                       \
    X(easy_cleanup)                                                                                                    \
    X(easy_setopt)                                                                                                     \
    X(easy_getinfo)                                                                                                    \
    X(easy_strerror)                                                                                                   \
    X(multi_init)                                                                                                      \
    X(multi_cleanup)                                                                                                   \
    X(multi_add_handle)                                                                                                \
    X(multi_remove_handle)                                                                                             \
    X(multi_perform)                                                                                                   \
    X(multi_info_read)                                                                                                 \
    X(slist_append)                                                                                                    \
    X(slist_free_all)                                                                                                  \
    X(free)                                                                                                            \
    X(unescape)                                                                                                        \
    X(url)                                                                                                             \
    X(url_cleanup)                                                                                                     \
    X(url_get)                                                                                                         \
    X(url_set)

#define QUARN_TLS_FUNCTIONS(X)                                                                                         \
    X(BIO_new_mem_buf)                                                                                                 \
    X(BIO_free)                                                                                                        \
    X(PEM_read_bio_X509)                                                                                               \
    X(X509_STORE_add_cert)                                                                                             \
    X(X509_free)                                                                                                       \
    X(ERR_clear_error)                                                                                                 \
    X(SSL_CTX_get_cert_store)

// libcurl's entry points; `curl->easy_init()` calls curl_easy_init.
struct CurlLibrary
{
#define QUARN_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    QUARN_CURL_FUNCTIONS(QUARN_CURL_MEMBER)
#undef QUARN_CURL_MEMBER
};

// The OpenSSL calls made on the TLS context curl hands over; their names as OpenSSL's.
struct TlsLibrary
{
#define QUARN_TLS_MEMBER(name) decltype(&::name) name = nullptr;
    QUARN_TLS_FUNCTIONS(QUARN_TLS_MEMBER)
#undef QUARN_TLS_MEMBER
};

// The process's libcurl, opened on the first call (from any thread); null when it cannot be
// opened or lacks an entry point, and then CurlLibraryError() says why. curl_global_init is
// left to the caller.
const CurlLibrary* Curl();
const std::string& CurlLibraryError();
// OpenSSL as curl uses it (its TLS back end); null when it cannot be opened.
const TlsLibrary* Tls();

// Opens the library of that file name and resolves every entry point; null and the reason
// in `error` when that fails. Curl() and Tls() open "libcurl.so.4" and "libssl.so.3" this way.
std::unique_ptr<CurlLibrary> OpenCurlLibrary(const char* file, std::string& error);
std::unique_ptr<TlsLibrary> OpenTlsLibrary(const char* file, std::string& error);
