#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/Tests/FakeRakServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace RakNet;
using Bytes = FakeRakServer::Bytes;

namespace
{
// Holds a copy of the packet's bytes, because the packet itself goes back to the peer as soon as
// it has been read.
struct ReceivedPacket
{
    Bytes bytes;
    SystemAddress from;
};

// Owns a started peer and keeps the packets it hands out in arrival order, so a test can wait for
// one id without losing those that come after it.
class Peer
{
public:
    explicit Peer(unsigned short maxConnections = 4)
    {
        const SocketDescriptor socket(0, nullptr);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the
        // function and can't be used in a constructor. Port 0 lets tests run side by side without
        // a port clash.
        EXPECT_TRUE(m_Peer.Startup(maxConnections, 30, &socket, 1));
    }
    RakPeerInterface& operator*() { return m_Peer; }
    RakPeerInterface* operator->() { return &m_Peer; }

    void Poll()
    {
        while (Packet* p = m_Peer.Receive())
        {
            // The copy has to be made before DeallocatePacket, after which p must not be used.
            received.push_back({Bytes(p->data, p->data + p->length), p->systemAddress});
            m_Peer.DeallocatePacket(p);
        }
    }
    // Polls until a packet with this id arrives; it and those before it are dropped.
    bool WaitFor(unsigned char id)
    {
        const bool found = PumpUntil([&] { Poll(); }, [&] {
            for (const ReceivedPacket& p : received)
                if (!p.bytes.empty() && p.bytes[0] == id)
                    return true;
            return false;
        });
        // With ids 16, 99 and 5 waiting, WaitFor(99) drops 16 and 99, leaves 99 in lastPacket and
        // keeps 5 for a later wait. When the wait times out nothing is dropped.
        while (found && !received.empty())
        {
            const bool last = received.front().bytes[0] == id;
            lastPacket = received.front();
            received.erase(received.begin());
            if (last)
                break;
        }
        return found;
    }

    std::vector<ReceivedPacket> received;
    ReceivedPacket lastPacket;

private:
    RakPeerInterface m_Peer;
};

// Gives a loopback port on which nothing listens: the kernel picks a free one for the bind, and
// the socket is closed without ever listening, so a connection attempt there is refused.
unsigned short ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}
} // namespace

TEST(RakPeer, ConnectsExchangesMessagesAndHearsTheFarEndLeave)
{
    FakeRakServer server;
    // Replies with id 99 and the frame's last byte, so the message 42, 1, 2, 3 sent below comes
    // back as 99, 3. That shows the payload arrived, not just that some reply did.
    server.SetResponder([](const Bytes& frame) { return std::vector<Bytes>{Bytes{99, frame.back()}}; });
    Peer peer;
    ASSERT_TRUE(peer->Connect("127.0.0.1", server.Port(), "pw", 2));
    // Nothing has polled the peer since Connect, so the connection is still in progress and counts
    // only when the second argument asks for it.
    EXPECT_FALSE(peer->IsConnected(server.Address()));
    EXPECT_TRUE(peer->IsConnected(server.Address(), true));
    ASSERT_TRUE(peer.WaitFor(ID_CONNECTION_REQUEST_ACCEPTED));
    EXPECT_EQ(peer.lastPacket.from, server.Address());
    EXPECT_TRUE(peer->IsConnected(server.Address()));
    EXPECT_EQ(peer->NumberOfConnections(), 1);
    EXPECT_EQ(server.Passwords(), std::vector<std::string>{"pw"});

    const char message[] = {42, 1, 2, 3};
    EXPECT_TRUE(peer->Send(message, sizeof message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false));
    ASSERT_TRUE(peer.WaitFor(99));
    EXPECT_EQ(peer.lastPacket.bytes, (Bytes{99, 3}));
    // Exactly one frame: the connection request goes to Passwords() and is not recorded here.
    EXPECT_EQ(server.Frames(), std::vector<Bytes>{Bytes(message, message + 4)});

    server.DropAll(true);
    ASSERT_TRUE(peer.WaitFor(ID_DISCONNECTION_NOTIFICATION));
    // With in-progress connections included as well, the answer shows that the entry is gone
    // rather than back in a connecting state.
    EXPECT_FALSE(peer->IsConnected(server.Address(), true));
    EXPECT_FALSE(peer->Send(message, sizeof message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false));
}

TEST(RakPeer, AStreamThatEndsWithoutNoticeOrWithAnOversizedFrameIsALostConnection)
{
    for (bool oversized : {false, true})
    {
        FakeRakServer server;
        Peer peer;
        // Waiting for the acceptance matters in both passes: the server sends raw bytes only to
        // accepted clients, and a connection has to be established before it can be lost.
        ASSERT_TRUE(peer->Connect("127.0.0.1", server.Port(), nullptr, 0));
        ASSERT_TRUE(peer.WaitFor(ID_CONNECTION_REQUEST_ACCEPTED));
        if (oversized)
            server.SendRaw({0xFF, 0xFF, 0xFF, 0xFF, 1});
        else
            server.DropAll(false);
        ASSERT_TRUE(peer.WaitFor(ID_CONNECTION_LOST)) << oversized;
        EXPECT_EQ(peer->NumberOfConnections(), 0);
    }
}

TEST(RakPeer, ARefusedConnectionIsReportedAsTheServerAnsweredIt)
{
    for (unsigned char answer : {ID_ALREADY_CONNECTED, ID_CONNECTION_BANNED, ID_INVALID_PASSWORD})
    {
        FakeRakServer server(answer);
        Peer peer;
        ASSERT_TRUE(peer->Connect("127.0.0.1", server.Port(), nullptr, 0));
        ASSERT_TRUE(peer.WaitFor(answer)) << int(answer);
        // A refusal must remove the connection entirely, not leave it waiting for another attempt.
        EXPECT_FALSE(peer->IsConnected(server.Address(), true));
    }
}

TEST(RakPeer, ConnectionAttemptFailsAfterEveryAttempt)
{
    Peer peer;
    SystemAddress target;
    target.SetBinaryAddress("127.0.0.1");
    target.port = ClosedPort();
    // Socket index 0, then 3 attempts 5 ms apart. The defaults of 12 attempts at 500 ms would make
    // the test run for seconds.
    ASSERT_TRUE(peer->Connect("127.0.0.1", target.port, nullptr, 0, 0, 3, 5));
    ASSERT_TRUE(peer.WaitFor(ID_CONNECTION_ATTEMPT_FAILED));
    EXPECT_EQ(peer.lastPacket.from, target);
    EXPECT_FALSE(peer->IsConnected(target, true));
}

TEST(RakPeer, ConnectIsRefusedAtOnceWhenItCannotStart)
{
    FakeRakServer server;
    RakPeerInterface idle;
    EXPECT_FALSE(idle.Connect("127.0.0.1", server.Port(), nullptr, 0)) << "not started";

    // A single slot, so the one accepted Connect below fills the peer. The two refused calls
    // before it must not use the slot up, or that Connect would fail.
    Peer peer(1);
    EXPECT_FALSE(peer->Connect("127.0.0.1", 0, nullptr, 0)) << "port 0";
    EXPECT_FALSE(peer->Connect("0.0.0.0", server.Port(), nullptr, 0)) << "address 0";
    ASSERT_TRUE(peer->Connect("127.0.0.1", server.Port(), nullptr, 0));
    EXPECT_FALSE(peer->Connect("127.0.0.1", server.Port(), nullptr, 0)) << "same address twice";
    FakeRakServer other;
    // The second server differs in port, so this is a new address and only the lack of a free slot
    // can refuse it. The first connection, never polled, holds its slot while still in progress.
    EXPECT_FALSE(peer->Connect("127.0.0.1", other.Port(), nullptr, 0)) << "every slot taken";
}

TEST(RakPeer, ShutdownNotifiesTheFarEndAndReleasesThePort)
{
    FakeRakServer server;
    Peer peer;
    EXPECT_NE(peer->GetInternalID().port, 0);
    ASSERT_TRUE(peer->Connect("127.0.0.1", server.Port(), nullptr, 0));
    ASSERT_TRUE(peer.WaitFor(ID_CONNECTION_REQUEST_ACCEPTED));
    // Allows up to 100 ms for the notice to leave, since no later poll will send it.
    peer->Shutdown(100);
    EXPECT_FALSE(peer->IsActive());
    EXPECT_EQ(peer->GetInternalID().port, 0);
    EXPECT_EQ(peer->Receive(), nullptr);
    // The poll step is empty because the peer is already shut down; the loop only gives the
    // server's thread time to read the notice.
    EXPECT_TRUE(PumpUntil([] {}, [&] { return server.FrameCount() == 1; }));
    EXPECT_EQ(server.Frames()[0], Bytes{ID_DISCONNECTION_NOTIFICATION});
}

TEST(RakPeer, APluginOutlivingItsPeerOrItsPeerOutlivingItLeavesNoDanglingLink)
{
    auto client = std::make_unique<LightweightDatabaseClient>();
    {
        RakPeerInterface peer;
        peer.AttachPlugin(client.get());
        EXPECT_EQ(client->GetPeer(), &peer);
    }
    EXPECT_EQ(client->GetPeer(), nullptr);
    RakPeerInterface peer;
    peer.AttachPlugin(client.get());
    // The plugin goes first this time. The peer is destroyed at the end of the test and would
    // reach a dead object if it still listed the plugin.
    client.reset();
    const unsigned char version[3] = {2, 0, 0};
    LightweightDatabaseClient unattached;
    unattached.QueryTable(version, "t", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, SystemAddress{}, false); // sends nothing
}

TEST(BitStream, ReadsPastTheEndFailAndLeaveTheStreamWhereItWas)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03};
    BitStream in(bytes, sizeof bytes);
    uint32_t u32 = 7;
    // Four bytes are wanted and three exist. The failed read must change neither the variable nor
    // the position, which the next read proves by starting at the first byte and giving 0x0102.
    EXPECT_FALSE(in.Read(u32));
    EXPECT_EQ(u32, 7u);
    uint16_t u16;
    ASSERT_TRUE(in.Read(u16));
    EXPECT_EQ(u16, 0x0102);
    char two[2];
    EXPECT_FALSE(in.ReadBytes(two, 2));
    EXPECT_FALSE(in.IgnoreBytes(2));
    // Two of the three bytes were read, and the failed ReadBytes and IgnoreBytes must leave the
    // last one unread.
    EXPECT_EQ(in.GetNumberOfUnreadBytes(), 1u);
}

TEST(BitStream, AnAddressTravelsAsItsComplementAndABigEndianPort)
{
    SystemAddress address;
    address.SetBinaryAddress("10.1.2.3");
    address.port = 0x5BAA;
    BitStream out;
    out.Write(address);
    // Each address byte is inverted: 10 becomes 255 - 10 = 245 = 0xF5, and 1, 2, 3 become 0xFE,
    // 0xFD, 0xFC. The port follows as it is, high byte first: 0x5B * 256 + 0xAA = 23466.
    EXPECT_EQ(out.Bytes(), (Bytes{0xF5, 0xFE, 0xFD, 0xFC, 0x5B, 0xAA}));
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    SystemAddress back;
    ASSERT_TRUE(in.Read(back));
    EXPECT_EQ(back, address);
    EXPECT_EQ(back.ToString(), "10.1.2.3:23466");
}

namespace
{
// One column of each type and two rows: one with every cell set, and one that mixes unset cells
// with an empty text.
DataStructures::Table SampleTable()
{
    using Table = DataStructures::Table;
    Table table;
    table.columns = {{"n", Table::NUMERIC}, {"text", Table::STRING}, {"bin", Table::BINARY}};
    Table::Row row;
    row.rowId = 5;
    row.cells.resize(3);
    row.cells[0].Set(12.5);
    row.cells[1].Set("hello");
    // The explicit length is needed because the data starts with a zero byte, at which a C string
    // would end.
    row.cells[2].Set("\0\1\2", 3);
    table.rows.push_back(row);
    Table::Row sparse;
    sparse.rowId = 6;
    sparse.cells.resize(3);
    // Set to an empty text, which is not the same as unset: cells 0 and 2 of this row are never
    // set. The round trip must keep the two apart.
    sparse.cells[1].Set("");
    table.rows.push_back(sparse);
    return table;
}
} // namespace

TEST(TableSerializer, ATableComesBackAsItWasWritten)
{
    BitStream out;
    TableSerializer::SerializeTable(SampleTable(), out);
    DataStructures::Table back;
    ASSERT_TRUE(TableSerializer::DeserializeTable(out.GetData(), out.GetNumberOfBytesUsed(), back));
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[2].name, "bin");
    EXPECT_EQ(back.columns[2].type, DataStructures::Table::BINARY);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0].rowId, 5u);
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(back.rows[0].cells[0].i, 12.5);
    EXPECT_EQ(std::string(back.rows[0].cells[1].c.begin(), back.rows[0].cells[1].c.end()), "hello");
    EXPECT_EQ(back.rows[0].cells[2].c.size(), 3u);
    EXPECT_TRUE(back.rows[1].cells[0].isEmpty);
    EXPECT_FALSE(back.rows[1].cells[1].isEmpty);
    EXPECT_TRUE(back.rows[1].cells[1].c.empty());
}

TEST(TableSerializer, EveryCutOrPaddedTableIsRefused)
{
    BitStream out;
    TableSerializer::SerializeTable(SampleTable(), out);
    const Bytes whole = out.Bytes();
    // Tries every shorter length, from no bytes at all to one byte missing, so a cut inside each
    // field is covered.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        DataStructures::Table table;
        // Starts with a column in the table so that the check below shows a refusal clears what
        // the caller passed in, rather than leaving it alone.
        table.columns.resize(1);
        EXPECT_FALSE(TableSerializer::DeserializeTable(whole.data(), cut, table)) << cut;
        EXPECT_TRUE(table.columns.empty() && table.rows.empty()) << cut;
    }
    Bytes padded = whole;
    // A single byte after a complete table is enough for refusal: the input must be used up
    // exactly.
    padded.push_back(0);
    DataStructures::Table table;
    EXPECT_FALSE(TableSerializer::DeserializeTable(padded.data(), padded.size(), table));
}

TEST(TableSerializer, CountsAndTypesTheBytesCannotBackAreRefusedBeforeAnythingIsSized)
{
    // Each case is well formed up to the one value that must cause the refusal. In the second, the
    // four zero bytes after type 7 are a row count of 0, so nothing but the type is wrong.
    const std::vector<Bytes> cases = {
        {0xFF, 0xFF, 0, 0},                                // 65535 columns in 2 bytes
        {0, 1, 1, 'a', 7, 0, 0, 0, 0},                     // column type 7
        {0, 0, 0xFF, 0xFF, 0xFF, 0xFF},                    // 4 billion rows
        {0, 1, 1, 'a', 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, // text longer than the rest
    };
    for (const Bytes& bytes : cases)
    {
        DataStructures::Table table;
        // The cases are 4, 9, 6 and 18 bytes long, so the printed size tells which one failed.
        EXPECT_FALSE(TableSerializer::DeserializeTable(bytes.data(), bytes.size(), table)) << bytes.size();
    }
}
