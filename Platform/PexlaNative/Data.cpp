// Data objects: bytes held by the native side. Instances are of the concrete stand-in class
// "NSConcreteData" under "NSData", as the platform's are of private subclasses.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pexla
{
namespace
{
// Files larger than this are refused instead of read whole into memory.
constexpr off_t kMaxFileBytes = off_t{256} << 20;

// Fixes the domain to NSCocoaErrorDomain for file failures; errors of another domain go to
// ReportError directly. A null or empty errorId passes through and drops the report there.
void Report(const char* errorId, int code, const std::string& description)
{
    ReportError(errorId, code, "NSCocoaErrorDomain", description);
}

// Fills out with the file's bytes and returns true, or puts a readable text in failure and returns
// false. An empty regular file is a success with no bytes. Once open has succeeded, the descriptor
// is closed on each way out.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& failure)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        failure = "The file \"" + path + "\" couldn't be opened: " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // fstat asks the open descriptor, so the file measured is the file read even if the path is
    // renamed meanwhile. The limit is 256 << 20 = 268435456 bytes, and a file of exactly that size
    // passes. The size has to be tested before the resize below, which allocates that much at
    // once.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes)
    {
        failure = "The file \"" + path + "\" is no regular file of at most 256 MiB";
        close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size())
    {
        // read may deliver less than asked for, so each turn goes on at done: with 10 bytes wanted
        // and 6 delivered, the next call asks for 4 at offset 6.
        ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n <= 0)
        {
            // A signal interrupted the call before any byte came, so done is unchanged and the
            // same read is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    // If the file got shorter after fstat, read returns 0 early. Cutting to done drops the zeros
    // that the first resize left behind the last byte read.
    out.resize(done);
    return true;
}

// Writes through a temporary file renamed over the target, so that a crash leaves the old
// file or the new one.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, bool atomically, std::string& failure)
{
    // The temporary file lies beside the target because rename cannot cross file systems. The
    // process id keeps two processes apart: with id 42, "/a/b" is first written as "/a/b.tmp42".
    // Without atomically the target itself is opened, and O_TRUNC empties it before the first byte
    // is written.
    const std::string target = atomically ? path + ".tmp" + std::to_string(getpid()) : path;
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        failure = "The file \"" + path + "\" couldn't be saved: " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // Tested before the general failure below, since EINTR also comes with a negative n and
        // would otherwise end the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // fsync has to come before the rename, so that the new name does not point at contents still
    // waiting to reach the disk. A short write fails the count and skips the fsync.
    bool ok = done == bytes.size() && fsync(fd) == 0;
    // close stands on the left of && so that it runs even when ok is already false; the other way
    // round, a failed write would leak the descriptor.
    ok = close(fd) == 0 && ok;
    if (ok && atomically)
        ok = rename(target.c_str(), path.c_str()) == 0;
    // Besides failed writes this also catches a failed fsync, close or rename, so true means that
    // path names the complete new contents.
    if (!ok)
    {
        failure = "The file \"" + path + "\" couldn't be saved: " + std::strerror(errno);
        // Only the temporary file is removed. In a direct write target is path itself, and
        // unlinking it would delete the file the caller named.
        if (atomically)
            unlink(target.c_str());
    }
    return ok;
}

// Takes the vector by value, so a caller that moves its buffer in hands it over without a copy.
// The entry points pass the result to HandOut, which makes the text they return.
Object& NewData(std::vector<uint8_t> bytes)
{
    Object& o = NewObject("NSConcreteData");
    o.bytes = std::move(bytes);
    return o;
}

// The bytes a URL names: a file URL's file, an http(s) URL's body through the shell's request
// layer. Anything else fails.
bool ReadUrl(const char* urlId, const char* selector, std::vector<uint8_t>& bytes, const char* errorId)
{
    // urlId is the id of an NSURL object, not the address text. Null and empty ids are sorted out
    // before Receiver is asked.
    Object* url = urlId && *urlId ? Receiver(urlId, "NSURL", selector) : nullptr;
    if (!url)
        return false;
    std::string path, failure;
    // The file branch returns in both cases, so a file URL that cannot be read does not fall
    // through to the network layer.
    if (FilePathOfUrl(*url, path))
    {
        if (ReadFile(path, bytes, failure))
            return true;
        Report(errorId, 260, failure); // NSFileReadNoSuchFileError
        return false;
    }
    const std::string text = UrlText(*url);
    // Without a colon, find gives npos and substr returns the whole text, which is then compared
    // as if it were the scheme.
    const std::string scheme = text.substr(0, text.find(':'));
    if ((scheme != "http" && scheme != "https") || !uikit::Shell().fetchURL)
    {
        ReportError(errorId, -1002, "NSURLErrorDomain", "unsupported URL"); // NSURLErrorUnsupportedURL
        return false;
    }
    int status = 0, code = 0;
    // This call reports failed transfers, with the shell's own code passed on. A transfer can
    // succeed and still bring a status such as 404, which the test below handles.
    if (!uikit::Shell().fetchURL(text, bytes, status, failure, code))
    {
        ReportError(errorId, code, "NSURLErrorDomain", failure);
        return false;
    }
    // 399 still passes and 400 fails. bytes may already have been filled by the fetch at this
    // point, so a caller must drop its buffer on false, as the constructors below do by returning
    // null.
    if (status >= 400)
    {
        // An error page is no content of the URL.
        ReportError(errorId, -1011, "NSURLErrorDomain", "The server answered " + std::to_string(status)); // NSURLErrorBadServerResponse
        return false;
    }
    return true;
}

// Turns a typed NSRange into the half-open span from first to end. On true, first <= end <= size
// holds, so callers may add both to begin() without further tests. On false the matching exception
// has been passed to Throw, and callers just return null.
bool ReadRange(const char* text, uint64_t size, uint64_t& first, uint64_t& end)
{
    try
    {
        nlohmann::json form = ReadTypedForm(Arg(text));
        const auto& v = form["value"];
        // is_object must come before value(), which throws on other JSON kinds. The null default
        // makes a missing field fail is_number_unsigned, as do -1 and 1.5.
        if (form["type"] != "NSRange" || !v.is_object() || !v.value("location", nlohmann::json()).is_number_unsigned() ||
            !v.value("length", nlohmann::json()).is_number_unsigned())
            throw TypedFormError("a range needs unsigned \"location\" and \"length\"");
        first = v["location"].get<uint64_t>();
        end = first + v["length"].get<uint64_t>();
        // The last test catches wrap-around: location 5 with length 2^64 - 1 gives end = 4, which
        // lies within a size of 10 but below first. Location equal to size with length 0 passes
        // and means the empty range at the end.
        if (first > size || end > size || end < first)
        {
            // end - first gives back the requested length even after a wrap, because the unsigned
            // subtraction wraps the same way: 4 - 5 is 2^64 - 1 again.
            Throw("NSRangeException: range {" + std::to_string(first) + ", " + std::to_string(end - first) +
                  "} exceeds data length " + std::to_string(size));
            return false;
        }
        return true;
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return false;
    }
}

// Writes to file URLs only. A null id, an id that is no NSURL and a URL of another scheme all end
// in the same report, and no file is touched.
bool WriteUrl(Object& data, const char* urlId, const char* selector, bool atomically, const char* errorId)
{
    Object* url = urlId && *urlId ? Receiver(urlId, "NSURL", selector) : nullptr;
    std::string path, failure;
    if (!url || !FilePathOfUrl(*url, path))
    {
        ReportError(errorId, 518, "NSCocoaErrorDomain", "The URL is no file URL"); // NSFileWriteUnsupportedSchemeError
        return false;
    }
    if (!WriteFile(path, data.bytes, atomically, failure))
    {
        Report(errorId, 512, failure);
        return false;
    }
    return true;
}
} // namespace

// Gives the other sources of the native side a way to NewData, which is private to this one.
Object& NewDataObject(std::vector<uint8_t> bytes) { return NewData(std::move(bytes)); }

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& failure) { return ReadFile(path, out, failure); }

// Fills an error object that the caller made beforehand; none is created here. A null, empty or
// unknown id, or an object that is no NSError, makes this do nothing, which lets the methods
// without an error argument pass null. A second report on the same object replaces the first.
void ReportError(const char* errorId, int code, const std::string& domain, const std::string& description)
{
    if (!errorId || !*errorId)
        return;
    Object* e = Find(errorId);
    if (!e || !IsKindOf(e->className, "NSError"))
        return;
    e->properties["code"] = {{"type", "int"}, {"value", code}};
    e->properties["domain"] = {{"type", "string"}, {"value", domain}};
    e->properties["localizedDescription"] = {{"type", "string"}, {"value", description}};
}
} // namespace pexla

using namespace pexla;

extern "C" {
// As in the other entry points, a false PX_ENTER returns the null, zero or void result before any
// object is looked up.
char* PX_NSData_fromByteArray(uint8_t* bytes, int32_t length)
{
    if (!PX_ENTER("PX_NSData_fromByteArray(" + std::to_string(length) + ")", "PX_NSData_fromByteArray"))
        return nullptr;
    // Length 0 gives null here, not an empty data object; alloc_initWithData_ with a null id is a
    // way to get an empty one.
    if (!bytes || length <= 0)
        return nullptr;
    // The bytes are copied, so the caller may reuse or free its buffer after the call.
    return HandOut(NewData(std::vector<uint8_t>(bytes, bytes + length)));
}

void PX_NSData_toByteArray(uint8_t* idUtf8, uint8_t* bytes, int32_t length)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_toByteArray(" + Arg(id) + "," + std::to_string(length) + ")", "PX_NSData_toByteArray"))
        return;
    Object* o = Receiver(id, "NSData", "getBytes:length:");
    if (!o || !bytes || length <= 0)
        return;
    // The smaller size wins: 3 bytes held and room for 8 copies 3 and leaves the other 5
    // untouched. length is positive here, so the cast cannot turn a negative number into a huge
    // size.
    std::memcpy(bytes, o->bytes.data(), std::min(o->bytes.size(), static_cast<size_t>(length)));
}

char* PX_NSData_alloc_initWithContentsOfFile_(const char* className, const char* path)
{
    if (!PX_ENTER("PX_NSData_alloc_initWithContentsOfFile_(" + Arg(className) + "," + Arg(path) + ")", "PX_NSData_alloc_initWithContentsOfFile_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string failure;
    // The class is tested first, so a refused class name does not touch the file. There is no
    // error argument, and the text in failure is dropped.
    if (!IsKindOf(Arg(className), "NSData") || !ReadFile(Arg(path), bytes, failure))
        return nullptr;
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_alloc_initWithContentsOfFile_options_error_(const char* className, const char* path, uint32_t options, const char* error)
{
    if (!PX_ENTER("PX_NSData_alloc_initWithContentsOfFile_options_error_(" + Arg(className) + "," + Arg(path) + "," + std::to_string(options) +
                   "," + Arg(error) + ")",
               "PX_NSData_alloc_initWithContentsOfFile_options_error_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string failure;
    // Tested apart from the read so that a wrong class returns null without filling the error
    // object; only read failures are reported.
    if (!IsKindOf(Arg(className), "NSData"))
        return nullptr;
    if (!ReadFile(Arg(path), bytes, failure))
    {
        Report(error, 260, failure); // NSFileReadNoSuchFileError
        return nullptr;
    }
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_alloc_initWithContentsOfURL_(const char* className, const char* url)
{
    if (!PX_ENTER("PX_NSData_alloc_initWithContentsOfURL_(" + Arg(className) + "," + Arg(url) + ")", "PX_NSData_alloc_initWithContentsOfURL_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    // With a null errorId the reports made in ReadUrl go nowhere, and the caller sees only the
    // null result.
    if (!IsKindOf(Arg(className), "NSData") || !ReadUrl(url, "initWithContentsOfURL:", bytes, nullptr))
        return nullptr;
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_alloc_initWithContentsOfURL_options_error_(const char* className, const char* url, uint32_t options, const char* error)
{
    if (!PX_ENTER("PX_NSData_alloc_initWithContentsOfURL_options_error_(" + Arg(className) + "," + Arg(url) + "," + std::to_string(options) +
                   "," + Arg(error) + ")",
               "PX_NSData_alloc_initWithContentsOfURL_options_error_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!IsKindOf(Arg(className), "NSData") || !ReadUrl(url, "initWithContentsOfURL:options:error:", bytes, error))
        return nullptr;
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_rangeOfData_options_range_(uint8_t* idUtf8, const char* needle, uint32_t options, const char* range)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_rangeOfData_options_range_(" + Arg(id) + "," + Arg(needle) + "," + std::to_string(options) + "," + Arg(range) + ")",
               "PX_NSData_rangeOfData_options_range_"))
        return nullptr;
    Object* o = Receiver(id, "NSData", "rangeOfData:options:range:");
    // The needle is looked up only when the receiver exists. A null n is not reported until the
    // range has been checked, so a bad range is the exception raised when both are wrong.
    Object* n = o && needle && *needle ? Receiver(needle, "NSData", "rangeOfData:options:range:") : nullptr;
    uint64_t first = 0, end = 0;
    if (!o || !ReadRange(range, o->bytes.size(), first, end))
        return nullptr;
    if (!n)
    {
        Throw("NSInvalidArgumentException: -[NSData rangeOfData:options:range:]: nil data argument");
        return nullptr;
    }
    // The search runs between these two iterators only, so a match reaching past the range does
    // not count. Bytes 01 02 01 02 with range {1,3} and needle 01 02 give a span from 1 to 4 and a
    // match at 2.
    const auto begin = o->bytes.begin() + static_cast<std::ptrdiff_t>(first), stop = o->bytes.begin() + static_cast<std::ptrdiff_t>(end);
    uint64_t at = 0x7fffffff, length = 0; // NSNotFound
    // An empty needle counts as not found. The size test also keeps the candidate of a backwards
    // anchored search from lying before begin.
    if (!n->bytes.empty() && n->bytes.size() <= end - first)
    {
        const bool backwards = options & 1u, anchored = options & 2u;
        if (anchored)
        {
            // An anchored search compares one place only: the start of the range, or its last n
            // bytes when backwards. In 01 02 01 02 with range {1,3} and needle 01 02, forwards
            // compares at 1 and fails, backwards compares at 4 - 2 = 2 and matches.
            const auto candidate = backwards ? stop - static_cast<std::ptrdiff_t>(n->bytes.size()) : begin;
            if (std::equal(n->bytes.begin(), n->bytes.end(), candidate))
                at = static_cast<uint64_t>(candidate - o->bytes.begin());
        }
        else if (backwards)
        {
            // find_end gives the last match in the span, and stop, not the vector's end, when
            // there is none.
            auto found = std::find_end(begin, stop, n->bytes.begin(), n->bytes.end());
            // The offset is taken from the start of the data, not of the range, in all three kinds
            // of search.
            if (found != stop)
                at = static_cast<uint64_t>(found - o->bytes.begin());
        }
        else
        {
            auto found = std::search(begin, stop, n->bytes.begin(), n->bytes.end());
            if (found != stop)
                at = static_cast<uint64_t>(found - o->bytes.begin());
        }
        if (at != 0x7fffffff)
            length = n->bytes.size();
    }
    // A miss is an ordinary result, with the not-found location and length 0; null is returned
    // only for failures.
    return CopyText(nlohmann::json({{"type", "NSRange"}, {"value", {{"location", at}, {"length", length}}}}).dump());
}

char* PX_NSData_subdataWithRange_(uint8_t* idUtf8, const char* range)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_subdataWithRange_(" + Arg(id) + "," + Arg(range) + ")", "PX_NSData_subdataWithRange_"))
        return nullptr;
    Object* o = Receiver(id, "NSData", "subdataWithRange:");
    uint64_t first = 0, end = 0;
    if (!o || !ReadRange(range, o->bytes.size(), first, end))
        return nullptr;
    // Copies the span into a new object that shares nothing with the receiver. A range of length 0
    // gives an empty data object, not null.
    return HandOut(NewData(std::vector<uint8_t>(o->bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                                o->bytes.begin() + static_cast<std::ptrdiff_t>(end))));
}

int32_t PX_NSData_writeToURL_atomically_(uint8_t* idUtf8, const char* url, int32_t atomically)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_writeToURL_atomically_(" + Arg(id) + "," + Arg(url) + "," + std::to_string(atomically != 0) + ")",
               "PX_NSData_writeToURL_atomically_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToURL:atomically:");
    return o && WriteUrl(*o, url, "writeToURL:atomically:", atomically != 0, nullptr);
}

int32_t PX_NSData_writeToURL_options_error_(uint8_t* idUtf8, const char* url, uint32_t options, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_writeToURL_options_error_(" + Arg(id) + "," + Arg(url) + "," + std::to_string(options) + "," + Arg(error) + ")",
               "PX_NSData_writeToURL_options_error_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToURL:options:error:");
    // Bit 1 of the options chooses the atomic write, as in writeToFile_options_error_.
    return o && WriteUrl(*o, url, "writeToURL:options:error:", (options & 1u) != 0, error);
}

char* PX_NSData_alloc_initWithData_(const char* className, const char* data)
{
    if (!PX_ENTER("PX_NSData_alloc_initWithData_(" + Arg(className) + "," + Arg(data) + ")", "PX_NSData_alloc_initWithData_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSData"))
        return nullptr;
    std::vector<uint8_t> bytes;
    // A null or empty id gives an empty data object, whereas an id that does not resolve to an
    // NSData gives null.
    if (data && *data)
    {
        Object* source = Receiver(data, "NSData", "initWithData:");
        if (!source)
            return nullptr;
        // Copied, not moved, since the source object keeps its bytes.
        bytes = source->bytes;
    }
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_description(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_description(" + Arg(id) + ")", "PX_NSData_description"))
        return nullptr;
    Object* o = Receiver(id, "NSData", "description");
    if (!o)
        return nullptr;
    // Foundation's form: hexadecimal in groups of four bytes.
    static const char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < o->bytes.size(); ++i)
    {
        // The space goes before bytes 4, 8 and so on, so none trails: 01 02 03 04 ab becomes
        // "<01020304 ab>", and no bytes give "<>".
        if (i > 0 && i % 4 == 0)
            text += ' ';
        // High half first, then the low one: 0xab gives index 10 for 'a' and 11 for 'b'.
        text += digits[o->bytes[i] >> 4];
        text += digits[o->bytes[i] & 15];
    }
    return CopyText(text + ">");
}

int32_t PX_NSData_isEqualToData_(uint8_t* idUtf8, const char* other)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_isEqualToData_(" + Arg(id) + "," + Arg(other) + ")", "PX_NSData_isEqualToData_"))
        return 0;
    Object* o = Receiver(id, "NSData", "isEqualToData:");
    // A missing argument is unequal, even to empty data, and raises no lookup of the second
    // object.
    if (!o || !other || !*other)
        return 0;
    Object* b = Receiver(other, "NSData", "isEqualToData:");
    return b && o->bytes == b->bytes;
}

uint32_t PX_NSData_length(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_length(" + Arg(id) + ")", "PX_NSData_length"))
        return 0;
    Object* o = Receiver(id, "NSData", "length");
    // Sizes beyond 32 bits are held at UINT32_MAX; a plain cast would wrap 2^32 to 0.
    return o ? static_cast<uint32_t>(std::min<size_t>(o->bytes.size(), UINT32_MAX)) : 0;
}

int32_t PX_NSData_writeToFile_atomically_(uint8_t* idUtf8, const char* path, int32_t atomically)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_writeToFile_atomically_(" + Arg(id) + "," + Arg(path) + "," + std::to_string(atomically != 0) + ")",
               "PX_NSData_writeToFile_atomically_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToFile:atomically:");
    std::string failure;
    return o && WriteFile(Arg(path), o->bytes, atomically != 0, failure);
}

int32_t PX_NSData_writeToFile_options_error_(uint8_t* idUtf8, const char* path, uint32_t options, const char* error)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_NSData_writeToFile_options_error_(" + Arg(id) + "," + Arg(path) + "," + std::to_string(options) + "," + Arg(error) + ")",
               "PX_NSData_writeToFile_options_error_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToFile:options:error:");
    if (!o)
        return 0;
    std::string failure;
    // Bit 2 forbids overwriting. It is tested before WriteFile, whose open or rename would replace
    // the existing contents.
    if ((options & 2u) && access(Arg(path).c_str(), F_OK) == 0)
    {
        Report(error, 516, "The file \"" + Arg(path) + "\" already exists"); // NSFileWriteFileExistsError
        return 0;
    }
    if (!WriteFile(Arg(path), o->bytes, (options & 1u) != 0, failure))
    {
        Report(error, 512, failure); // NSFileWriteUnknownError
        return 0;
    }
    return 1;
}
} // extern "C"
