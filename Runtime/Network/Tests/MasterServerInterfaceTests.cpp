/*
 * Runs the master-server client against fake servers on the loopback address and checks the bytes
 * it sends, the state it keeps, and the logs and script messages it produces. The fixture swaps
 * the client's clock, local address list and message target for file-level state, so a test moves
 * time by adding to g_Now and reads outcomes from g_Messages and g_Logs. Tests that need a
 * connection pump it: the query peer advances through the frame hook, the host peer through
 * FakeNetworkManager::Poll, until an expected message or frame count appears. Others hand crafted
 * packets straight to ProcessPacket, which needs no connection.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/Tests/FakeRakServer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace RakNet;
using Bytes = FakeRakServer::Bytes;
using Table = DataStructures::Table;

namespace
{
// One message as the hook saw it. The equality covers name and argument, since several outcomes
// share the name OnMasterServerEvent and differ in the number alone.
struct ScriptMessage
{
    std::string name;
    int value;
    bool operator==(const ScriptMessage& other) const { return name == other.name && value == other.value; }
};
// These live at file level because the client's hooks are plain function pointers, and a lambda
// turned into one cannot capture a fixture member. SetUp resets them, so nothing carries over from
// one test to the next.
std::vector<ScriptMessage> g_Messages;
std::vector<std::string> g_Logs;
// Fake time in seconds. The client's last-update and last-query times start at 0, so a start at
// 1000 puts both far in the past.
time_t g_Now = 1000;

// Fills two slots and leaves the other eight as the caller passed them; the returned 2 tells how
// many are valid. Two slots of 16 bytes make the 32-byte address cell the registration test
// expects.
int TwoAddresses(char (&slots)[10][16])
{
    std::strcpy(slots[0], "10.0.0.2");
    std::strcpy(slots[1], "192.168.1.5");
    return 2;
}

// A network manager whose answers are public fields, so a test can change them between two frames,
// as when a player joins. It owns a real peer, which the client uses for registration, and records
// the two redirection callbacks for comparison.
class FakeNetworkManager final : public IMasterServerNetworkManager
{
public:
    // With start false the peer is never started, which gives the case of a manager that exists
    // but runs no host. Port 0 lets the system pick a free port, so a test must ask the peer for
    // its port instead of assuming one.
    explicit FakeNetworkManager(bool start = true)
    {
        const SocketDescriptor socket(0, nullptr);
        if (start)
            peer.Startup(8, 30, &socket, 1);
    }
    bool IsServer() override { return server; }
    int GetConnectionCount() override { return connections; }
    int GetMaxConnections() override { return maxConnections; }
    bool GetUseNat() override { return nat; }
    RakPeerInterface* GetPeer() override { return &peer; }
    int GetDebugLevel() override { return debugLevel; }
    void ChangeFacilitatorID(const SystemAddress& address) override { facilitators.push_back(address); }
    void SetOldMasterServerAddress(const SystemAddress& address) override { oldMasterServers.push_back(address); }

    // What a network manager does each frame: hand the master server's packets over.
    void Poll(MasterServerInterface& client)
    {
        // Drains the queue until Receive answers null. The packet is released after ProcessPacket
        // returns, because the client reads its bytes during the call and leaves the release to
        // its caller.
        while (Packet* packet = peer.Receive())
        {
            client.ProcessPacket(*packet);
            peer.DeallocatePacket(packet);
        }
    }

    RakPeerInterface peer;
    bool server = true;
    int connections = 3;
    int maxConnections = 8;
    bool nat = false;
    int debugLevel = 2;
    std::vector<SystemAddress> facilitators, oldMasterServers;
};

// A decoded row update. Columns and cells run in parallel: cells[i] holds the value of columns[i].
// Mode starts at -1, which a byte from the wire cannot produce.
struct RowUpdate
{
    Bytes protocol;
    std::string table;
    int mode = -1;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<std::pair<std::string, Table::ColumnType>> columns;
    std::vector<Table::Cell> cells;
};

// Reads a 16-bit length followed by that many bytes without a terminator. Length 0 gives an empty
// string and consumes two bytes, which is how an absent password appears.
std::string ReadShortString(BitStream& in)
{
    uint16_t length = 0;
    in.Read(length);
    std::string text(length, '\0');
    in.ReadBytes(text.data(), length);
    return text;
}

// Decodes a frame in wire order: id byte, three version bytes, table name, password, mode, row-id
// flag, optional row id, column count, then name, type and value for each column. It uses EXPECT
// checks because gtest's ASSERT macros return without a value and so do not compile in a function
// that returns one.
RowUpdate ParseUpdate(const Bytes& frame)
{
    RowUpdate update;
    EXPECT_EQ(frame.at(0), ID_DATABASE_UPDATE_ROW);
    BitStream in(frame.data() + 1, frame.size() - 1);
    update.protocol.resize(3);
    in.ReadBytes(update.protocol.data(), 3);
    update.table = ReadShortString(in);
    EXPECT_EQ(ReadShortString(in), "");
    uint8_t mode = 0, hasRowId = 0, count = 0;
    in.Read(mode);
    in.Read(hasRowId);
    update.mode = mode;
    update.hasRowId = hasRowId != 0;
    // The identifier is on the wire only when the flag is set. Reading it regardless would swallow
    // the column count and the start of the first column name.
    if (update.hasRowId)
        in.Read(update.rowId);
    in.Read(count);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = ReadShortString(in);
        uint8_t type = 0;
        in.Read(type);
        update.columns.emplace_back(name, Table::ColumnType(type));
        Table::Cell cell;
        // The type byte decides the encoding: a number is an 8-byte double, while text and binary
        // share a 32-bit size followed by the bytes.
        if (type == Table::NUMERIC)
        {
            double value = 0;
            in.Read(value);
            cell.Set(value);
        }
        else
        {
            uint32_t size = 0;
            in.Read(size);
            std::vector<char> bytes(size);
            in.ReadBytes(bytes.data(), size);
            cell.Set(bytes.data(), size);
        }
        update.cells.push_back(cell);
    }
    // Nothing may be left over. A field read with the wrong width shifts what follows, and this
    // check catches such a shift even when the values happen to look plausible.
    EXPECT_EQ(in.GetNumberOfUnreadBytes(), 0u);
    return update;
}

// Builds the string from the cell's full byte range instead of up to a zero, so a stray terminator
// sent with the text would make the comparison fail.
std::string Text(const Table::Cell& cell) { return std::string(cell.c.begin(), cell.c.end()); }

// The identifier follows the id byte with its highest byte first: 42 becomes 200, 0, 0, 0, 42.
Bytes RowIdentifier(uint32_t id)
{
    return {200, static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 8),
            static_cast<unsigned char>(id)};
}

// The new master server comes first and the facilitator second. Both have the same form, so
// swapping them would still parse and would send the client to the wrong place.
Bytes Redirection(const SystemAddress& masterServer, const SystemAddress& facilitator)
{
    BitStream out;
    out.Write(static_cast<uint8_t>(201));
    out.Write(masterServer);
    out.Write(facilitator);
    return out.Bytes();
}

// The reply table: four columns of the master server's own, the eight host columns, its text.
Table HostListTable()
{
    Table table;
    // The order here fixes the cell numbers used below: the host columns take cells 4 to 11 and
    // the server's text takes cell 12.
    table.columns = {{"a", Table::NUMERIC},  {"b", Table::NUMERIC},    {"c", Table::NUMERIC},      {"d", Table::NUMERIC},
                     {"NAT", Table::NUMERIC}, {"Game name", Table::STRING}, {"Connected players", Table::NUMERIC},
                     {"Player limit", Table::NUMERIC}, {"Password protected", Table::NUMERIC}, {"IP address", Table::BINARY},
                     {"Port", Table::NUMERIC}, {"Comment", Table::STRING}, {"Text", Table::STRING}};
    // Appends one row. A null name, comment or text leaves its cell unset, which differs from an
    // empty string: Beta has no comment cell value, while Delta has an empty one.
    const auto row = [&](const char* name, std::vector<char> ip, double port, const char* comment, const char* text, double players) {
        Table::Row r;
        // One cell for each of the 13 columns. Cells 0 to 3 are never set, so the client has to
        // cope with unset cells in columns that are not its own.
        r.cells.resize(13);
        r.cells[4].Set(1.0);
        if (name)
            r.cells[5].Set(name);
        r.cells[6].Set(players);
        // Converting a NaN to an integer is undefined in C++, so the client has to test for it
        // before the cast. The first query test expects 0.
        r.cells[7].Set(std::nan(""));
        r.cells[8].Set(0.0);
        r.cells[9].Set(ip.data(), ip.size());
        r.cells[10].Set(port);
        if (comment)
            r.cells[11].Set(comment);
        if (text)
            r.cells[12].Set(text);
        table.rows.push_back(r);
    };
    // Four slots of 16 bytes, zero-filled so that each copied address is terminated. Slots 0 and 1
    // hold addresses, slot 2 is empty and slot 3 is filled again.
    std::vector<char> two(64, 0);
    std::strcpy(two.data(), "10.0.0.2");
    std::strcpy(two.data() + 16, "192.168.1.5");
    std::strcpy(two.data() + 48, "10.9.9.9"); // after an empty slot: not read
    // Twenty is not a multiple of 16, so these bytes cannot be split into whole slots.
    std::vector<char> twenty(20, '1');
    std::vector<char> full(16, '7'); // a slot without a zero byte: 16 characters
    // Of the five rows, Alpha, Beta and Delta are well formed and become hosts 0, 1 and 2. The
    // malformed ones sit between Beta and Delta, so a reader that stopped at the first bad row
    // would lose Delta. The player counts 1e300 and -1e300 lie outside the 32-bit range on either
    // side.
    row("Alpha", two, 25000, "hi", "row1", 3);
    row("Beta", twenty, 25001, nullptr, "row2", 1e300);
    row(nullptr, two, 25002, "x", "row3", 1);  // no game name: malformed
    row("Gamma", two, 0, "x", "row4", 1);      // port 0: malformed
    row("Delta", full, 25003, "", "row5", -1e300);
    return table;
}

Bytes HostListReply()
{
    BitStream out;
    out.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    TableSerializer::SerializeTable(HostListTable(), out);
    return out.Bytes();
}

// Installs the fakes before a test and removes them after it. Tests declare the fake server and
// network manager before the client, so the client is destroyed first, while the objects it works
// with still exist.
class MasterServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Messages.clear();
        g_Logs.clear();
        g_Now = 1000;
        MasterServerInterface::SetClockForTests([] { return g_Now; });
        MasterServerInterface::SetLocalAddressSourceForTests(&TwoAddresses);
        MasterServerInterface::SetScriptMessageHookForTests(
            [](const MessageIdentifier& message, int value) { g_Messages.push_back({message.messageName, value}); });
        // The message may be null, and building a std::string from a null pointer is undefined, so
        // null is stored as an empty line.
        SetLogEntryHandler([](const char* message, const char*, LogType) { g_Logs.emplace_back(message ? message : ""); }, true);
    }
    // The hooks and the network manager are process-wide, so they would outlast the test. By now
    // the test's own manager has been destroyed, and the pointer to it has to go before another
    // test runs.
    void TearDown() override
    {
        SetLogEntryHandler(nullptr, true);
        SetMasterServerNetworkManager(nullptr);
        MasterServerInterface::SetClockForTests(nullptr);
        MasterServerInterface::SetLocalAddressSourceForTests(nullptr);
        MasterServerInterface::SetScriptMessageHookForTests(nullptr);
    }

    // Looks for the text anywhere within a line, so a test can name the telling part of a log and
    // ignore what surrounds it.
    static bool Logged(const std::string& text)
    {
        for (const std::string& line : g_Logs)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static bool Sent(const ScriptMessage& message)
    {
        return std::find(g_Messages.begin(), g_Messages.end(), message) != g_Messages.end();
    }
    // Sets a name and a port but no binary address, so the address stays 0 and the client has to
    // resolve the name on its first use.
    static void PointAt(MasterServerInterface& client, unsigned short port)
    {
        client.SetMasterServerHostName("127.0.0.1");
        client.SetMasterServerPort(port);
    }
    // The packet borrows the caller's bytes and does not copy them. The non-const reference
    // rejects a temporary, which would be gone before the packet is processed.
    static Packet From(const SystemAddress& sender, Bytes& bytes)
    {
        Packet packet;
        packet.systemAddress = sender;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned>(bytes.size());
        return packet;
    }
    // Registers and waits for the row identifier the server gives.
    static void RegisterAndWait(MasterServerInterface& client, FakeNetworkManager& manager, const std::string& name,
                                const std::string& comment)
    {
        // An ASSERT that fails in this helper ends the helper alone, not the test that called it.
        client.RegisterHost("match3", name, comment);
        // The success message stays in g_Messages, so a second use in the same test would find the
        // old one and return at once. Tests that register again wait for the server's frame count
        // instead.
        ASSERT_TRUE(PumpUntil([&] { manager.Poll(client); }, [&] { return Sent({"OnMasterServerEvent", 3}); }));
    }

    const ScriptMessage kHostListReceived{"OnMasterServerEvent", MasterServerInterface::kHostListReceived};
};
} // namespace

// Follows one query from the call to the list: the request waits for the connection, goes out once
// it is accepted, and the reply is turned into hosts while the frame hook is pumped.
TEST_F(MasterServerTest, AHostListQueryConnectsAsksForTheGameTypeAndReadsTheWellFormedRows)
{
    FakeRakServer server;
    server.SetResponder([](const Bytes& frame) {
        return frame[0] == ID_DATABASE_QUERY_REQUEST ? std::vector<Bytes>{HostListReply()} : std::vector<Bytes>{};
    });
    MasterServerInterface client;
    PointAt(client, server.Port());
    client.QueryHostList("match3");
    // The connection needs pumping before it is up, so right after the call the request can only
    // be pending.
    EXPECT_TRUE(client.IsPendingQuery());
    ASSERT_TRUE(PumpUntil([&] { client.OnFrameHook(); }, [&] { return Sent(kHostListReceived); }));
    EXPECT_FALSE(client.IsPendingQuery());

    // Message id, protocol version 2.0.0, table name, no password, no columns, no row ids.
    EXPECT_EQ(server.Frames(), std::vector<Bytes>{Bytes({ID_DATABASE_QUERY_REQUEST, 2, 0, 0, 0, 6, 'm', 'a', 't', 'c', 'h', '3', 0, 0,
                                                         0, 0, 0, 0, 0})});
    const std::vector<HostData>& hosts = client.GetHostList();
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].gameName, "Alpha");
    // The reply has no column for the game type, so the client has to fill in the one it asked
    // for.
    EXPECT_EQ(hosts[0].gameType, "match3");
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_EQ(hosts[0].playerLimit, 0) << "not a number reads as 0";
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{"10.0.0.2", "192.168.1.5"}));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_FALSE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].comment, "hi");
    EXPECT_EQ(hosts[0].serverRowText, "row1");

    // A 20-byte address column: logged with its size as a number, the host listed without addresses.
    EXPECT_EQ(hosts[1].gameName, "Beta");
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_TRUE(Logged("Malformed data inside IP information packet. Size was 20.000000"));
    EXPECT_EQ(hosts[1].comment, "") << "absent comment";
    EXPECT_EQ(hosts[1].connectedPlayers, INT32_MAX) << "out-of-range numbers are clamped";

    EXPECT_EQ(hosts[2].gameName, "Delta");
    EXPECT_EQ(hosts[2].ip, std::vector<std::string>{"7777777777777777"});
    EXPECT_EQ(hosts[2].connectedPlayers, INT32_MIN);
    EXPECT_TRUE(Logged("Received malformed data in the host list from the master server\n"));
    // One message announces the whole reply, whatever the number of rows.
    EXPECT_EQ(std::count(g_Messages.begin(), g_Messages.end(), kHostListReceived), 1);

    // Twenty idle seconds without registration close the query peer.
    g_Now += 21;
    client.OnFrameHook();
    EXPECT_FALSE(client.GetQueryPeer()->IsActive());
}

// The inactive peer shows that the refusal comes before any connection is started. Unlike a
// registration with an empty type, this tells scripts nothing.
TEST_F(MasterServerTest, AnEmptyQueryTypeIsLoggedWithoutAScriptMessage)
{
    MasterServerInterface client;
    client.QueryHostList("");
    EXPECT_TRUE(Logged("Empty game type given in QueryHostList(), aborting query."));
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_FALSE(client.GetQueryPeer()->IsActive());
    EXPECT_FALSE(client.IsPendingQuery());
}

// The stored address stays 0 after the failure, which leaves the name to be resolved again once a
// caller has set one.
TEST_F(MasterServerTest, WithoutAHostNameNothingIsResolvedOrReached)
{
    MasterServerInterface client;
    EXPECT_EQ(client.GetMasterServerHostName(), "");
    EXPECT_EQ(client.GetMasterServerAddress().port, MasterServerInterface::kDefaultPort);
    client.QueryHostList("match3");
    EXPECT_TRUE(Logged("Cannot resolve master server address"));
    EXPECT_TRUE(Sent({"OnFailedToConnectToMasterServer", -3}));
    EXPECT_EQ(client.GetMasterServerAddress().binaryAddress, 0u);
}

// Each case lacks exactly one thing, so its event can have one cause: the empty type and the empty
// name are tried with a running host.
TEST_F(MasterServerTest, RegistrationIsRefusedWithItsEventForEachMissingPiece)
{
    struct Case
    {
        const char* type;
        const char* name;
        int manager; // 0 none, 1 not running, 2 running
        const char* error;
        int event;
    };
    const Case cases[] = {
        {"", "Room", 2, "Empty game type given during host registration, aborting", 0},
        {"match3", "", 2, "Empty game name given during host registration, aborting", 1},
        {"match3", "Room", 0, "It's not possible to register a host until it is running.", 2},
        {"match3", "Room", 1, "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        g_Messages.clear();
        g_Logs.clear();
        FakeNetworkManager manager(c.manager == 2);
        SetMasterServerNetworkManager(c.manager ? &manager : nullptr);
        // A new client for each case, so no flag or time from an earlier refusal can affect the
        // next.
        MasterServerInterface client;
        client.RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(Logged(c.error)) << c.error;
        // Compares the whole list, so an extra message fails the case as well as a missing one.
        EXPECT_EQ(g_Messages, (std::vector<ScriptMessage>{{"OnMasterServerEvent", c.event}})) << c.error;
        EXPECT_FALSE(client.IsPendingRegistration());
        EXPECT_FALSE(client.IsRegistered());
    }
}

// Registration is a round trip: the row leaves once the host peer is connected, and success is
// reported when the server's identifier arrives. The test then decodes the single frame sent and
// checks its cells against the fake manager's values.
TEST_F(MasterServerTest, ARegistrationWaitsForTheConnectionAndThenSendsTheWholeRow)
{
    FakeRakServer server;
    server.SetResponder([](const Bytes& frame) {
        return frame[0] == ID_DATABASE_UPDATE_ROW ? std::vector<Bytes>{RowIdentifier(7)} : std::vector<Bytes>{};
    });
    FakeNetworkManager manager;
    // The password on the host's peer is what makes the password cell 1 below; the manager
    // interface has no call for it.
    manager.peer.SetIncomingPassword("secret", 6);
    SetMasterServerNetworkManager(&manager);
    MasterServerInterface client;
    PointAt(client, server.Port());
    client.RegisterHost("match3", "Room", "fast");
    EXPECT_TRUE(client.IsPendingRegistration());
    EXPECT_FALSE(client.IsRegistered());
    EXPECT_TRUE(Logged("Attempting to connect to master server at 127.0.0.1:" + std::to_string(server.Port())));
    ASSERT_TRUE(PumpUntil([&] { manager.Poll(client); }, [&] { return Sent({"OnMasterServerEvent", 3}); }));
    EXPECT_TRUE(client.IsRegistered());
    EXPECT_FALSE(client.IsPendingRegistration());
    EXPECT_EQ(client.GetRowIdentifier(), 7);

    ASSERT_EQ(server.FrameCount(), 1u);
    const RowUpdate update = ParseUpdate(server.Frames()[0]);
    EXPECT_EQ(update.protocol, (Bytes{2, 0, 0}));
    EXPECT_EQ(update.table, "match3");
    EXPECT_EQ(update.mode, 1);
    EXPECT_FALSE(update.hasRowId);
    const std::vector<std::pair<std::string, Table::ColumnType>> columns = {
        {"NAT", Table::NUMERIC},           {"Game name", Table::STRING}, {"Connected players", Table::NUMERIC},
        {"Player limit", Table::NUMERIC}, {"Password protected", Table::NUMERIC}, {"IP address", Table::BINARY},
        {"Port", Table::NUMERIC},          {"Comment", Table::STRING}};
    EXPECT_EQ(update.columns, columns);
    ASSERT_EQ(update.cells.size(), 8u);
    EXPECT_EQ(update.cells[0].i, 0);
    EXPECT_EQ(Text(update.cells[1]), "Room");
    // Three connections plus the host give 4, and the limit of 8 is raised in the same way to 9.
    EXPECT_EQ(update.cells[2].i, 4) << "the host counts itself";
    EXPECT_EQ(update.cells[3].i, 9);
    EXPECT_EQ(update.cells[4].i, 1);
    ASSERT_EQ(update.cells[5].c.size(), 32u);
    EXPECT_STREQ(update.cells[5].c.data(), "10.0.0.2");
    EXPECT_STREQ(update.cells[5].c.data() + 16, "192.168.1.5");
    // The port is the one the game host listens on, which the system picked, and not the master
    // server's port.
    EXPECT_EQ(update.cells[6].i, manager.peer.GetInternalID().port);
    EXPECT_EQ(Text(update.cells[7]), "fast");
    EXPECT_TRUE(Logged("Sent host registration to master server, registering a non-NAT assisted game as\n \"Room\", 4, 9, "
                       "password protected, \"fast\""));
    EXPECT_TRUE(Logged("Received identifier 7 from master server"));
}

// The first registration is at 1000. The call at 1001 is one second later and is dropped; the call
// at 1003 is three seconds later and goes out. The dropped call must not restart the wait for the
// last one to be meant as three seconds after the first.
TEST_F(MasterServerTest, ASecondRegistrationWithinTwoSecondsDoesNothing)
{
    FakeRakServer server;
    FakeNetworkManager manager;
    SetMasterServerNetworkManager(&manager);
    server.SetResponder([](const Bytes&) { return std::vector<Bytes>{RowIdentifier(1)}; });
    MasterServerInterface client;
    PointAt(client, server.Port());
    RegisterAndWait(client, manager, "First", "");
    g_Now += 1;
    client.RegisterHost("match3", "Early", "");
    g_Now += 2;
    client.RegisterHost("match3", "Late", "");
    // The pump step is empty because the connection is already open and the call itself sends the
    // row; the test just waits for the server thread to receive it.
    ASSERT_TRUE(PumpUntil([] {}, [&] { return server.FrameCount() >= 2; }));
    const std::vector<Bytes> frames = server.Frames();
    // Had the early call been sent, its row would be the second frame and the name here would be
    // Early.
    EXPECT_EQ(Text(ParseUpdate(frames[1]).cells[1]), "Late") << "the call one second later sent nothing";
}

// The update interval is 10 seconds, so the hooks at 1011 and 1022 both find an update due. What
// separates them is the connection count, changed from 3 to 4 between the two.
TEST_F(MasterServerTest, AHostUpdateSendsTheWholeRowWithItsIdentifierOnlyWhenTheRowChanged)
{
    FakeRakServer server;
    FakeNetworkManager manager;
    SetMasterServerNetworkManager(&manager);
    server.SetResponder([](const Bytes&) { return std::vector<Bytes>{RowIdentifier(42)}; });
    MasterServerInterface client;
    PointAt(client, server.Port());
    RegisterAndWait(client, manager, "Room", "c");

    g_Now += 11;
    client.OnFrameHook(); // nothing changed: nothing sent
    manager.connections = 4;
    g_Now += 11;
    client.OnFrameHook();
    EXPECT_TRUE(Logged("Sent host update to master server with identifier 42"));
    ASSERT_TRUE(PumpUntil([] {}, [&] { return server.FrameCount() >= 2; }));
    const std::vector<Bytes> frames = server.Frames();
    const RowUpdate update = ParseUpdate(frames[1]);
    EXPECT_TRUE(update.hasRowId);
    // The identifier from the registration comes back with the row, which tells the server to
    // change that row instead of adding another.
    EXPECT_EQ(update.rowId, 42u);
    EXPECT_EQ(update.mode, 1);
    ASSERT_EQ(update.cells.size(), 8u);
    // Four connections plus the host. If the unchanged row had been sent at 1011, it would be this
    // frame and the cell would hold 4.
    EXPECT_EQ(update.cells[2].i, 5);
    EXPECT_EQ(Text(update.cells[1]), "Room");
    EXPECT_EQ(Text(update.cells[7]), "c");
}

// Registration accepts a one-character name, but the timed update leaves such a host alone even
// when its data changes and the interval has long passed.
TEST_F(MasterServerTest, AOneCharacterGameNameIsRegisteredButNeverUpdatedByItself)
{
    FakeRakServer server;
    FakeNetworkManager manager;
    SetMasterServerNetworkManager(&manager);
    server.SetResponder([](const Bytes&) { return std::vector<Bytes>{RowIdentifier(3)}; });
    MasterServerInterface client;
    PointAt(client, server.Port());
    RegisterAndWait(client, manager, "R", "");
    EXPECT_TRUE(client.IsRegistered());
    manager.connections = 6;
    g_Now += 60;
    client.OnFrameHook();
    // Still 3 + 1 from the registration; a refresh would have made it 6 + 1 = 7.
    EXPECT_EQ(client.GetHostRowCells()[2].cellValue.i, 4) << "the row was not refreshed";
    EXPECT_FALSE(Logged("Sent host update"));
}

// The pending flag survives a failed connection, and a query made while it is set returns without
// sending or reporting anything. Only the shut-down hook releases it in this test.
TEST_F(MasterServerTest, AfterAFailedQueryConnectionFurtherQueriesWaitForTheShutdownHook)
{
    FakeRakServer server;
    MasterServerInterface client;
    PointAt(client, server.Port());
    client.QueryHostList("match3");
    Bytes failed{ID_CONNECTION_ATTEMPT_FAILED};
    // Hands over the failure notice directly, so the test does not have to wait for a real attempt
    // to time out.
    client.ProcessPacket(From(server.Address(), failed));
    EXPECT_TRUE(Sent({"OnFailedToConnectToMasterServer", 15}));
    EXPECT_TRUE(Logged("Failed to connect to master server at 127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_TRUE(client.IsPendingQuery());

    g_Messages.clear();
    client.QueryHostList("other");
    EXPECT_TRUE(client.IsPendingQuery());
    EXPECT_TRUE(g_Messages.empty());

    client.OnShutdownHook();
    EXPECT_FALSE(client.IsPendingQuery());
    EXPECT_FALSE(client.GetQueryPeer()->IsActive());
    EXPECT_EQ(client.GetMasterServerAddress().binaryAddress, 0u);
    // The hook also puts the port back to the default. The one set by PointAt is lost, so a caller
    // with its own port has to set it again before the next query.
    EXPECT_EQ(client.GetMasterServerAddress().port, MasterServerInterface::kDefaultPort);
    EXPECT_EQ(client.GetRowIdentifier(), -1);
}

TEST_F(MasterServerTest, TheServersRefusalsAndDisconnectionsReachScripts)
{
    struct Case
    {
        unsigned char answer;
        int drop; // after acceptance: 0 none, 1 without notice, 2 with notice
        ScriptMessage message;
        const char* log;
        bool stillPending; // a ban leaves the query pending until the shutdown hook
    };
    const Case cases[] = {
        {ID_CONNECTION_BANNED, 0, {"OnFailedToConnectToMasterServer", 22}, "Temporarily banned from the master server", true},
        {ID_ALREADY_CONNECTED, 0, {"OnFailedToConnectToMasterServer", 16}, "Already connected to the master server", false},
        {ID_CONNECTION_REQUEST_ACCEPTED, 2, {"OnDisconnectedFromMasterServer", 19}, "Disconnected from master server", false},
        {ID_CONNECTION_REQUEST_ACCEPTED, 1, {"OnDisconnectedFromMasterServer", 20}, "Connection with master server lost", false},
    };
    for (const Case& c : cases)
    {
        g_Messages.clear();
        g_Logs.clear();
        FakeRakServer server(c.answer);
        FakeNetworkManager manager;
        manager.server = false;
        SetMasterServerNetworkManager(&manager);
        MasterServerInterface client;
        PointAt(client, server.Port());
        client.QueryHostList("match3");
        if (c.drop)
        {
            // Waits until the query has reached the server, so that the drop hits an established
            // connection and not an attempt still under way.
            ASSERT_TRUE(PumpUntil([&] { client.OnFrameHook(); }, [&] { return server.FrameCount() == 1; }));
            server.DropAll(c.drop == 2);
        }
        ASSERT_TRUE(PumpUntil([&] { client.OnFrameHook(); }, [&] { return Sent(c.message); })) << c.log;
        EXPECT_TRUE(Logged(c.log)) << c.log;
        // In the two drop cases the query had already gone out, which is why it is no longer
        // pending.
        EXPECT_EQ(client.IsPendingQuery(), c.stillPending) << c.log;
    }
}

// The first server answers the query with a redirection. The client must take over the new
// address, connect there and ask again by itself, since the test calls QueryHostList once.
TEST_F(MasterServerTest, ARedirectionFromTheMasterServerMovesTheQueriesToTheNewServer)
{
    FakeRakServer second;
    second.SetResponder([](const Bytes&) { return std::vector<Bytes>{HostListReply()}; });
    FakeRakServer first;
    SystemAddress facilitator;
    facilitator.SetBinaryAddress("127.0.0.1");
    facilitator.port = 50005;
    const SystemAddress moveTo = second.Address();
    // By value: the server thread may answer a late resend after the test body has ended.
    first.SetResponder([moveTo, facilitator](const Bytes&) { return std::vector<Bytes>{Redirection(moveTo, facilitator)}; });
    FakeNetworkManager manager;
    manager.server = false;
    SetMasterServerNetworkManager(&manager);
    MasterServerInterface client;
    PointAt(client, first.Port());
    client.QueryHostList("match3");
    ASSERT_TRUE(PumpUntil([&] { client.OnFrameHook(); }, [&] { return Sent(kHostListReceived); }));
    EXPECT_EQ(client.GetMasterServerAddress(), second.Address());
    EXPECT_EQ(client.GetHostList().size(), 3u);
    EXPECT_EQ(manager.facilitators, std::vector<SystemAddress>{facilitator});
    // The manager is told the address being left, which is the first server's, and not the new
    // one.
    EXPECT_EQ(manager.oldMasterServers, std::vector<SystemAddress>{first.Address()});
    EXPECT_EQ(second.FrameCount(), 1u);
    EXPECT_TRUE(Logged("Redirecting master server host list queries to " + second.Address().ToString()));
    EXPECT_TRUE(Logged("Changing facilitator location to 127.0.0.1:50005"));
}

TEST_F(MasterServerTest, ARedirectionFromAnyoneButTheMasterServerIsIgnored)
{
    MasterServerInterface client;
    SystemAddress master, stranger, elsewhere;
    master.SetBinaryAddress("127.0.0.1");
    master.port = 4000;
    stranger = master;
    // Differs from the master server in the port alone, so the client has to compare the port as
    // well as the address.
    stranger.port = 4001;
    elsewhere.SetBinaryAddress("10.0.0.9");
    elsewhere.port = 5000;
    client.SetMasterServerAddress(master);
    Bytes redirect = Redirection(elsewhere, elsewhere);
    client.ProcessPacket(From(stranger, redirect));
    EXPECT_EQ(client.GetMasterServerAddress(), master);
    EXPECT_TRUE(Logged("Ignored a redirection from 127.0.0.1:4001"));
}

TEST_F(MasterServerTest, ServerMessagesShorterThanTheirPayloadOrCountAreRefused)
{
    struct Case
    {
        Bytes bytes;
        const char* log;        // expected among the logs ("" none)
        const char* notLogged;  // must not be logged
        int rowIdentifier;
        bool hostListEvent;
    };
    // The count announces 10 characters but 4 follow. Trusting the count would read past the end
    // of the packet.
    Bytes bigCount = {202, 0, 0, 0, 10, 'a', 'b', 'c', 'd'};
    // A 200 needs four bytes after its id, so {200, 0, 0, 7} is refused and one more zero makes it
    // identifier 7. A 202 carries a 4-byte count and then text. With count 5 and the bytes h, e,
    // 0, l, o, x, the text ends at the zero as "he", and the x beyond the count does no harm. The
    // short query reply holds no readable table, yet scripts still get the list event.
    const Case cases[] = {
        {{200, 0, 0, 7}, "Received a truncated message (200) from the master server", "Received identifier", -1, false},
        {{200, 0, 0, 0, 7}, "Received identifier 7 from master server", "truncated", 7, false},
        {{201, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Received a truncated message (201) from the master server", "Redirecting", -1, false},
        {bigCount, "Received a truncated message (202) from the master server", "Message from master server", -1, false},
        {{202, 0, 0}, "Received a truncated message (202) from the master server", "Message from master server", -1, false},
        {{202, 0xFF, 0xFF, 0xFF, 0xFF}, "", "Message from master server", -1, false},
        {{202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, "Message from master server: hello", "truncated", -1, false},
        {{202, 0, 0, 0, 5, 'h', 'e', 0, 'l', 'o', 'x'}, "Message from master server: he", "truncated", -1, false},
        {{ID_DATABASE_QUERY_REPLY, 0, 1}, "Incoming host list query response", "truncated", -1, true},
        {{ID_DATABASE_UNKNOWN_TABLE}, "Unkown game type", "truncated", -1, false},
        {{ID_DATABASE_INCORRECT_PASSWORD}, "Incorrect master server password", "truncated", -1, false},
        {{123}, "Unknown message from master server (127.0.0.1:4000) 123", "truncated", -1, false},
    };
    // The peer is not started, as the packets are handed over directly. The manager is there to
    // supply the debug level.
    FakeNetworkManager manager(false);
    manager.debugLevel = 1;
    SetMasterServerNetworkManager(&manager);
    SystemAddress master;
    master.SetBinaryAddress("127.0.0.1");
    master.port = 4000;
    for (const Case& c : cases)
    {
        g_Messages.clear();
        g_Logs.clear();
        MasterServerInterface client;
        client.SetMasterServerAddress(master);
        // The case is const and a packet needs writable bytes, so it gets a copy that lives until
        // the end of the iteration.
        Bytes bytes = c.bytes;
        client.ProcessPacket(From(master, bytes));
        // Searching for an empty text matches as soon as any line was logged, so it would prove
        // nothing; such a case checks just what must not be logged.
        if (*c.log)
        {
            EXPECT_TRUE(Logged(c.log)) << c.log;
        }
        EXPECT_FALSE(Logged(c.notLogged)) << c.log;
        EXPECT_EQ(client.GetRowIdentifier(), c.rowIdentifier) << c.log;
        // Guards the short redirection in particular: it must not leave a partly read address
        // behind.
        EXPECT_EQ(client.GetMasterServerAddress(), master) << c.log;
        EXPECT_EQ(Sent(kHostListReceived), c.hostListEvent) << c.log;
        EXPECT_TRUE(client.GetHostList().empty());
    }
}

// The array starts uninitialized, so the zeros checked below have to be written by the call. The
// checks fit any count from 0 to 10, including a machine without a network.
TEST_F(MasterServerTest, TheLocalAddressListLeavesOutLoopbackAndPadsEachSlot)
{
    char slots[10][16];
    const int count = MasterServerInterface::GetLocalIPv4Addresses(slots);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 10);
    for (int i = 0; i < 10; ++i)
    {
        const size_t length = strnlen(slots[i], 16);
        // The longest dotted address has 15 characters, so a zero always fits in the 16-byte slot.
        ASSERT_LT(length, 16u);
        EXPECT_EQ(i < count, length > 0) << i;
        EXPECT_STRNE(slots[i], "127.0.0.1");
        for (size_t j = length; j < 16; ++j)
            EXPECT_EQ(slots[i][j], 0);
    }
}

TEST_F(MasterServerTest, ThePlayerLoopPollsTheClientInItsGlobalManagerSlot)
{
    FakeRakServer server;
    MasterServerInterface client;
    SetGlobalManager(kMasterServerInterface, &client);
    EXPECT_EQ(GetMasterServerInterfacePtr(), &client);
    PointAt(client, server.Port());
    client.QueryHostList("match3");
    // The client is never called directly here; the player loop has to find it through its slot
    // for the query to leave.
    ASSERT_TRUE(PumpUntil([] { RunNetworkFrameHooks(); }, [&] { return server.FrameCount() == 1; }));
    EXPECT_FALSE(client.IsPendingQuery());
    // The client is a local variable, so the slot must be emptied before it goes out of scope, or
    // later frames would call a destroyed object.
    SetGlobalManager(kMasterServerInterface, nullptr);
}

TEST_F(MasterServerTest, AReplyTableWithoutAllHostColumnsListsNoHost)
{
    Table table = HostListTable();
    // Cell 12 goes while the eight host columns at 4 to 11 stay. Even so the table is refused as a
    // whole, and scripts receive the list event with an empty list. The rows are cut to match, so
    // that each still has one cell per column.
    table.columns.resize(12); // no server text column
    for (Table::Row& row : table.rows)
        row.cells.resize(12);
    BitStream reply;
    reply.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    TableSerializer::SerializeTable(table, reply);
    Bytes bytes = reply.Bytes();
    MasterServerInterface client;
    client.ProcessPacket(From(SystemAddress{}, bytes));
    EXPECT_TRUE(client.GetHostList().empty());
    EXPECT_TRUE(Logged("Received malformed data in the host list from the master server\n"));
    EXPECT_TRUE(Sent(kHostListReceived));
}
