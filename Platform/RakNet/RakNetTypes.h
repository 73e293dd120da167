// Stand-in for the RakNet kit's basic types: addresses, received packets, socket settings and
// the message ids the engine reads. On Linux the kit's peer speaks its own framing over TCP
// (see RakPeerInterface.h), so it reaches only peers of this kit, never a real RakNet server.
#pragma once

#include <cstdint>
#include <string>

namespace RakNet
{
// The first byte of every packet.
enum DefaultMessageIDTypes : unsigned char
{
    ID_CONNECTION_REQUEST = 4, // our framing: first frame of a connection, then the password
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
};

enum PacketReliability
{
    UNRELIABLE = 0,
    RELIABLE_ORDERED = 3,
};

// An IPv4 address (network byte order) and a port (host byte order).
struct SystemAddress
{
    uint32_t binaryAddress = 0;
    uint16_t port = 0;

    // "a.b.c.d", with ":port" when asked.
    std::string ToString(bool writePort = true) const;
    // False when `text` is not a dotted IPv4 address; the port stays.
    bool SetBinaryAddress(const char* text);
    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

inline constexpr SystemAddress UNASSIGNED_SYSTEM_ADDRESS{0xFFFFFFFFu, 0xFFFF};

// One received message: its bytes (first byte the message id) and who sent it. Owned by the
// peer that handed it out; give it back with DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    unsigned length = 0;
    unsigned bitSize = 0;
    unsigned char* data = nullptr;
};

// One local socket: its port (0 = any free port) and the local address to bind ("" = any).
struct SocketDescriptor
{
    SocketDescriptor() = default;
    SocketDescriptor(unsigned short localPort, const char* hostAddress) : port(localPort)
    {
        if (hostAddress)
            host = hostAddress;
    }
    unsigned short port = 0;
    std::string host;
};

// Host-name resolution to dotted IPv4 text (the first IPv4 address the resolver gives).
namespace SocketLayer
{
bool DomainNameToIP(const char* domainName, char ip[16]);
}
} // namespace RakNet
