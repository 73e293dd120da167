/*
 * Wraps a C stream and keeps its own record of the position, so that transfers at given offsets
 * seek only when they must. Open resets the position and the direction; Write, ReadAt and WriteAt
 * go through SeekTo and then advance m_Position by what was transferred. A failed seek or transfer
 * sets m_Position to -1: Write then refuses to go on until a ReadAt or WriteAt at a real offset
 * has found the place again.
 */
#include "Runtime/Utilities/File.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* GetFileModeText(int mode)
{
    switch (mode)
    {
    case kReadPermission:
        return "rb";
    case kWritePermission:
        return "wb";
    case kReadWritePermission:
        return "r+b";
    case kAppendPermission:
        return "ab";
    default:
        return nullptr;
    }
}

FILE* OpenFileWithMode(const std::string& path, int mode)
{
    const char* text = GetFileModeText(mode);
    if (!text)
        return nullptr;
    return std::fopen(PathToAbsolutePath(path).c_str(), text);
}

File::~File()
{
    if (m_File)
        Close();
}

bool File::Open(const std::string& path, int mode, int options)
{
    // Close comes before the assignment because it empties m_Path as well as dropping an earlier
    // stream.
    Close();
    m_Path = path;
    const int attempts = (options & kFileOpenRetry) ? 5 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(0.2);
        m_File = OpenFileWithMode(path, mode);
        if (m_File)
        {
            m_Position = 0;
            m_LastDirection = kNoDirection;
            // Appending starts at the end, so for a file of 100 bytes the recorded position is 100
            // rather than 0.
            if (mode == kAppendPermission && std::fseek(m_File, 0, SEEK_END) == 0)
                m_Position = std::ftell(m_File);
            return true;
        }
    }
    if (!(options & kFileOpenSilent))
        ErrorString(std::string("Failed to open file at path: ") + path);
    return false;
}

bool File::Close()
{
    if (m_File)
    {
        if (std::fclose(m_File) != 0)
            ErrorString(std::string("Closing file ") + m_Path);
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

bool File::Write(const void* data, size_t length)
{
    if (!m_File)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // The -1 mark is tested first: SeekTo would find it equal to m_Position and could succeed
    // without seeking.
    if (m_Position < 0 || !SeekTo(m_Position, kWriting))
        return false;
    if (std::fwrite(data, 1, length, m_File) != length)
    {
        // The stream may have moved by an unknown amount, so the position is given up. The error
        // flag is sticky; left set, it would make a later short read at the end of the file look
        // like a failure.
        std::clearerr(m_File);
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int64_t>(length);
    return true;
}

bool File::SeekTo(int64_t position, Direction direction)
{
    // The C library needs a seek between a read and a write on the same stream.
    const bool switching = m_LastDirection != kNoDirection && m_LastDirection != direction;
    m_LastDirection = direction;
    // Sequential access leaves here: after ReadAt(0, buffer, 100) returns 100, ReadAt(100, ...)
    // needs no seek, but WriteAt(100, ...) does, as the direction changes.
    if (position == m_Position && !switching)
        return true;
    if (position < 0 || fseeko(m_File, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = position;
    return true;
}

size_t File::ReadAt(int64_t position, void* buffer, size_t length)
{
    if (!m_File)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(position, kReading))
        return 0;
    const size_t count = std::fread(buffer, 1, length, m_File);
    if (count != length && std::ferror(m_File))
    {
        std::clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int64_t>(count);
    return count;
}

bool File::WriteAt(int64_t position, const void* data, size_t length)
{
    if (!m_File)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(position, kWriting))
        return false;
    if (std::fwrite(data, 1, length, m_File) != length)
    {
        std::clearerr(m_File);
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int64_t>(length);
    return true;
}
