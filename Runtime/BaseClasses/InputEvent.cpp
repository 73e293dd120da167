/*
 * Gives each input event its own heap copy of the command text, so copies can be changed and
 * destroyed independently. Copying, assignment and SetCommandName share one duplicating helper,
 * and the destructor frees the text.
 */
#include "Runtime/BaseClasses/InputEvent.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
char* DuplicateText(const char* text)
{
    if (!text)
        return nullptr;
    // The extra byte holds the terminator: "Copy" takes 5 bytes.
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(QUARN_MALLOC(kMemDefault, size));
    std::memcpy(copy, text, size);
    return copy;
}
} // namespace

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), commandName(DuplicateText(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent() { QUARN_FREE(kMemDefault, commandName); }

void InputEvent::SetCommandName(const char* name)
{
    // The copy is made before the old text is freed, so the name may point into this event's
    // current command text.
    char* copy = DuplicateText(name);
    QUARN_FREE(kMemDefault, commandName);
    commandName = copy;
}
