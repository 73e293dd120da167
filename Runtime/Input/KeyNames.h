// Key codes and their names. Every key, mouse button and joystick button has a code from 0 to 569
// (0 = no key); the names are what data files store for an axis's buttons and what scripts may
// pass instead of a code. Both lookups are exact (byte for byte, case-sensitive).
#pragma once

#include <string>

enum
{
    kKeyCodeCount = 570,
    kMouseButton0 = 323,    // "mouse 0"; mouse button i is 323 + i
    kJoystickButton0 = 330, // "joystick button 0"; joystick j button b is 330 + 20 j + b
};

// Fills the two maps; does its work only the first time it runs in a process.
void InitializeKeyNameMaps();
// Frees the maps (class clean-up at shut-down).
void CleanupKeyNameMaps();

// The code of a name; 0 when the name is not in the table.
int GetKeyCodeByName(const std::string& name);
// The name of a code; the empty string when the code has no name.
std::string GetKeyNameByCode(int code);
