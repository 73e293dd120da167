#include "Platform/RakNet/RakPeerInterface.h"

#include "Platform/RakNet/LightweightDatabaseClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace RakNet
{
std::string SystemAddress::ToString(bool writePort) const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, sizeof text);
    std::string result = text;
    if (writePort)
        result += ":" + std::to_string(port);
    return result;
}

bool SystemAddress::SetBinaryAddress(const char* text)
{
    in_addr address{};
    if (!text || inet_pton(AF_INET, text, &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    return true;
}

bool SocketLayer::DomainNameToIP(const char* domainName, char ip[16])
{
    if (!domainName || !*domainName)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(domainName, nullptr, &hints, &found) != 0 || !found)
        return false;
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, ip, 16) != nullptr;
    freeaddrinfo(found);
    return ok;
}

PluginInterface2::~PluginInterface2()
{
    if (m_Peer)
        m_Peer->DetachPlugin(this);
}

RakPeerInterface::~RakPeerInterface()
{
    Shutdown(0);
    for (PluginInterface2* plugin : m_Plugins)
        plugin->m_Peer = nullptr;
}

bool RakPeerInterface::Startup(unsigned short maxConnections, int, const SocketDescriptor* socketDescriptors,
                               unsigned socketDescriptorCount, int)
{
    if (m_Active)
        return true;
    if (!socketDescriptors || socketDescriptorCount == 0)
        return false;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(socketDescriptors[0].port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!socketDescriptors[0].host.empty() && inet_pton(AF_INET, socketDescriptors[0].host.c_str(), &local.sin_addr) != 1)
    {
        close(fd);
        return false;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    {
        close(fd);
        return false;
    }
    m_BoundSocket = fd;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

bool RakPeerInterface::Connect(const char* host, unsigned short remotePort, const char* passwordData, int passwordDataLength,
                               unsigned, unsigned sendConnectionAttemptCount, unsigned timeBetweenSendConnectionAttemptsMS, unsigned)
{
    if (!m_Active || !host || remotePort == 0)
        return false;
    SystemAddress address;
    address.port = remotePort;
    if (!address.SetBinaryAddress(host))
    {
        char ip[16];
        if (!SocketLayer::DomainNameToIP(host, ip) || !address.SetBinaryAddress(ip))
            return false;
    }
    if (address.binaryAddress == 0 || address.binaryAddress == 0xFFFFFFFFu)
        return false;
    if (Find(address) || m_Connections.size() >= m_MaxConnections)
        return false;

    Connection c;
    c.address = address;
    c.attemptsLeft = std::max(1u, sendConnectionAttemptCount);
    c.interval = std::chrono::milliseconds(std::max(1u, timeBetweenSendConnectionAttemptsMS));
    if (passwordData && passwordDataLength > 0)
        c.password.assign(passwordData, static_cast<size_t>(passwordDataLength));
    StartAttempt(c);
    m_Connections.push_back(std::move(c));
    return true;
}

void RakPeerInterface::StartAttempt(Connection& c)
{
    --c.attemptsLeft;
    const Clock::time_point now = Clock::now();
    c.attemptDeadline = now + c.interval;
    c.nextAttempt = now + c.interval;
    c.waitingToRetry = false;
    c.state = State::Connecting;
    c.in.clear();
    c.out.clear();
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0)
    {
        c.waitingToRetry = true;
        return;
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(c.address.port);
    remote.sin_addr.s_addr = c.address.binaryAddress;
    if (connect(c.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)
    {
        CloseSocket(c);
        c.waitingToRetry = true;
    }
}

void RakPeerInterface::CloseSocket(Connection& c)
{
    if (c.fd >= 0)
    {
        shutdown(c.fd, SHUT_WR);
        close(c.fd);
    }
    c.fd = -1;
}

void RakPeerInterface::Shutdown(unsigned blockDuration, unsigned char, PacketPriority)
{
    for (Connection& c : m_Connections)
    {
        if (c.state == State::Connected && c.fd >= 0)
        {
            const unsigned char notice = ID_DISCONNECTION_NOTIFICATION;
            QueueFrame(c, &notice, 1);
        }
    }
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(blockDuration);
    for (Connection& c : m_Connections)
    {
        while (c.fd >= 0 && !c.out.empty() && Flush(c))
        {
            if (c.out.empty())
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{c.fd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left));
        }
        CloseSocket(c);
    }
    m_Connections.clear();
    for (Packet* packet : m_Packets)
        DeallocatePacket(packet);
    m_Packets.clear();
    if (m_BoundSocket >= 0)
        close(m_BoundSocket);
    m_BoundSocket = -1;
    m_Active = false;
}

RakPeerInterface::Connection* RakPeerInterface::Find(const SystemAddress& address)
{
    for (Connection& c : m_Connections)
        if (c.address == address)
            return &c;
    return nullptr;
}

const RakPeerInterface::Connection* RakPeerInterface::Find(const SystemAddress& address) const
{
    for (const Connection& c : m_Connections)
        if (c.address == address)
            return &c;
    return nullptr;
}

bool RakPeerInterface::IsConnected(const SystemAddress& address, bool includeInProgress, bool) const
{
    const Connection* c = Find(address);
    if (!c)
        return false;
    return c->state == State::Connected || includeInProgress;
}

void RakPeerInterface::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, unsigned char,
                                       PacketPriority)
{
    auto it = std::find_if(m_Connections.begin(), m_Connections.end(), [&](const Connection& c) { return c.address == target; });
    if (it == m_Connections.end())
        return;
    if (sendDisconnectionNotification && it->state == State::Connected && it->fd >= 0)
    {
        const unsigned char notice = ID_DISCONNECTION_NOTIFICATION;
        QueueFrame(*it, &notice, 1);
        Flush(*it);
    }
    CloseSocket(*it);
    m_Connections.erase(it);
}

void RakPeerInterface::QueueFrame(Connection& c, const unsigned char* data, size_t length)
{
    const uint32_t n = static_cast<uint32_t>(length);
    const unsigned char header[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                                     static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
    c.out.insert(c.out.end(), header, header + 4);
    c.out.insert(c.out.end(), data, data + length);
}

bool RakPeerInterface::Flush(Connection& c)
{
    while (!c.out.empty())
    {
        const ssize_t sent = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.out.erase(c.out.begin(), c.out.begin() + sent);
    }
    return true;
}

void RakPeerInterface::PushPacket(const SystemAddress& from, const unsigned char* data, size_t length)
{
    auto* packet = new Packet;
    packet->systemAddress = from;
    packet->length = static_cast<unsigned>(length);
    packet->bitSize = static_cast<unsigned>(length * 8);
    packet->data = new unsigned char[length ? length : 1];
    if (length)
        std::memcpy(packet->data, data, length);
    m_Packets.push_back(packet);
}

// Reads what has arrived and hands out the whole frames; false when the stream ended or broke
// (the caller reports that as its state requires).
bool RakPeerInterface::ReadFrames(Connection& c)
{
    unsigned char buffer[16384];
    for (;;)
    {
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
        {
            c.in.insert(c.in.end(), buffer, buffer + got);
            continue;
        }
        if (got == 0)
            return false;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool RakPeerInterface::PumpConnection(Connection& c)
{
    const Clock::time_point now = Clock::now();
    if (c.state == State::Connecting)
    {
        bool failedAttempt = c.waitingToRetry;
        if (c.fd >= 0)
        {
            pollfd p{c.fd, POLLOUT, 0};
            if (poll(&p, 1, 0) > 0)
            {
                int error = 0;
                socklen_t size = sizeof error;
                getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error == 0)
                {
                    // Sized once and filled: gcc 12 reports a false overflow in the growth
                    // that inserting into a one-byte vector inlines.
                    std::vector<unsigned char> request(1 + c.password.size());
                    request[0] = ID_CONNECTION_REQUEST;
                    std::copy(c.password.begin(), c.password.end(), request.begin() + 1);
                    QueueFrame(c, request.data(), request.size());
                    c.state = State::Requested;
                    c.attemptDeadline = now + c.interval * (c.attemptsLeft + 1);
                }
                else
                {
                    CloseSocket(c);
                    c.waitingToRetry = failedAttempt = true;
                }
            }
            else if (now >= c.attemptDeadline)
            {
                CloseSocket(c);
                c.waitingToRetry = failedAttempt = true;
            }
        }
        if (failedAttempt)
        {
            if (c.attemptsLeft == 0)
            {
                PushPacket(c.address, ID_CONNECTION_ATTEMPT_FAILED);
                return false;
            }
            if (now >= c.nextAttempt)
                StartAttempt(c);
            return true;
        }
        if (c.state == State::Connecting)
            return true;
    }

    if (!Flush(c))
    {
        PushPacket(c.address, c.state == State::Connected ? ID_CONNECTION_LOST : ID_CONNECTION_ATTEMPT_FAILED);
        return false;
    }
    const bool open = ReadFrames(c);
    while (c.in.size() >= 4)
    {
        const uint32_t length = (uint32_t(c.in[0]) << 24) | (uint32_t(c.in[1]) << 16) | (uint32_t(c.in[2]) << 8) | c.in[3];
        if (length == 0 || length > kMaxFrameBytes)
        {
            PushPacket(c.address, c.state == State::Connected ? ID_CONNECTION_LOST : ID_CONNECTION_ATTEMPT_FAILED);
            return false;
        }
        if (c.in.size() - 4 < length)
            break;
        const unsigned char* frame = c.in.data() + 4;
        const unsigned char id = frame[0];
        if (c.state == State::Requested)
        {
            if (id == ID_CONNECTION_REQUEST_ACCEPTED)
            {
                c.state = State::Connected;
                PushPacket(c.address, frame, length);
            }
            else
            {
                // A refusal (already connected, banned, wrong password) is reported as sent;
                // anything else before acceptance is a failed attempt.
                const bool refusal = id == ID_ALREADY_CONNECTED || id == ID_CONNECTION_BANNED || id == ID_INVALID_PASSWORD;
                PushPacket(c.address, refusal ? id : static_cast<unsigned char>(ID_CONNECTION_ATTEMPT_FAILED));
                return false;
            }
        }
        else
        {
            PushPacket(c.address, frame, length);
            if (id == ID_DISCONNECTION_NOTIFICATION)
                return false;
        }
        c.in.erase(c.in.begin(), c.in.begin() + 4 + length);
    }
    if (!open)
    {
        PushPacket(c.address, c.state == State::Connected ? ID_CONNECTION_LOST : ID_CONNECTION_ATTEMPT_FAILED);
        return false;
    }
    if (c.state == State::Requested && now >= c.attemptDeadline)
    {
        PushPacket(c.address, ID_CONNECTION_ATTEMPT_FAILED);
        return false;
    }
    return true;
}

void RakPeerInterface::Pump()
{
    for (size_t i = 0; i < m_Connections.size();)
    {
        if (PumpConnection(m_Connections[i]))
        {
            ++i;
            continue;
        }
        CloseSocket(m_Connections[i]);
        m_Connections.erase(m_Connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Packet* RakPeerInterface::Receive()
{
    if (m_Active)
        Pump();
    if (m_Packets.empty())
        return nullptr;
    Packet* packet = m_Packets.front();
    m_Packets.pop_front();
    return packet;
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (!packet)
        return;
    delete[] packet->data;
    delete packet;
}

bool RakPeerInterface::Send(const char* data, size_t length, PacketPriority, PacketReliability, char,
                            const SystemAddress& systemAddress, bool broadcast)
{
    if (!m_Active || !data || length == 0 || length > kMaxFrameBytes)
        return false;
    bool sent = false;
    for (Connection& c : m_Connections)
    {
        if (c.state != State::Connected || c.fd < 0 || (broadcast ? c.address == systemAddress : c.address != systemAddress))
            continue;
        QueueFrame(c, reinterpret_cast<const unsigned char*>(data), length);
        Flush(c); // a broken stream is reported by the next Receive
        sent = true;
    }
    return sent;
}

void RakPeerInterface::AttachPlugin(PluginInterface2* plugin)
{
    if (!plugin || plugin->m_Peer == this)
        return;
    if (plugin->m_Peer)
        plugin->m_Peer->DetachPlugin(plugin);
    plugin->m_Peer = this;
    m_Plugins.push_back(plugin);
}

void RakPeerInterface::DetachPlugin(PluginInterface2* plugin)
{
    auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (it == m_Plugins.end())
        return;
    m_Plugins.erase(it);
    plugin->m_Peer = nullptr;
}

unsigned short RakPeerInterface::NumberOfConnections() const
{
    return static_cast<unsigned short>(
        std::count_if(m_Connections.begin(), m_Connections.end(), [](const Connection& c) { return c.state == State::Connected; }));
}

void RakPeerInterface::SetIncomingPassword(const char* passwordData, int passwordDataLength)
{
    if (passwordData && passwordDataLength > 0)
        m_IncomingPassword.assign(passwordData, static_cast<size_t>(passwordDataLength));
    else
        m_IncomingPassword.clear();
}

void RakPeerInterface::GetIncomingPassword(char* passwordData, int* passwordDataLength) const
{
    if (!passwordDataLength)
        return;
    const int n = std::min<int>(*passwordDataLength, static_cast<int>(m_IncomingPassword.size()));
    if (passwordData && n > 0)
        std::memcpy(passwordData, m_IncomingPassword.data(), static_cast<size_t>(n));
    *passwordDataLength = static_cast<int>(m_IncomingPassword.size());
}

SystemAddress RakPeerInterface::GetInternalID() const
{
    SystemAddress result;
    if (!m_Active || m_BoundSocket < 0)
        return result;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(m_BoundSocket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return result;
    result.binaryAddress = local.sin_addr.s_addr;
    result.port = ntohs(local.sin_port);
    return result;
}

RakPeerInterface* RakNetworkFactory::GetRakPeerInterface() { return new RakPeerInterface; }

void RakNetworkFactory::DestroyRakPeerInterface(RakPeerInterface* peer) { delete peer; }
} // namespace RakNet
