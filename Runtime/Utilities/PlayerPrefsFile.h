// The file format of the preferences store and its reader and writer over byte buffers (the reader
// takes outside bytes and is written to be fed anything).
//
// Layout, all integers little-endian:
//   "QPRF"  u32 version (1)  u32 entry count
//   per entry: u8 kind ('i' integer, 's' string), u32 key length, key bytes,
//              then an i32 for an integer, or u32 length and the bytes for a string
//   u32 CRC-32 of every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PlayerPrefsValue
{
    enum Kind : uint8_t
    {
        kInt = 'i',
        kString = 's',
    };
    Kind kind = kInt;
    int32_t intValue = 0;
    std::string stringValue;

    bool operator==(const PlayerPrefsValue& other) const
    {
        return kind == other.kind && (kind == kInt ? intValue == other.intValue : stringValue == other.stringValue);
    }
};

using PlayerPrefsMap = std::map<std::string, PlayerPrefsValue>;

// Parses a whole file. On any malformed input answers false with `error` set and `out` empty.
bool ReadPlayerPrefsFile(const uint8_t* data, size_t size, PlayerPrefsMap& out, std::string& error);

std::vector<uint8_t> WritePlayerPrefsFile(const PlayerPrefsMap& prefs);
