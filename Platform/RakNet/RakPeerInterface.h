// Stand-in for the RakNet kit's peer and its factory, over plain TCP on Linux sockets. Each
// connection is one TCP stream of frames: a 32-bit big-endian length, then that many bytes
// whose first is the message id. A connection opens with an ID_CONNECTION_REQUEST frame
// (then the password bytes); the far end answers ID_CONNECTION_REQUEST_ACCEPTED, or
// ID_ALREADY_CONNECTED, ID_CONNECTION_BANNED or ID_INVALID_PASSWORD, which also end it.
// An ID_DISCONNECTION_NOTIFICATION frame ends a connection in order; a stream that ends
// without one is reported as ID_CONNECTION_LOST.
//
// The peer has no thread of its own: it does its socket work when polled (Receive) and when
// it sends, all on the caller's thread, so one thread must use a peer at a time. It connects
// out only; the socket of Startup holds the peer's own port.
#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace RakNet
{
class PluginInterface2;

class RakPeerInterface
{
public:
    // The largest frame either side may send; a longer one ends the connection as lost.
    static constexpr size_t kMaxFrameBytes = 4u << 20;

    RakPeerInterface() = default;
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Binds the first descriptor's port (0 = any). An active peer answers true and keeps its
    // socket. The thread arguments are accepted for the kit's signature; the peer has no thread.
    bool Startup(unsigned short maxConnections, int threadSleepTimer, const SocketDescriptor* socketDescriptors,
                 unsigned socketDescriptorCount, int threadPriority = -99999);
    // Starts connecting to `host` (dotted IPv4 text or a host name); the outcome arrives later
    // as a packet (ID_CONNECTION_REQUEST_ACCEPTED or ID_CONNECTION_ATTEMPT_FAILED after every
    // attempt failed). False at once when the peer is not active, the address or port is
    // unusable, a connection to that address exists, or every connection slot is taken.
    bool Connect(const char* host, unsigned short remotePort, const char* passwordData, int passwordDataLength,
                 unsigned connectionSocketIndex = 0, unsigned sendConnectionAttemptCount = 12,
                 unsigned timeBetweenSendConnectionAttemptsMS = 500, unsigned timeoutTime = 0);
    // Notifies and closes every connection, waiting at most `blockDuration` ms for the notices
    // to leave; drops waiting packets and releases the port.
    void Shutdown(unsigned blockDuration, unsigned char orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const { return m_Active; }
    // A connection in progress or closing counts only when asked for.
    bool IsConnected(const SystemAddress& address, bool includeInProgress = false, bool includeDisconnecting = false) const;
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, unsigned char orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);

    // Moves data, then hands out the next waiting packet; null when none waits.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);
    // Sends one message (its first byte the message id) to a connected address; false when
    // there is no such connection or the message is empty or too long.
    bool Send(const char* data, size_t length, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              const SystemAddress& systemAddress, bool broadcast);

    void AttachPlugin(PluginInterface2* plugin);
    void DetachPlugin(PluginInterface2* plugin);

    // Established connections.
    unsigned short NumberOfConnections() const;
    unsigned short GetMaximumNumberOfPeers() const { return m_MaxConnections; }
    void SetIncomingPassword(const char* passwordData, int passwordDataLength);
    // Copies at most *length bytes of the password and sets *length to the password's length.
    void GetIncomingPassword(char* passwordData, int* passwordDataLength) const;
    // The peer's own address and port (port 0 while the peer is not active).
    SystemAddress GetInternalID() const;

private:
    using Clock = std::chrono::steady_clock;
    enum class State
    {
        Connecting,
        Requested,
        Connected,
    };
    struct Connection
    {
        SystemAddress address;
        int fd = -1;
        State state = State::Connecting;
        unsigned attemptsLeft = 0;
        std::chrono::milliseconds interval{0};
        Clock::time_point attemptDeadline;
        Clock::time_point nextAttempt;
        bool waitingToRetry = false;
        std::string password;
        std::vector<unsigned char> in;
        std::vector<unsigned char> out;
    };

    void Pump();
    void StartAttempt(Connection& c);
    // Whether the connection stays.
    bool PumpConnection(Connection& c);
    bool Flush(Connection& c);
    bool ReadFrames(Connection& c);
    void QueueFrame(Connection& c, const unsigned char* data, size_t length);
    void PushPacket(const SystemAddress& from, const unsigned char* data, size_t length);
    void PushPacket(const SystemAddress& from, unsigned char id) { PushPacket(from, &id, 1); }
    void CloseSocket(Connection& c);
    Connection* Find(const SystemAddress& address);
    const Connection* Find(const SystemAddress& address) const;

    bool m_Active = false;
    int m_BoundSocket = -1;
    unsigned short m_MaxConnections = 0;
    std::string m_IncomingPassword;
    std::vector<Connection> m_Connections;
    std::deque<Packet*> m_Packets;
    std::vector<PluginInterface2*> m_Plugins;
};

namespace RakNetworkFactory
{
RakPeerInterface* GetRakPeerInterface();
void DestroyRakPeerInterface(RakPeerInterface* peer);
} // namespace RakNetworkFactory
} // namespace RakNet
