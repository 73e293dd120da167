// The engine's file: an open system file, its path and the current position. A File
// belongs to one thread at a time. Relative paths are taken against the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum FilePermission : int
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb", truncating
    kReadWritePermission = 2, // "r+b"
    kAppendPermission = 3,    // "ab"
};

enum FileOpenOptions : int
{
    kFileOpenDefault = 0,
    kFileOpenSilent = 0x1, // no message on failure
    kFileOpenRetry = 0x2,  // up to four more attempts, 0.2 seconds apart
};

// The C library's mode text for an open mode; null for any other value.
const char* GetFileModeText(int mode);
// Opens the path (made absolute) with the mode's text; null on failure or a bad mode.
FILE* OpenFileWithMode(const std::string& path, int mode);

class File
{
public:
    File() = default;
    // Closes the file when it is still open: a File that goes away never leaves its system
    // file (and descriptor) open for the rest of the run.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, int mode, int options = kFileOpenDefault);
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }

    bool Write(const void* data, size_t length);
    // Answers the number of bytes read; a short count at the end of the file is no failure.
    size_t ReadAt(int64_t position, void* buffer, size_t length);
    bool WriteAt(int64_t position, const void* data, size_t length);

    // -1 after a failed seek, read or write. 64 bits wide, so that positions past 2 GB are
    // reached rather than wrapped.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    enum Direction
    {
        kNoDirection,
        kReading,
        kWriting,
    };
    bool SeekTo(int64_t position, Direction direction);

    Direction m_LastDirection = kNoDirection;
    int64_t m_Position = 0;
    std::string m_Path;
    FILE* m_File = nullptr;
};
