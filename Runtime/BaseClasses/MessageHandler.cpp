/*
 * Collects message identifiers and per-class handlers, then turns them into the tables that
 * dispatch reads. Identifiers add themselves on construction, and CreateMessageHandler numbers
 * them; only then can classes register handlers, because registrations are stored by message ID.
 * MessageHandler::Initialize merges base-class handlers into derived classes, copies the result
 * and sets one matrix bit per handled class and message. SendMessageDirect tests that bit and
 * calls the forwarder, which prefers a specific handler over the catch-all.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>

namespace
{
// Starts as a constant null and is allocated on first use, so identifiers defined as globals in
// other sources can register whatever order their constructors run in.
std::vector<MessageIdentifier*>* g_Identifiers = nullptr;
MessageHandler* g_MessageHandler = nullptr;
// Registrations made before MessageHandler::Initialize.
std::vector<MessageForwarder>* g_Registrations = nullptr;
int g_MaxComponentClassID = -1;

std::vector<MessageForwarder>& Registrations()
{
    if (!g_Registrations)
        g_Registrations = new std::vector<MessageForwarder>();
    return *g_Registrations;
}

int LargestRegisteredClassID()
{
    int largest = -1;
    for (int c = 0; c < kClassCount; ++c)
        if (Object::FindClassRecord(c))
            largest = c;
    return largest;
}
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, int options_, int parameterClassID_, const char* scriptParameterName_)
    : messageName(name), scriptParameterName(scriptParameterName_), parameterClassID(parameterClassID_), options(options_)
{
    // The list keeps the address, so an identifier must outlive its use there. Copies, such as
    // those in m_Messages, use the defaulted copy constructor and do not register.
    GetRegisteredMessageIdentifiers().push_back(this);
}

std::vector<MessageIdentifier*>& GetRegisteredMessageIdentifiers()
{
    if (!g_Identifiers)
        g_Identifiers = new std::vector<MessageIdentifier*>();
    return *g_Identifiers;
}

void FreeRegisteredMessageIdentifiers()
{
    delete g_Identifiers;
    g_Identifiers = nullptr;
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const
{
    if (MessageHandlerFunction handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (m_CatchAll)
        m_CatchAll(receiver, messageID, data);
}

// Answers for the class as a whole, which is what the matrix records. A catch-all counts only for
// messages flagged kSendToScripts.
bool MessageForwarder::HasHandler(const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID))
        return true;
    return m_CatchAll && (message.options & MessageIdentifier::kSendToScripts);
}

// Unlike HasHandler, this asks the receiver itself when only the catch-all would take the message,
// so two objects of one class can give different answers.
bool MessageForwarder::WillHandle(Object* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID))
        return true;
    if (m_CatchAll && (message.options & MessageIdentifier::kSendToScripts))
    {
        if (!m_CanHandle)
            return false;
        MessageData empty;
        return m_CanHandle(receiver, message.messageID, empty);
    }
    return false;
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessageHandlerFunction handler, int parameterClassID)
{
    if (messageID < 0)
        return;
    // Both arrays grow together, indexed by message ID: registering ID 7 first makes 8 slots, with
    // 0 to 6 left null. An ID of -1, which an unnumbered identifier has, was turned away above.
    if (m_Handlers.size() <= size_t(messageID))
    {
        m_Handlers.resize(size_t(messageID) + 1, nullptr);
        m_Parameters.resize(size_t(messageID) + 1, 0);
    }
    m_Handlers[size_t(messageID)] = handler;
    m_Parameters[size_t(messageID)] = parameterClassID;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageHandlerFunction handler, CanHandleMessageFunction canHandle)
{
    m_CatchAll = handler;
    m_CanHandle = canHandle;
}

// Only empty slots are filled, so when Initialize applies the bases from nearest to farthest, the
// closest override wins.
void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    if (m_Handlers.size() < base.m_Handlers.size())
    {
        m_Handlers.resize(base.m_Handlers.size(), nullptr);
        m_Parameters.resize(base.m_Handlers.size(), 0);
    }
    for (size_t i = 0; i < base.m_Handlers.size(); ++i)
        if (!m_Handlers[i] && base.m_Handlers[i])
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_Parameters[i] = base.m_Parameters[i];
        }
    if (!m_CatchAll)
        m_CatchAll = base.m_CatchAll;
}

// Gives definitions with the same name one shared ID, in strcmp order: "Awake" and "Start" alone
// would become 0 and 1. Conflicting definitions are only reported, and numbering continues with
// the first.
void MessageHandler::InitializeMessageIdentifiers()
{
    struct Less
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    // Keys are compared by their text, since equal names in separate definitions may have
    // different addresses.
    std::map<const char*, MessageIdentifier*, Less> byName;
    for (MessageIdentifier* id : GetRegisteredMessageIdentifiers())
    {
        if (id->options & MessageIdentifier::kUseNotificationManager)
            continue;
        auto found = byName.find(id->messageName);
        if (found == byName.end())
        {
            byName.emplace(id->messageName, id);
            continue;
        }
        const MessageIdentifier& first = *found->second;
        const char* a = first.scriptParameterName ? first.scriptParameterName : "";
        const char* b = id->scriptParameterName ? id->scriptParameterName : "";
        if (first.parameterClassID != id->parameterClassID || std::strcmp(a, b) != 0)
            ErrorString(std::string("There are conflicting definitions of the message: ") + id->messageName +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        // Both differences are reported when both exist; the first definition stays.
        if (first.options != id->options)
            ErrorString(std::string("There are conflicting options of the message: ") + id->messageName);
    }
    m_Messages.clear();
    m_NameToID.clear();
    for (auto& entry : byName)
    {
        const int messageID = int(m_Messages.size());
        m_Messages.push_back(*entry.second);
        m_Messages.back().messageID = messageID;
        m_NameToID.emplace(entry.first, messageID);
    }
    m_MessageCount = int(m_Messages.size());
    // The first pass numbered copies. This one writes the ID back to every original, duplicates
    // included, because senders and registrations read it from there. Notification-manager
    // identifiers are skipped and so stay outside the matrix.
    for (MessageIdentifier* id : GetRegisteredMessageIdentifiers())
    {
        if (id->options & MessageIdentifier::kUseNotificationManager)
            continue;
        auto it = m_NameToID.find(id->messageName);
        id->messageID = it != m_NameToID.end() ? it->second : -1;
    }
}

void MessageHandler::Initialize()
{
    std::vector<MessageForwarder>& registrations = Registrations();
    registrations.resize(size_t(LargestRegisteredClassID() + 1));

    for (int c = 0; c < int(registrations.size()); ++c)
    {
        if (!Object::FindClassRecord(c))
            continue;
        // Climbs the base chain and stops at class ID 0 without merging that class.
        for (int base = Object::BaseClassID(c); base != 0; base = Object::BaseClassID(base))
            if (base < int(registrations.size()))
                registrations[size_t(c)].AddBaseMessages(registrations[size_t(base)]);
    }

    m_Forwarders = registrations;
    m_ClassCount = int(m_Forwarders.size());
    m_MessageCount = int(m_Messages.size());
    // Rounds up to whole 32-bit words: 10 classes and 7 messages need 70 bits, hence (70 + 31) /
    // 32 = 3 words.
    m_Matrix.assign((size_t(m_ClassCount) * size_t(m_MessageCount) + 31) / 32, 0);
    for (int c = 0; c < m_ClassCount; ++c)
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageForwarder& forwarder = m_Forwarders[size_t(c)];
            if (!forwarder.HasHandler(m_Messages[size_t(m)]))
                continue;
            // A registered type of 0 skips the check. On a mismatch the bit stays clear, so the
            // handler is never called with a value of another type through SendMessageDirect.
            const int registered = forwarder.GetParameterClassID(m);
            if (forwarder.GetHandler(m) && registered != 0 && registered != m_Messages[size_t(m)].parameterClassID)
            {
                char text[512];
                std::snprintf(text, sizeof(text),
                              "The message: %s in the class with classID: %d uses a parameter type that is different from "
                              "the message's parameter type: %d != %d.",
                              m_Messages[size_t(m)].messageName, c, registered, m_Messages[size_t(m)].parameterClassID);
                ErrorString(text);
                continue;
            }
            // Bits are grouped by message, one per class. With 10 classes, class 5 and message 6
            // give bit 65, which is word 2, bit 1; HasMessageCallback and SetMessageHandled must
            // use the same formula.
            const size_t bit = size_t(c) + size_t(m_ClassCount) * size_t(m);
            m_Matrix[bit >> 5] |= 1u << (bit & 31);
        }
    // The handler works on its own copy from here on, so a later registration has no effect on it
    // until Initialize runs again.
    registrations.clear();
}

int MessageHandler::MessageIDForName(const char* name) const
{
    auto it = m_NameToID.find(name);
    return it != m_NameToID.end() ? it->second : -1;
}

void CreateMessageHandler()
{
    if (!g_MessageHandler)
        g_MessageHandler = QUARN_NEW(MessageHandler, kMemNewDelete)();
    // Registrations are indexed by message ID and numbering may change the IDs, so earlier ones
    // are dropped; classes have to register after this call.
    Registrations().clear();
    g_MessageHandler->InitializeMessageIdentifiers();
}

void DestroyMessageHandler()
{
    QUARN_DELETE(g_MessageHandler, kMemNewDelete);
    g_MessageHandler = nullptr;
    delete g_Registrations;
    g_Registrations = nullptr;
    g_MaxComponentClassID = -1;
}

// Valid only between CreateMessageHandler and DestroyMessageHandler, as the pointer is
// dereferenced unchecked.
MessageHandler& GetMessageHandler() { return *g_MessageHandler; }

// The cached value lasts until DestroyMessageHandler resets it to -1; with no derived classes the
// result is 0.
int GetMaxComponentClassID()
{
    if (g_MaxComponentClassID < 0)
    {
        std::vector<int> classes;
        Object::FindAllDerivedClasses(2, classes, false);
        g_MaxComponentClassID = classes.empty() ? 0 : classes.back();
    }
    return g_MaxComponentClassID;
}

void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int classID = receiver.GetCachedClassID();
    // This test is also the bounds check for HandleMessage, which indexes m_Forwarders directly.
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(&receiver, classID, message.messageID, data);
}

static MessageForwarder& RegistrationFor(int classID)
{
    std::vector<MessageForwarder>& registrations = Registrations();
    const size_t needed = size_t(std::max(classID, GetMaxComponentClassID())) + 1;
    if (registrations.size() < needed)
        registrations.resize(needed);
    // The reference holds only until a later registration grows the vector, so callers use it at
    // once.
    return registrations[size_t(classID)];
}

void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandlerFunction handler, int parameterClassID)
{
    RegistrationFor(classID).RegisterMessageCallback(message.messageID, handler, parameterClassID);
}

void RegisterAllMessagesCallback(int classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle)
{
    RegistrationFor(classID).RegisterAllMessagesCallback(handler, canHandle);
}
