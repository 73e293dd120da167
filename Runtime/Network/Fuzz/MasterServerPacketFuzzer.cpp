// Packets from the master server: every input is handed to the client as one packet from the
// master server's address (the first byte is the message id, so host-list tables, row
// identifiers, redirections and text messages are all reached), and once more straight to
// the table reader.
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/MasterServerInterface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SetLogPrintCallback([](LogType, const char*, va_list) { return 0; });
        MasterServerInterface::SetScriptMessageHookForTests([](const MessageIdentifier&, int) {});
        return true;
    }();
    (void)quiet;

    RakNet::DataStructures::Table table;
    RakNet::TableSerializer::DeserializeTable(data, size, table);

    RakNet::SystemAddress master;
    master.SetBinaryAddress("127.0.0.1");
    master.port = 4000; // the client has no game type: a redirection's re-query stops at once
    MasterServerInterface client;
    client.SetMasterServerAddress(master);
    std::vector<unsigned char> bytes(data, data + size);
    RakNet::Packet packet;
    packet.systemAddress = master;
    packet.data = bytes.data();
    packet.length = static_cast<unsigned>(bytes.size());
    client.ProcessPacket(packet);
    return 0;
}
