/*
 * Builds a two-way table between key codes and key names and answers lookups in both directions.
 * The code-to-name map is filled first, from fixed lists and numbered ranges, and the name-to-code
 * map is then made by inverting it, so the two always come from one source. Either lookup builds
 * the tables on demand, and both share the two global pointers, which are null until then and
 * after clean-up.
 */
#include "Runtime/Input/KeyNames.h"

#include <cstdio>
#include <map>

namespace
{
std::map<int, std::string>* gCodeToName = nullptr;
std::map<std::string, int>* gNameToCode = nullptr;

// Writes the code-to-name side only; a second call with the same code replaces the earlier name.
void AddKey(int code, const std::string& name)
{
    (*gCodeToName)[code] = name;
}

void AddNamedKeys()
{
    const char* const control[] = {"backspace", "tab", "clear", "return", "pause", "escape"};
    const int controlCodes[] = {8, 9, 12, 13, 19, 27};
    for (int i = 0; i < 6; ++i)
        AddKey(controlCodes[i], control[i]);
    AddKey(32, "space");

    // Printable ASCII keys are named by their character; the percent sign and upper-case
    // letters have no key.
    for (int c = 33; c <= 64; ++c)
        if (c != 37)
            AddKey(c, std::string(1, static_cast<char>(c)));
    for (int c = 91; c <= 122; ++c)
        AddKey(c, std::string(1, static_cast<char>(c)));
    AddKey(127, "delete");

    char buffer[32];
    for (int i = 0; i <= 95; ++i)
    {
        // Codes 160 to 255, ending just below "[0]" at 256.
        std::snprintf(buffer, sizeof buffer, "world %d", i);
        AddKey(160 + i, buffer);
    }
    for (int i = 0; i <= 9; ++i)
    {
        std::snprintf(buffer, sizeof buffer, "[%d]", i);
        AddKey(256 + i, buffer);
    }

    const char* const named[] = {
        "[.]", "[/]", "[*]", "[-]", "[+]",                      // 266-270
        "enter", "equals",                                      // 271-272
        "up", "down", "right", "left",                          // 273-276
        "insert", "home", "end", "page up", "page down",        // 277-281
    };
    for (int i = 0; i < 16; ++i)
        AddKey(266 + i, named[i]);
    for (int i = 1; i <= 15; ++i)
    {
        std::snprintf(buffer, sizeof buffer, "f%d", i);
        // Function keys start at 282 because i starts at 1, so "f15" is 296; 297 to 299 stay
        // unnamed.
        AddKey(281 + i, buffer);
    }

    const char* const modifiers[] = {
        "numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl",
        "right alt", "left alt", "right cmd", "left cmd",                                // 300-310
        "left super", "right super", "alt gr", "compose", "help", "print screen", "sys req",
        "break", "menu", "power", "euro", "undo",                                        // 311-322
    };
    // The list must keep its order, since position gives the code: "undo" at index 22 gets 322,
    // the last code before the mouse buttons.
    for (int i = 0; i < 23; ++i)
        AddKey(300 + i, modifiers[i]);
    for (int i = 0; i <= 6; ++i)
    {
        std::snprintf(buffer, sizeof buffer, "mouse %d", i);
        AddKey(kMouseButton0 + i, buffer);
    }
}
} // namespace

void InitializeKeyNameMaps()
{
    if (gCodeToName)
        return;
    gCodeToName = new std::map<int, std::string>();
    gNameToCode = new std::map<std::string, int>();

    AddNamedKeys();
    char buffer[48];
    for (int joystick = 0; joystick < 12; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            if (joystick == 0)
                std::snprintf(buffer, sizeof buffer, "joystick button %d", button);
            else
                std::snprintf(buffer, sizeof buffer, "joystick %d button %d", joystick, button);
            // Joystick 0 leaves its number out of the name. Joystick 11 button 19 gives 330 + 220
            // + 19 = 569, the last code below kKeyCodeCount.
            AddKey(kJoystickButton0 + 20 * joystick + button, buffer);
        }
    }

    gNameToCode->clear();
    // Codes are visited in ascending order, so if two codes shared a name, the higher one would
    // win.
    for (const auto& [code, name] : *gCodeToName)
        (*gNameToCode)[name] = code;
}

void CleanupKeyNameMaps()
{
    delete gCodeToName;
    delete gNameToCode;
    // Nulling the pointers lets a later lookup build the tables again instead of reading freed
    // maps.
    gCodeToName = nullptr;
    gNameToCode = nullptr;
}

int GetKeyCodeByName(const std::string& name)
{
    if (!gNameToCode)
        InitializeKeyNameMaps();
    auto it = gNameToCode->find(name);
    return it == gNameToCode->end() ? 0 : it->second;
}

std::string GetKeyNameByCode(int code)
{
    if (!gCodeToName)
        InitializeKeyNameMaps();
    auto it = gCodeToName->find(code);
    return it == gCodeToName->end() ? std::string() : it->second;
}
