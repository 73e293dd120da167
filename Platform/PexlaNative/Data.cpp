// Data objects: bytes held by the native side. Instances are of the concrete stand-in class
// "NSConcreteData" under "NSData", as the platform's are of private subclasses.
#include "Platform/PexlaNative/PexlaNative.h"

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

// Fills the caller's error object, when it passed one, with the failure.
void Report(const char* errorId, int code, const std::string& description)
{
    if (!errorId || !*errorId)
        return;
    Object* e = Find(errorId);
    if (!e || !IsKindOf(e->className, "NSError"))
        return;
    e->properties["code"] = {{"type", "int"}, {"value", code}};
    e->properties["domain"] = {{"type", "string"}, {"value", "NSCocoaErrorDomain"}};
    e->properties["localizedDescription"] = {{"type", "string"}, {"value", description}};
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& failure)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        failure = "The file \"" + path + "\" couldn't be opened: " + std::strerror(errno);
        return false;
    }
    struct stat st;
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
        ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n <= 0)
        {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    out.resize(done);
    return true;
}

// Writes through a temporary file renamed over the target, so that a crash leaves the old
// file or the new one.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, bool atomically, std::string& failure)
{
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
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && atomically)
        ok = rename(target.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        failure = "The file \"" + path + "\" couldn't be saved: " + std::strerror(errno);
        if (atomically)
            unlink(target.c_str());
    }
    return ok;
}

Object& NewData(std::vector<uint8_t> bytes)
{
    Object& o = NewObject("NSConcreteData");
    o.bytes = std::move(bytes);
    return o;
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_NSData_fromByteArray(uint8_t* bytes, int32_t length)
{
    if (!Enter("PX_NSData_fromByteArray(" + std::to_string(length) + ")", "PX_NSData_fromByteArray"))
        return nullptr;
    if (!bytes || length <= 0)
        return nullptr;
    return HandOut(NewData(std::vector<uint8_t>(bytes, bytes + length)));
}

void PX_NSData_toByteArray(const char* id, uint8_t* bytes, int32_t length)
{
    if (!Enter("PX_NSData_toByteArray(" + Arg(id) + "," + std::to_string(length) + ")", "PX_NSData_toByteArray"))
        return;
    Object* o = Receiver(id, "NSData", "getBytes:length:");
    if (!o || !bytes || length <= 0)
        return;
    std::memcpy(bytes, o->bytes.data(), std::min(o->bytes.size(), static_cast<size_t>(length)));
}

char* PX_NSData_alloc_initWithContentsOfFile_(const char* className, const char* path)
{
    if (!Enter("PX_NSData_alloc_initWithContentsOfFile_(" + Arg(className) + "," + Arg(path) + ")", "PX_NSData_alloc_initWithContentsOfFile_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string failure;
    if (!IsKindOf(Arg(className), "NSData") || !ReadFile(Arg(path), bytes, failure))
        return nullptr;
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_alloc_initWithContentsOfFile_options_error_(const char* className, const char* path, uint32_t options, const char* error)
{
    if (!Enter("PX_NSData_alloc_initWithContentsOfFile_options_error_(" + Arg(className) + "," + Arg(path) + "," + std::to_string(options) +
                   "," + Arg(error) + ")",
               "PX_NSData_alloc_initWithContentsOfFile_options_error_"))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string failure;
    if (!IsKindOf(Arg(className), "NSData"))
        return nullptr;
    if (!ReadFile(Arg(path), bytes, failure))
    {
        Report(error, 260, failure); // NSFileReadNoSuchFileError
        return nullptr;
    }
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_alloc_initWithData_(const char* className, const char* data)
{
    if (!Enter("PX_NSData_alloc_initWithData_(" + Arg(className) + "," + Arg(data) + ")", "PX_NSData_alloc_initWithData_"))
        return nullptr;
    if (!IsKindOf(Arg(className), "NSData"))
        return nullptr;
    std::vector<uint8_t> bytes;
    if (data && *data)
    {
        Object* source = Receiver(data, "NSData", "initWithData:");
        if (!source)
            return nullptr;
        bytes = source->bytes;
    }
    return HandOut(NewData(std::move(bytes)));
}

char* PX_NSData_description(const char* id)
{
    if (!Enter("PX_NSData_description(" + Arg(id) + ")", "PX_NSData_description"))
        return nullptr;
    Object* o = Receiver(id, "NSData", "description");
    if (!o)
        return nullptr;
    // Foundation's form: hexadecimal in groups of four bytes.
    static const char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < o->bytes.size(); ++i)
    {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += digits[o->bytes[i] >> 4];
        text += digits[o->bytes[i] & 15];
    }
    return CopyText(text + ">");
}

int32_t PX_NSData_isEqualToData_(const char* id, const char* other)
{
    if (!Enter("PX_NSData_isEqualToData_(" + Arg(id) + "," + Arg(other) + ")", "PX_NSData_isEqualToData_"))
        return 0;
    Object* o = Receiver(id, "NSData", "isEqualToData:");
    if (!o || !other || !*other)
        return 0;
    Object* b = Receiver(other, "NSData", "isEqualToData:");
    return b && o->bytes == b->bytes;
}

uint32_t PX_NSData_length(const char* id)
{
    if (!Enter("PX_NSData_length(" + Arg(id) + ")", "PX_NSData_length"))
        return 0;
    Object* o = Receiver(id, "NSData", "length");
    return o ? static_cast<uint32_t>(std::min<size_t>(o->bytes.size(), UINT32_MAX)) : 0;
}

int32_t PX_NSData_writeToFile_atomically_(const char* id, const char* path, int32_t atomically)
{
    if (!Enter("PX_NSData_writeToFile_atomically_(" + Arg(id) + "," + Arg(path) + "," + std::to_string(atomically != 0) + ")",
               "PX_NSData_writeToFile_atomically_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToFile:atomically:");
    std::string failure;
    return o && WriteFile(Arg(path), o->bytes, atomically != 0, failure);
}

int32_t PX_NSData_writeToFile_options_error_(const char* id, const char* path, uint32_t options, const char* error)
{
    if (!Enter("PX_NSData_writeToFile_options_error_(" + Arg(id) + "," + Arg(path) + "," + std::to_string(options) + "," + Arg(error) + ")",
               "PX_NSData_writeToFile_options_error_"))
        return 0;
    Object* o = Receiver(id, "NSData", "writeToFile:options:error:");
    if (!o)
        return 0;
    std::string failure;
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
