// Named messages that components of one game object send each other.
#pragma once

#include <cstdint>
#include <vector>

class Object;

// Kinds of values a message may carry besides objects (which carry their class ID).
enum MessageValueKind : int
{
    kMessageValueInt = 100000,
    kMessageValueBool = 100001,
    kMessageValueFloat = 100002,
    kMessageValueControllerColliderHit = 100003,
    kMessageValueCollision = 100004,
    kMessageValueVelocity = 100005,
    kMessageValueAnimatorMove = 100006,
    kMessageValueCollision2D = 100007,
};

struct MessageIdentifier
{
    enum Options : int
    {
        kDontSendToScripts = 0,
        kSendToScripts = 1,          // script components receive it through their catch-all handler
        kUseNotificationManager = 2, // gets no message ID and cannot be sent
        kDontSendToDisabled = 4,     // not delivered to disabled script components
    };

    MessageIdentifier(const char* name, int options, int parameterClassID = 0, const char* scriptParameterName = nullptr);
    MessageIdentifier(const MessageIdentifier&) = default;
    MessageIdentifier& operator=(const MessageIdentifier&) = default;

    const char* messageName;
    const char* scriptParameterName;
    int messageID = -1;
    int parameterClassID;
    int options;
};

// Every identifier defined so far, in definition order.
std::vector<MessageIdentifier*>& GetRegisteredMessageIdentifiers();
void FreeRegisteredMessageIdentifiers();

// The value that travels with a message: its kind (a class ID or a value kind), one word
// (an integer, a truth value, or the address of an object or record) and a second word.
struct MessageData
{
    int type = 0;
    uintptr_t data = 0;
    uintptr_t extra = 0;

    MessageData() = default;
    MessageData(int kind, uintptr_t value) : type(kind), data(value) {}
    static MessageData FromInt(intptr_t value) { return MessageData(kMessageValueInt, uintptr_t(value)); }
    static MessageData FromObject(Object* object, int classID) { return MessageData(classID, reinterpret_cast<uintptr_t>(object)); }
    intptr_t GetInt() const { return intptr_t(data); }
    Object* GetObject() const { return reinterpret_cast<Object*>(data); }
};
