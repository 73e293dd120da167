// Message dispatch: per class, the handler of each message; one bit matrix that answers
// "does class C handle message M" with one bit test.
#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using MessageHandlerFunction = void (*)(Object* receiver, int messageID, MessageData& data);
using CanHandleMessageFunction = bool (*)(Object* receiver, int messageID, MessageData& data);

class MessageForwarder
{
public:
    void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
    bool HasHandler(const MessageIdentifier& message) const;
    bool WillHandle(Object* receiver, const MessageIdentifier& message) const;

    void RegisterMessageCallback(int messageID, MessageHandlerFunction handler, int parameterClassID);
    void RegisterAllMessagesCallback(MessageHandlerFunction handler, CanHandleMessageFunction canHandle);
    // Takes the base's handlers where this class has none, and its catch-all handler.
    void AddBaseMessages(const MessageForwarder& base);

    MessageHandlerFunction GetHandler(int messageID) const
    {
        return messageID >= 0 && size_t(messageID) < m_Handlers.size() ? m_Handlers[size_t(messageID)] : nullptr;
    }
    int GetParameterClassID(int messageID) const
    {
        return messageID >= 0 && size_t(messageID) < m_Parameters.size() ? m_Parameters[size_t(messageID)] : 0;
    }

private:
    std::vector<MessageHandlerFunction> m_Handlers;
    std::vector<int> m_Parameters;
    MessageHandlerFunction m_CatchAll = nullptr;
    CanHandleMessageFunction m_CanHandle = nullptr;
};

class MessageHandler
{
public:
    // Numbers the identifiers (by name) and builds the name map.
    void InitializeMessageIdentifiers();
    // Inherits handlers down the class tree and builds the matrix from the registrations.
    void Initialize();

    bool HasMessageCallback(int classID, int messageID) const
    {
        if (unsigned(classID) >= unsigned(m_ClassCount) || unsigned(messageID) >= unsigned(m_MessageCount))
            return false;
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
        return (m_Matrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
    {
        m_Forwarders[size_t(classID)].HandleMessage(receiver, messageID, data);
    }
    // Turns one class's handling of a message off or on (its handler stays registered); the
    // physics write-back silences the colliders' transform-changed handling this way.
    void SetMessageHandled(int classID, int messageID, bool handled)
    {
        if (unsigned(classID) >= unsigned(m_ClassCount) || unsigned(messageID) >= unsigned(m_MessageCount))
            return;
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
        if (handled)
            m_Matrix[bit >> 5] |= 1u << (bit & 31);
        else
            m_Matrix[bit >> 5] &= ~(1u << (bit & 31));
    }
    bool WillHandle(Object* receiver, int classID, const MessageIdentifier& message) const
    {
        return HasMessageCallback(classID, message.messageID) && m_Forwarders[size_t(classID)].WillHandle(receiver, message);
    }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    const char* GetMessageName(int messageID) const { return m_Messages[size_t(messageID)].messageName; }
    int GetMessageParameterType(int messageID) const { return m_Messages[size_t(messageID)].parameterClassID; }
    MessageIdentifier GetMessageIdentifier(int messageID) const { return m_Messages[size_t(messageID)]; }
    int MessageIDForName(const char* name) const;

private:
    std::vector<MessageForwarder> m_Forwarders;
    std::vector<MessageIdentifier> m_Messages;
    std::map<std::string, int> m_NameToID;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<uint32_t> m_Matrix;
};

// Allocates the handler and the registration array, then numbers the messages.
void CreateMessageHandler();
void DestroyMessageHandler();
MessageHandler& GetMessageHandler();

// Handles the message on one object alone, by the class ID in its flags (components and
// assets alike); nothing when its class does not handle the message.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data);

void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandlerFunction handler, int parameterClassID);
void RegisterAllMessagesCallback(int classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle);
// The largest class ID among the classes derived from Component (computed once).
int GetMaxComponentClassID();
