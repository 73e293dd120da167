// The master-server client (global manager slot 14): registers the local game server's host
// row with a lobby server, keeps it up to date while registered, and fetches the hosts of one
// game type. It queries through a peer of its own and registers through the network manager's
// peer; outcomes reach scripts as messages to every active game object. Everything runs on the
// main thread, from the frame and shut-down hooks and from its two entry points.
//
// No host is built in: the master server's host name is a setting that starts empty, so
// nothing is sent until a caller sets one. No class of this engine fills the network-manager
// slot; a caller that adds one installs it with SetMasterServerNetworkManager, and until then
// registration fails as for a host that is not running.
#pragma once

#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct MessageIdentifier;

// One row of a host-list reply.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string serverRowText;
};

// What the client needs of the network manager.
class IMasterServerNetworkManager
{
public:
    virtual ~IMasterServerNetworkManager() = default;
    virtual bool IsServer() = 0; // runs as a server (peer type 1)
    virtual int GetConnectionCount() = 0;
    virtual int GetMaxConnections() = 0;
    virtual bool GetUseNat() = 0;
    virtual RakNet::RakPeerInterface* GetPeer() = 0;
    virtual int GetDebugLevel() = 0;
    virtual void ChangeFacilitatorID(const RakNet::SystemAddress& address) = 0;
    virtual void SetOldMasterServerAddress(const RakNet::SystemAddress& address) = 0;
};
// Null removes it. The manager must hand the master server's packets that arrive on its peer
// to MasterServerInterface::ProcessPacket.
void SetMasterServerNetworkManager(IMasterServerNetworkManager* manager);
IMasterServerNetworkManager* GetMasterServerNetworkManager();

class MasterServerInterface : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155, false)
public:
    static constexpr unsigned short kDefaultPort = 23466;

    // Script messages' arguments ("MasterServerEvent").
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };

    explicit MasterServerInterface(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);
    ~MasterServerInterface() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void QueryHostList(const std::string& gameType);
    void OnFrameHook() override;
    void OnShutdownHook() override;
    // Every packet from the master server: of the query peer (from the frame hook) or of the
    // host peer (handed over by the network manager). The caller releases it.
    void ProcessPacket(const RakNet::Packet& packet);

    // The master server's host name (resolved when the stored address is 0) and port.
    void SetMasterServerHostName(const std::string& host) { m_HostName = host; }
    const std::string& GetMasterServerHostName() const { return m_HostName; }
    void SetMasterServerPort(unsigned short port) { m_MasterServerAddress.port = port; }
    // Sets the stored address directly (0 = resolve the host name again).
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    const RakNet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetUpdateRate(int seconds) { m_UpdateInterval = seconds; }
    int GetUpdateRate() const { return m_UpdateInterval; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    int32_t GetRowIdentifier() const { return m_RowIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsPendingRegistration() const { return m_PendingRegistration; }
    bool IsPendingQuery() const { return m_PendingQuery; }
    RakNet::RakPeerInterface* GetQueryPeer() const { return m_QueryPeer; }
    const RakNet::DatabaseCellUpdate* GetHostRowCells() const { return m_HostRowCells; }

    // The local IPv4 addresses (not 127.0.0.1), each as dotted text in a zero-padded 16-byte
    // slot, at most 10; answers the count.
    static int GetLocalIPv4Addresses(char (&slots)[10][16]);

    // Test seams: the seconds clock (the C library's by default), the local address list and
    // where script messages go (every active game object by default).
    static void SetClockForTests(time_t (*clock)());
    static void SetLocalAddressSourceForTests(int (*source)(char (&slots)[10][16]));
    static void SetScriptMessageHookForTests(void (*hook)(const MessageIdentifier& message, int value));

private:
    bool ResolveMasterServerAddress();
    bool UpdateHostRow();
    bool EnsureHostConnection();
    void ConnectHostPeer();
    void SendHostUpdate();
    void ConnectQueryPeer();
    void SendRowUpdate(bool withRowId);
    void ReadHostList(const RakNet::Packet& packet);
    int DebugLevel() const;
    RakNet::RakPeerInterface* HostPeer() const;

    RakNet::RakPeerInterface* m_QueryPeer = nullptr;
    RakNet::LightweightDatabaseClient m_QueryDatabaseClient;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_HostDatabaseClient;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowIdentifier = -1;
    bool m_Registered = false;
    time_t m_LastHostUpdateTime = 0;
    RakNet::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    std::string m_HostName;
    unsigned char m_ProtocolVersion[3] = {2, 0, 0};
    int m_UpdateInterval = 10;
    RakNet::DatabaseCellUpdate m_HostRowCells[8];
    bool m_DedicatedServer = false;
    time_t m_LastQueryTime = 0;
};

// The manager in slot 14; null while none exists.
MasterServerInterface* GetMasterServerInterfacePtr();

// Class 155 in the class registry: "MasterServerInterface", created by its factory.
void RegisterClassCallbacks_MasterServerInterface();
