// A server for tests on 127.0.0.1 (an ephemeral port) that speaks the kit's framing: it
// answers each connection request with a chosen message id, records every frame a client sends
// after that, answers frames through a test-given responder and sends frames on demand.
#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A background thread runs all socket work in rounds of poll, read, answer, send and drop, while
// the test's thread leaves requests and reads records in fields guarded by m_Mutex. A request made
// by Send, SendRaw or DropAll therefore takes effect a few milliseconds later, when the thread
// reaches that step of a round. A client must first have its connection request accepted before
// its frames are recorded or queued bytes go to it.
class FakeRakServer
{
public:
    using Bytes = std::vector<unsigned char>;
    using Responder = std::function<std::vector<Bytes>(const Bytes& frame)>;

    explicit FakeRakServer(unsigned char answer = RakNet::ID_CONNECTION_REQUEST_ACCEPTED) : m_Answer(answer)
    {
        m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_Listen, 8) != 0)
            throw std::runtime_error("FakeRakServer: cannot listen");
        socklen_t size = sizeof address;
        // The bind used port 0, so the kernel picked a free port; it has to be read back before
        // clients can be told where to connect.
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_Port = ntohs(address.sin_port);
        // Started last, since Run uses the listening socket at once and every member must be
        // constructed by then.
        m_Thread = std::thread([this] { Run(); });
    }

    ~FakeRakServer()
    {
        // Run checks this flag once a round. The join must come before the closes, because until
        // then the thread still uses m_Clients and the sockets. Each round ends by erasing entries
        // whose fd is -1, so those left here hold open sockets.
        m_Stop = true;
        m_Thread.join();
        for (Client& c : m_Clients)
            close(c.fd);
        close(m_Listen);
    }

    unsigned short Port() const { return m_Port; }
    RakNet::SystemAddress Address() const
    {
        RakNet::SystemAddress a;
        a.SetBinaryAddress("127.0.0.1");
        a.port = m_Port;
        return a;
    }

    void SetResponder(Responder responder)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Responder = std::move(responder);
    }
    std::vector<Bytes> Frames()
    {
        // Returns a copy under the lock, because the server thread may append to m_Frames while
        // the caller looks at the result.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Frames;
    }
    size_t FrameCount()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Frames.size();
    }
    std::vector<std::string> Passwords()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Passwords;
    }
    // Counts accepted requests only; a refused one, or a bare TCP connection that sent no request,
    // is left out. The count rises just after the answer is written, so a client can see its
    // acceptance slightly earlier.
    int AcceptedConnections() const { return m_Accepted.load(); }
    // Frames to every client that was answered.
    void Send(const Bytes& frame) { SendRaw(Framed(frame)); }
    // Bytes as they stand (a broken frame header, say).
    void SendRaw(const Bytes& bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The queue is emptied every round whether or not a client was there to receive it, so
        // bytes queued before a client is accepted are lost to that client. Once the client has
        // read the acceptance they reach it, since the same thread marks it answered before it
        // next looks at the queue.
        m_Outgoing.push_back(bytes);
    }
    // Ends every connection, with a disconnection notice first when asked.
    void DropAll(bool notify)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Bytes queued before this call still go out first, because Run sends m_Outgoing before it
        // looks at m_Drop. Clients not yet answered are closed too.
        m_Drop = notify ? 2 : 1;
    }

    static Bytes Framed(const Bytes& frame)
    {
        // The length counts the frame's bytes without the header: a 300-byte frame starts with 00
        // 00 01 2C, then its 300 bytes.
        const uint32_t n = static_cast<uint32_t>(frame.size());
        Bytes out = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                     static_cast<unsigned char>(n)};
        out.insert(out.end(), frame.begin(), frame.end());
        return out;
    }

private:
    struct Client
    {
        int fd = -1;
        bool answered = false;
        Bytes in;
    };

    static void WriteAll(int fd, const Bytes& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would by default end the whole test process. A send may take only part of
            // the bytes, hence the loop. On an error the rest is dropped.
            const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    void Run()
    {
        while (!m_Stop)
        {
            // Slot 0 is the listening socket and slot i + 1 belongs to m_Clients[i]. The pairing
            // holds for the round because clients are only appended or marked with fd -1 until the
            // erase at its end.
            std::vector<pollfd> fds{{m_Listen, POLLIN, 0}};
            for (Client& c : m_Clients)
                fds.push_back({c.fd, POLLIN, 0});
            // The 5 ms limit lets the thread notice m_Stop, m_Outgoing and m_Drop when no socket
            // has anything to report, as nothing else wakes it.
            poll(fds.data(), fds.size(), 5);
            if (fds[0].revents & POLLIN)
            {
                const int fd = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    m_Clients.push_back({fd, false, {}});
            }
            for (size_t i = 0; i < m_Clients.size(); ++i)
            {
                // A client accepted in this round has no slot in fds yet; it is read from the next
                // round on.
                if (i + 1 >= fds.size() || !(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                unsigned char buffer[4096];
                const ssize_t n = recv(m_Clients[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    m_Clients[i].in.insert(m_Clients[i].in.end(), buffer, buffer + n);
                else if (n == 0)
                {
                    // End of stream. Data read in earlier rounds already went through
                    // HandleFrames, so only an incomplete frame can be left in the buffer.
                    close(m_Clients[i].fd);
                    m_Clients[i].fd = -1;
                }
            }
            // Must run before the lock below: HandleFrames takes m_Mutex itself, and a std::mutex
            // can't be locked twice by one thread.
            HandleFrames();
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const Bytes& bytes : m_Outgoing)
                for (Client& c : m_Clients)
                    if (c.fd >= 0 && c.answered)
                        WriteAll(c.fd, bytes);
            m_Outgoing.clear();
            if (m_Drop)
            {
                for (Client& c : m_Clients)
                {
                    if (c.fd < 0)
                        continue;
                    if (m_Drop == 2)
                        WriteAll(c.fd, Framed({RakNet::ID_DISCONNECTION_NOTIFICATION}));
                    close(c.fd);
                    c.fd = -1;
                }
                m_Drop = 0;
            }
            std::erase_if(m_Clients, [](const Client& c) { return c.fd < 0; });
        }
    }

    // Takes each complete frame off the front of a client's buffer and leaves a partial one for a
    // later round. The first connection request is answered with m_Answer; after acceptance every
    // frame is recorded and given to the responder, including a disconnection notice.
    void HandleFrames()
    {
        for (Client& c : m_Clients)
        {
            while (c.fd >= 0 && c.in.size() >= 4)
            {
                const uint32_t n = (uint32_t(c.in[0]) << 24) | (uint32_t(c.in[1]) << 16) | (uint32_t(c.in[2]) << 8) | c.in[3];
                // Subtracting from the size, which is at least 4 here, avoids a wrap: for n =
                // 0xFFFFFFFF, n + 4 in 32 bits would be 3 and the frame would look complete.
                if (c.in.size() - 4 < n)
                    break;
                const Bytes frame(c.in.begin() + 4, c.in.begin() + 4 + n);
                c.in.erase(c.in.begin(), c.in.begin() + 4 + n);
                if (!c.answered)
                {
                    // Anything sent ahead of the connection request is discarded without a record
                    // or an answer.
                    if (frame.empty() || frame[0] != RakNet::ID_CONNECTION_REQUEST)
                        continue;
                    {
                        std::lock_guard<std::mutex> lock(m_Mutex);
                        // Stored before the answer goes out, so a client that has seen the answer
                        // finds its password in Passwords(). A request with no password adds an
                        // empty string.
                        m_Passwords.emplace_back(frame.begin() + 1, frame.end());
                    }
                    WriteAll(c.fd, Framed({m_Answer}));
                    if (m_Answer != RakNet::ID_CONNECTION_REQUEST_ACCEPTED)
                    {
                        close(c.fd);
                        c.fd = -1;
                        break;
                    }
                    c.answered = true;
                    ++m_Accepted;
                    continue;
                }
                Responder responder;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Frames.push_back(frame);
                    // Copied so that it can be called without the lock; a responder may then use
                    // SetResponder, Frames or Send without deadlock. The frame is recorded before
                    // any reply, so a test that has the reply can rely on Frames() holding it.
                    responder = m_Responder;
                }
                if (responder)
                    for (const Bytes& reply : responder(frame))
                        WriteAll(c.fd, Framed(reply));
            }
        }
    }

    unsigned char m_Answer;
    int m_Listen = -1;
    unsigned short m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Accepted{0};
    std::mutex m_Mutex;
    Responder m_Responder;
    std::vector<Bytes> m_Frames;
    std::vector<std::string> m_Passwords;
    std::vector<Bytes> m_Outgoing;
    // 0 is no request, 1 closes the connections without notice, 2 sends the disconnection
    // notification first.
    int m_Drop = 0;
    std::vector<Client> m_Clients; // server thread only
};

// Polls `poll` until `done` holds; false after a bound of about ten seconds (a hang guard, not
// a timing check).
template <typename Poll, typename Done>
bool PumpUntil(Poll poll, Done done)
{
    // Polls before each check, so `done` is tested at least once after a poll. The bound is 10000
    // rounds with a 1 ms sleep, plus whatever the polls take.
    for (int i = 0; i < 10000; ++i)
    {
        poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
