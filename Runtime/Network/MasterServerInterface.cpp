/*
 * Registers a running game with the master server and fetches the list of hosts registered there.
 * Two connections are used: host rows go out through the network manager's peer, while list
 * queries use a peer owned here. A request made without a connection stores its arguments, starts
 * connecting and sets a pending flag; ProcessPacket repeats the request once the connection is
 * accepted. OnFrameHook drives the rest by resending a changed row, closing an idle query peer and
 * handing on received packets. Both paths share the server address and the game type.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Platform/RakNet/BitStream.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

using RakNet::DataStructures::Table;

namespace
{
// These pointers are shared by all instances and not owned. Null is valid for each: without a
// manager the host peer is null and its counts read as 0, and the other three fall back to the
// real clock, interfaces and script messages.
IMasterServerNetworkManager* g_NetworkManager = nullptr;
time_t (*g_Clock)() = nullptr;
int (*g_LocalAddresses)(char (&)[10][16]) = nullptr;
void (*g_ScriptMessageHook)(const MessageIdentifier&, int) = nullptr;

time_t Now() { return g_Clock ? g_Clock() : std::time(nullptr); }

// Declared apart from its definition because GCC does not accept the attribute on a definition. It
// lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf ends the text within the buffer, so anything beyond 1023 characters is cut off.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void SendScriptMessage(const MessageIdentifier& message, int value)
{
    // A hook takes the place of the broadcast, so no game object sees the message while one is
    // set.
    if (g_ScriptMessageHook)
    {
        g_ScriptMessageHook(message, value);
        return;
    }
    MessageData data = MessageData::FromInt(value);
    SendMessageToAllActiveGameObjects(message, data);
}

// Numeric cells come from the network: a value outside int32 (or not a number) must not reach
// a plain conversion, whose result would be undefined.
int32_t TruncateToInt32(double value)
{
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    // Only values strictly between the limits get here, and the fraction is dropped towards zero:
    // 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int32_t>(value);
}

// Names, types and HostCell share one order, and the row is filled by HostCell index, so a change
// to one needs the same change in the others. The reply repeats this order from column 4 on:
// kPortCell is 6 and the port is read from column 10.
const char* const kHostColumnNames[8] = {"NAT",      "Game name", "Connected players", "Player limit", "Password protected",
                                         "IP address", "Port",      "Comment"};
const Table::ColumnType kHostColumnTypes[8] = {Table::NUMERIC, Table::STRING, Table::NUMERIC, Table::NUMERIC,
                                               Table::NUMERIC, Table::BINARY, Table::NUMERIC, Table::STRING};

enum HostCell
{
    kNatCell,
    kGameNameCell,
    kPlayersCell,
    kLimitCell,
    kPasswordCell,
    kAddressCell,
    kPortCell,
    kCommentCell,
};

// An empty cell matches no text, not even an empty one, so a row that has not been filled yet
// counts as changed.
bool SameText(const Table::Cell& cell, const std::string& text)
{
    return !cell.isEmpty && cell.c.size() == text.size() && std::equal(text.begin(), text.end(), cell.c.begin());
}

// The reply's host columns (4-11) and the master server's text (12).
constexpr size_t kReplyColumns = 13;

// The row's own length is tested as well as the table's, since a row may hold fewer cells than
// there are columns. Both tests must stand before the indexing that follows them.
bool HasValue(const Table& table, const Table::Row& row, size_t column, Table::ColumnType type)
{
    return column < table.columns.size() && column < row.cells.size() && table.columns[column].type == type &&
           !row.cells[column].isEmpty;
}

// A missing, empty or non-numeric cell reads as 0, so a caller that rejects 0, as ReadHostList
// does for the port, rejects those cases too.
int32_t NumberIn(const Table& table, const Table::Row& row, size_t column)
{
    return HasValue(table, row, column, Table::NUMERIC) ? TruncateToInt32(row.cells[column].i) : 0;
}

std::string TextIn(const Table& table, const Table::Row& row, size_t column)
{
    if (!HasValue(table, row, column, Table::STRING))
        return std::string();
    const std::vector<char>& c = row.cells[column].c;
    return std::string(c.begin(), c.end());
}
} // namespace

void SetMasterServerNetworkManager(IMasterServerNetworkManager* manager) { g_NetworkManager = manager; }
IMasterServerNetworkManager* GetMasterServerNetworkManager() { return g_NetworkManager; }

void MasterServerInterface::SetClockForTests(time_t (*clock)()) { g_Clock = clock; }
void MasterServerInterface::SetLocalAddressSourceForTests(int (*source)(char (&)[10][16])) { g_LocalAddresses = source; }
void MasterServerInterface::SetScriptMessageHookForTests(void (*hook)(const MessageIdentifier&, int)) { g_ScriptMessageHook = hook; }

// Starting the query time at the present gives a new object the full 20 seconds before OnFrameHook
// may treat the query peer as idle.
MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(RakNet::RakNetworkFactory::GetRakPeerInterface()),
      m_HostDatabaseClient(std::make_unique<RakNet::LightweightDatabaseClient>()), m_LastQueryTime(Now())
{
    for (int i = 0; i < 8; ++i)
    {
        std::strncpy(m_HostRowCells[i].columnName, kHostColumnNames[i], sizeof m_HostRowCells[i].columnName - 1);
        m_HostRowCells[i].columnType = kHostColumnTypes[i];
    }
}

MasterServerInterface::~MasterServerInterface()
{
    m_HostDatabaseClient.reset(); // detaches itself from the host peer
    // m_QueryDatabaseClient is destroyed only after this body ends, so the plugin still exists
    // while the peer it may be attached to goes away.
    RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
}

int MasterServerInterface::DebugLevel() const { return g_NetworkManager ? g_NetworkManager->GetDebugLevel() : 0; }

RakNet::RakPeerInterface* MasterServerInterface::HostPeer() const { return g_NetworkManager ? g_NetworkManager->GetPeer() : nullptr; }

bool MasterServerInterface::ResolveMasterServerAddress()
{
    // A non-zero address counts as resolved and skips the lookup. That keeps an address set by a
    // redirection in use; OnShutdownHook sets it back to zero, so the next use looks up m_HostName
    // again.
    if (m_MasterServerAddress.binaryAddress != 0)
        return true;
    char ip[16] = {};
    if (RakNet::SocketLayer::DomainNameToIP(m_HostName.c_str(), ip) && m_MasterServerAddress.SetBinaryAddress(ip))
        return true;
    ErrorString("Cannot resolve master server address, you must be connected to the internet before using it or set the "
                "address to something accessible to you.");
    return false;
}

int MasterServerInterface::GetLocalIPv4Addresses(char (&slots)[10][16])
{
    // UpdateHostRow compares and sends whole slots, so the bytes behind each terminator must be
    // zero and not whatever was there before.
    std::memset(slots, 0, sizeof slots);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::fprintf(stderr, "Error getting interface addresses\n");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry && count < 10; entry = entry->ifa_next)
    {
        // getifaddrs may list an interface without an address, so the null test has to come before
        // the family is read.
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &address->sin_addr, slots[count], 16))
        {
            std::memset(slots[count], 0, 16);
            PrintToConsole("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(slots[count], "127.0.0.1") == 0)
        {
            std::memset(slots[count], 0, 16);
            continue;
        }
        ++count;
    }
    freeifaddrs(list);
    return count;
}

// Gathers the current host state and compares it with the row last built. It rewrites the row and
// returns true only if something differs, which lets SendHostUpdate stay silent when nothing has
// changed.
bool MasterServerInterface::UpdateHostRow()
{
    char slots[10][16];
    std::memset(slots, 0, sizeof slots);
    int count = g_LocalAddresses ? g_LocalAddresses(slots) : GetLocalIPv4Addresses(slots);
    // The count may come from the replaceable source, and it decides how many bytes of the 160 in
    // slots are read, so it is held to 0 to 10.
    count = count < 0 ? 0 : (count > 10 ? 10 : count);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");

    IMasterServerNetworkManager* manager = g_NetworkManager;
    RakNet::RakPeerInterface* peer = HostPeer();
    // A host that is not dedicated takes part as a player. With 3 connections and a maximum of 8
    // it reports 4 of 9, a dedicated one 3 of 8.
    const int own = m_DedicatedServer ? 0 : 1;
    const double nat = manager && manager->GetUseNat() ? 1 : 0;
    const double players = (manager ? manager->GetConnectionCount() : 0) + own;
    const double limit = (manager ? manager->GetMaxConnections() : 0) + own;
    int passwordLength = 0;
    if (peer)
        peer->GetIncomingPassword(nullptr, &passwordLength);
    // The row tells only whether a password is set; the password itself is not put into it.
    const double password = passwordLength > 0 ? 1 : 0;
    const double port = peer ? peer->GetInternalID().port : 0;
    const size_t addressBytes = size_t(count) * 16;

    const Table::Cell* cells[8];
    for (int i = 0; i < 8; ++i)
        cells[i] = &m_HostRowCells[i].cellValue;
    const Table::Cell& addresses = *cells[kAddressCell];
    // The cells pointers refer to the live row, so the comparison must be finished before the
    // cells are cleared below. Addresses are compared as raw bytes, so the same addresses in
    // another order also count as a change.
    const bool changed = cells[kNatCell]->i != nat || !SameText(*cells[kGameNameCell], m_GameName) ||
                         cells[kPlayersCell]->i != players || cells[kLimitCell]->i != limit || cells[kPasswordCell]->i != password ||
                         addresses.isEmpty || addresses.c.size() != addressBytes ||
                         (addressBytes && std::memcmp(addresses.c.data(), slots, addressBytes) != 0) ||
                         cells[kPortCell]->i != port || !SameText(*cells[kCommentCell], m_Comment);
    if (!changed)
        return false;

    for (RakNet::DatabaseCellUpdate& cell : m_HostRowCells)
        cell.cellValue.Clear();
    m_HostRowCells[kNatCell].cellValue.Set(nat);
    m_HostRowCells[kGameNameCell].cellValue.Set(m_GameName.data(), m_GameName.size());
    m_HostRowCells[kPlayersCell].cellValue.Set(players);
    m_HostRowCells[kLimitCell].cellValue.Set(limit);
    m_HostRowCells[kPasswordCell].cellValue.Set(password);
    m_HostRowCells[kAddressCell].cellValue.Set(&slots[0][0], addressBytes);
    m_HostRowCells[kPortCell].cellValue.Set(port);
    m_HostRowCells[kCommentCell].cellValue.Set(m_Comment.data(), m_Comment.size());
    return true;
}

// Sends the row as it stands, so UpdateHostRow has to run first. Pass true only once the server
// has assigned an identifier: before that m_RowIdentifier is -1, which the cast turns into
// 4294967295.
void MasterServerInterface::SendRowUpdate(bool withRowId)
{
    m_HostDatabaseClient->UpdateRow(m_ProtocolVersion, m_GameType.c_str(), nullptr, 1, withRowId,
                                    static_cast<unsigned>(m_RowIdentifier), m_HostRowCells, 8, m_MasterServerAddress, false);
}

// Runs twice when there is no connection yet: the first pass stores the names and starts
// connecting, and the second, called from ProcessPacket, sends the row. The arguments are checked
// before they are stored, so a rejected call leaves the earlier names in place.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    const time_t now = Now();
    // At most one registration in two seconds: with the last update at 99, a call at 100 is
    // dropped without a message and one at 101 goes through.
    if (m_PendingRegistration || m_LastHostUpdateTime > now - 2)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendScriptMessage(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendScriptMessage(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    RakNet::RakPeerInterface* peer = HostPeer();
    if (!peer || peer->GetInternalID().port == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendScriptMessage(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    peer->AttachPlugin(m_HostDatabaseClient.get());
    // Returning here leaves m_LastHostUpdateTime alone, so this first pass does not make the
    // two-second limit block its own repeat.
    if (!EnsureHostConnection())
        return;

    // The result is ignored on purpose of the flow: a registration sends the row even if it equals
    // the last one, and without an identifier.
    UpdateHostRow();
    m_LastHostUpdateTime = now;
    SendRowUpdate(false);
    if (DebugLevel() >= 2)
    {
        const bool nat = m_HostRowCells[kNatCell].cellValue.i != 0;
        LogString(Format("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                         nat ? "" : "non-", m_GameName.c_str(), TruncateToInt32(m_HostRowCells[kPlayersCell].cellValue.i),
                         TruncateToInt32(m_HostRowCells[kLimitCell].cellValue.i),
                         m_HostRowCells[kPasswordCell].cellValue.i != 0 ? "password protected" : "not password protected",
                         m_Comment.c_str()));
    }
    m_Registered = true;
}

// Returns true if the row can be sent now. False means that a connection attempt has been made and
// m_PendingRegistration set, so the caller must stop and leave the sending to ProcessPacket.
bool MasterServerInterface::EnsureHostConnection()
{
    ResolveMasterServerAddress();
    RakNet::RakPeerInterface* peer = HostPeer();
    if (peer && peer->IsConnected(m_MasterServerAddress) && peer->IsActive())
        return true;
    ConnectHostPeer();
    return false;
}

void MasterServerInterface::ConnectHostPeer()
{
    RakNet::RakPeerInterface* peer = HostPeer();
    // The port is left out of the text because Connect takes it as a separate argument.
    const std::string address = m_MasterServerAddress.ToString(false);
    if (!peer || !peer->Connect(address.c_str(), m_MasterServerAddress.port, nullptr, 0, 0, 12, 500, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendScriptMessage(kFailedToConnectToMasterServer, -5);
    }
    if (DebugLevel() >= 1)
        LogString(Format("Attempting to connect to master server at %s:%d", address.c_str(), m_MasterServerAddress.port));
    // While this is set, RegisterHost and the periodic update in OnFrameHook hold back. An
    // accepted connection clears it and registers again with the stored names.
    m_PendingRegistration = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureHostConnection())
        return;
    // An unchanged row leaves m_LastHostUpdateTime as it was. Once the interval has passed, each
    // frame therefore compares again, and the next change goes out without a further wait.
    if (!UpdateHostRow())
        return;
    m_LastHostUpdateTime = Now();
    // -1 means that the server has not yet assigned an identifier through message 200.
    if (m_RowIdentifier == -1)
    {
        SendRowUpdate(false);
        if (DebugLevel() >= 1)
            LogString("Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        if (DebugLevel() >= 1)
            LogString(Format("Sent host update to master server with identifier %d", m_RowIdentifier));
    }
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set before the early returns, so even a call that sends nothing keeps the query peer from
    // being closed as idle.
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryDatabaseClient.QueryTable(m_ProtocolVersion, m_GameType.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                                         m_MasterServerAddress, false);
        return;
    }
    ConnectQueryPeer();
    // The answer is handled in a later ProcessPacket call, which sees this flag and runs the query
    // again with m_GameType.
    m_PendingQuery = true;
}

void MasterServerInterface::ConnectQueryPeer()
{
    ResolveMasterServerAddress();
    // Port 0 lets the system pick a free local port; Startup below allows a single connection, the
    // one to the master server.
    const RakNet::SocketDescriptor socket(0, nullptr);
    // Failures found on this side reach scripts as small negative numbers, -2 and -3 here and -5
    // for the host peer, while ProcessPacket passes on the RakNet message id.
    if (!m_QueryPeer->Startup(1, 30, &socket, 1, -99999))
        SendScriptMessage(kFailedToConnectToMasterServer, -2);
    m_QueryPeer->AttachPlugin(&m_QueryDatabaseClient);
    const std::string address = m_MasterServerAddress.ToString(false);
    if (m_QueryPeer->Connect(address.c_str(), m_MasterServerAddress.port, nullptr, 0, 0, 12, 500, 0))
        return;
    if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
    {
        ErrorString("Internal error while attempting to connect to master server.");
        SendScriptMessage(kFailedToConnectToMasterServer, -3);
    }
    else
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
}

void MasterServerInterface::OnFrameHook()
{
    if (!m_QueryPeer)
        return;
    const time_t now = Now();
    // The host update comes before the check for an active query peer because it travels over the
    // other peer. With an interval of 10 and the last update at 100, the first attempt is at 111;
    // an interval below 1 turns the updates off.
    if (m_UpdateInterval >= 1 && m_Registered && now - m_LastHostUpdateTime > m_UpdateInterval && m_GameName.size() >= 2 &&
        !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // With the last query at 100 the peer is closed at 121 at the earliest, and not while a
    // registration stands or is pending.
    if (!m_Registered && !m_PendingRegistration && now > m_LastQueryTime + 20)
        m_QueryPeer->Shutdown(50);
    while (RakNet::Packet* packet = m_QueryPeer->Receive())
    {
        ProcessPacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::OnShutdownHook()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    // A zero address makes ResolveMasterServerAddress do a new lookup, which also drops any
    // redirection.
    m_MasterServerAddress = RakNet::SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_RowIdentifier = -1;
    m_Registered = false;
    m_UpdateInterval = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::ReadHostList(const RakNet::Packet& packet)
{
    if (DebugLevel() >= 1)
        LogString("Incoming host list query response from master server.");
    Table table;
    // Skips the message id. ProcessPacket has already turned away empty packets, so the length
    // cannot wrap below zero.
    const bool read = RakNet::TableSerializer::DeserializeTable(packet.data + 1, packet.length - 1, table);
    // The old list goes even if the table cannot be read, and the message at the end is sent
    // either way, so scripts then find an empty list.
    m_HostList.clear();
    if (read)
    {
        for (const Table::Row& row : table.rows)
        {
            // A table without all host columns has no well-formed row.
            const bool wellFormed = table.columns.size() >= kReplyColumns && HasValue(table, row, 5, Table::STRING) &&
                                    HasValue(table, row, 9, Table::BINARY) && !row.cells[9].c.empty() &&
                                    NumberIn(table, row, 10) != 0 && HasValue(table, row, 12, Table::STRING);
            // Name, addresses, a non-zero port and the server's text are required, and one bad row
            // does not cost the others. The remaining cells fall back to 0 or empty text.
            if (!wellFormed)
            {
                ErrorString("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = NumberIn(table, row, 4);
            // Taken from the member and not from the table, so it is the game type most recently
            // queried or registered.
            host.gameType = m_GameType;
            host.gameName = TextIn(table, row, 5);
            host.connectedPlayers = NumberIn(table, row, 6);
            host.playerLimit = NumberIn(table, row, 7);
            host.passwordProtected = HasValue(table, row, 8, Table::NUMERIC) && row.cells[8].i != 0;
            const std::vector<char>& addresses = row.cells[9].c;
            // Each address fills 16 bytes: 48 bytes give up to three, while 20 are reported and
            // leave the list empty. The host is still added.
            if (addresses.size() % 16 != 0)
                ErrorString(Format("Malformed data inside IP information packet. Size was %f", static_cast<double>(addresses.size())));
            else
            {
                for (size_t slot = 0; slot < addresses.size(); slot += 16)
                {
                    if (addresses[slot] == 0)
                        break;
                    const char* text = addresses.data() + slot;
                    // A slot may be full to its last byte without a terminator, so the length is
                    // limited to 16.
                    host.ip.emplace_back(text, strnlen(text, 16));
                }
            }
            host.port = NumberIn(table, row, 10);
            host.comment = TextIn(table, row, 11);
            host.serverRowText = TextIn(table, row, 12);
            m_HostList.push_back(std::move(host));
        }
    }
    SendScriptMessage(kMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::ProcessPacket(const RakNet::Packet& packet)
{
    // The id and payload below rely on at least one byte: with a length of 0, length - 1 would
    // wrap to a huge unsigned value.
    if (!packet.data || packet.length == 0)
        return;
    const unsigned char id = packet.data[0];
    RakNet::BitStream payload(packet.data + 1, packet.length - 1);
    const std::string sender = packet.systemAddress.ToString();
    const auto truncated = [id] { ErrorString(Format("Received a truncated message (%d) from the master server", id)); };
    IMasterServerNetworkManager* manager = g_NetworkManager;
    switch (id)
    {
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        if (DebugLevel() >= 1)
            LogString(Format("Connected to master server at %s", sender.c_str()));
        if (m_PendingRegistration)
        {
            // Cleared before the call because RegisterHost returns at once while it is set;
            // m_PendingQuery below is handled the same way. The strings are copied since both
            // methods take references and assign to the very members passed in.
            m_PendingRegistration = false;
            RegisterHost(std::string(m_GameType), std::string(m_GameName), std::string(m_Comment));
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(std::string(m_GameType));
        }
        break;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(Format("Failed to connect to master server at %s", sender.c_str()));
        SendScriptMessage(kFailedToConnectToMasterServer, RakNet::ID_CONNECTION_ATTEMPT_FAILED);
        m_PendingRegistration = false;
        m_Registered = false;
        break;
    case RakNet::ID_ALREADY_CONNECTED:
        ErrorString("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
                    "disconnection.");
        SendScriptMessage(kFailedToConnectToMasterServer, RakNet::ID_ALREADY_CONNECTED);
        m_PendingQuery = false;
        break;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        if (DebugLevel() >= 1)
            LogString("Disconnected from master server");
        SendScriptMessage(kDisconnectedFromMasterServer, RakNet::ID_DISCONNECTION_NOTIFICATION);
        m_PendingQuery = false;
        break;
    case RakNet::ID_CONNECTION_LOST:
        if (manager && manager->IsServer())
        {
            if (DebugLevel() >= 1)
                LogString("Lost connection to master server, reconnecting and resending host info");
            // With the connection gone, SendHostUpdate starts a new one and sets the pending flag
            // again. The accepted connection then leads to RegisterHost, which sends the full row
            // as a new one.
            m_PendingRegistration = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            ErrorString("Connection with master server lost");
            SendScriptMessage(kDisconnectedFromMasterServer, RakNet::ID_CONNECTION_LOST);
            m_PendingQuery = false;
        }
        break;
    case RakNet::ID_CONNECTION_BANNED:
        ErrorString("Temporarily banned from the master server");
        SendScriptMessage(kFailedToConnectToMasterServer, RakNet::ID_CONNECTION_BANNED);
        break;
    case RakNet::ID_DATABASE_QUERY_REPLY:
        ReadHostList(packet);
        break;
    case RakNet::ID_DATABASE_UNKNOWN_TABLE:
        ErrorString("Unkown game type");
        break;
    case RakNet::ID_DATABASE_INCORRECT_PASSWORD:
        ErrorString("Incorrect master server password");
        break;
    case 200:
    {
        uint32_t identifier;
        if (!payload.Read(identifier))
        {
            truncated();
            break;
        }
        if (DebugLevel() >= 1)
            LogString(Format("Received identifier %u from master server", identifier));
        SendScriptMessage(kMasterServerEvent, kRegistrationSucceeded);
        // An identifier above 2147483647 is stored as a negative number, and the cast in
        // SendRowUpdate restores it: 3000000000 becomes -1294967296 and back.
        m_RowIdentifier = static_cast<int32_t>(identifier);
        break;
    }
    case 201:
    {
        // Only the master server itself may move its clients elsewhere.
        if (packet.systemAddress != m_MasterServerAddress)
        {
            ErrorString(Format("Ignored a redirection from %s, which is not the master server", sender.c_str()));
            break;
        }
        RakNet::SystemAddress masterServer, facilitator;
        // Both addresses are read before anything is changed, so a truncated message leaves the
        // current server in use.
        if (!payload.Read(masterServer) || !payload.Read(facilitator))
        {
            truncated();
            break;
        }
        // Kept because the member is overwritten below, while the manager and CloseConnection
        // still need the old address.
        const RakNet::SystemAddress previous = m_MasterServerAddress;
        if (manager)
        {
            manager->ChangeFacilitatorID(facilitator);
            manager->SetOldMasterServerAddress(previous);
        }
        // Must be set before SendHostUpdate or QueryHostList runs, as both connect to whatever
        // this member holds.
        m_MasterServerAddress = masterServer;
        m_PendingRegistration = false;
        m_Registered = false;
        if (manager && manager->IsServer())
        {
            if (RakNet::RakPeerInterface* peer = HostPeer())
                peer->CloseConnection(previous, true, 0, RakNet::LOW_PRIORITY);
            if (DebugLevel() >= 1)
            {
                LogString(Format("Redirecting master server host updates to %s", masterServer.ToString().c_str()));
                LogString(Format("Changing facilitator location to %s", facilitator.ToString().c_str()));
            }
            SendHostUpdate();
        }
        else
        {
            if (DebugLevel() >= 1)
            {
                LogString(Format("Redirecting master server host list queries to %s", masterServer.ToString().c_str()));
                LogString(Format("Changing facilitator location to %s", facilitator.ToString().c_str()));
            }
            // Shutting the peer down makes QueryHostList take the path through ConnectQueryPeer,
            // which starts it again, attaches the plugin anew and connects to the new address.
            m_QueryPeer->Shutdown(200);
            m_QueryPeer->DetachPlugin(&m_QueryDatabaseClient);
            QueryHostList(std::string(m_GameType));
        }
        break;
    }
    case 202:
    {
        int32_t count;
        if (!payload.Read(count))
        {
            truncated();
            break;
        }
        // Dropping counts below 1 first also keeps the cast in the next check from turning a
        // negative count into a huge size.
        if (count < 1)
            break;
        // The count is the sender's claim: 5 with only 3 bytes left is reported as truncated and
        // not read.
        if (static_cast<size_t>(count) > payload.GetNumberOfUnreadBytes())
        {
            truncated();
            break;
        }
        const char* text = reinterpret_cast<const char*>(payload.GetUnreadData());
        // The text ends at the first zero byte or after count bytes, so it needs no terminator.
        const std::string message(text, strnlen(text, static_cast<size_t>(count)));
        LogString("Message from master server: " + message);
        break;
    }
    default:
        ErrorString(Format("Unknown message from master server (%s) %d", sender.c_str(), id));
        break;
    }
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    // The cast is unchecked and relies on the manager stored under this id being a
    // MasterServerInterface.
    return static_cast<MasterServerInterface*>(GetGlobalManagerPointer(kMasterServerInterface));
}

namespace
{
void RegisterMasterServerInterface() { RegisterObjectClass<MasterServerInterface>(); }
} // namespace

void RegisterClassCallbacks_MasterServerInterface()
{
    // Hands over the registering function under the class id instead of calling it here.
    RegisterClassCallbacks(MasterServerInterface::kClassID, RegisterMasterServerInterface, nullptr, nullptr, nullptr);
}
