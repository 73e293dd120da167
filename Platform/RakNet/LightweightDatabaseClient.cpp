#include "Platform/RakNet/LightweightDatabaseClient.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <algorithm>
#include <cstring>

namespace RakNet
{
namespace
{
void WriteString(BitStream& out, const char* text)
{
    const size_t length = text ? std::min<size_t>(std::strlen(text), 0xFFFF) : 0;
    out.Write(static_cast<uint16_t>(length));
    out.WriteBytes(text, length);
}

void WriteValue(BitStream& out, DataStructures::Table::ColumnType type, const DataStructures::Table::Cell& cell)
{
    if (type == DataStructures::Table::NUMERIC)
        out.Write(cell.i);
    else
    {
        out.Write(static_cast<uint32_t>(cell.c.size()));
        out.WriteBytes(cell.c.data(), cell.c.size());
    }
}

bool Deliver(PluginInterface2& plugin, const BitStream& message, const SystemAddress& address, bool broadcast)
{
    RakPeerInterface* peer = plugin.GetPeer();
    if (!peer)
        return false;
    return peer->Send(reinterpret_cast<const char*>(message.GetData()), message.GetNumberOfBytesUsed(), HIGH_PRIORITY,
                      RELIABLE_ORDERED, 0, address, broadcast);
}
} // namespace

void LightweightDatabaseClient::QueryTable(const unsigned char protocolVersion[3], const char* tableName, const char* queryPassword,
                                           const unsigned char* columnSubset, unsigned char numColumnSubset, const DatabaseFilter*,
                                           unsigned char, const unsigned* rowIds, unsigned numRowIDs,
                                           const SystemAddress& systemAddress, bool broadcast)
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REQUEST));
    message.WriteBytes(protocolVersion, 3);
    WriteString(message, tableName);
    WriteString(message, queryPassword);
    const unsigned char columns = columnSubset ? numColumnSubset : 0;
    message.Write(static_cast<uint8_t>(columns));
    message.WriteBytes(columnSubset, columns);
    const unsigned ids = rowIds ? numRowIDs : 0;
    message.Write(static_cast<uint32_t>(ids));
    for (unsigned i = 0; i < ids; ++i)
        message.Write(static_cast<uint32_t>(rowIds[i]));
    Deliver(*this, message, systemAddress, broadcast);
}

void LightweightDatabaseClient::UpdateRow(const unsigned char protocolVersion[3], const char* tableName, const char* updatePassword,
                                          unsigned char updateMode, bool hasRowId, unsigned rowId,
                                          const DatabaseCellUpdate* cellUpdates, unsigned char numCellUpdates,
                                          const SystemAddress& systemAddress, bool broadcast)
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_DATABASE_UPDATE_ROW));
    message.WriteBytes(protocolVersion, 3);
    WriteString(message, tableName);
    WriteString(message, updatePassword);
    message.Write(static_cast<uint8_t>(updateMode));
    message.Write(static_cast<uint8_t>(hasRowId ? 1 : 0));
    if (hasRowId)
        message.Write(static_cast<uint32_t>(rowId));
    const unsigned char cells = cellUpdates ? numCellUpdates : 0;
    message.Write(static_cast<uint8_t>(cells));
    for (unsigned char i = 0; i < cells; ++i)
    {
        const DatabaseCellUpdate& cell = cellUpdates[i];
        char name[sizeof cell.columnName + 1] = {};
        std::memcpy(name, cell.columnName, sizeof cell.columnName);
        WriteString(message, name);
        message.Write(static_cast<uint8_t>(cell.columnType));
        WriteValue(message, cell.columnType, cell.cellValue);
    }
    Deliver(*this, message, systemAddress, broadcast);
}

void TableSerializer::SerializeTable(const DataStructures::Table& table, BitStream& out)
{
    out.Write(static_cast<uint16_t>(table.columns.size()));
    for (const DataStructures::Table::Column& column : table.columns)
    {
        const size_t length = std::min<size_t>(column.name.size(), 0xFF);
        out.Write(static_cast<uint8_t>(length));
        out.WriteBytes(column.name.data(), length);
        out.Write(static_cast<uint8_t>(column.type));
    }
    out.Write(static_cast<uint32_t>(table.rows.size()));
    for (const DataStructures::Table::Row& row : table.rows)
    {
        out.Write(row.rowId);
        for (size_t i = 0; i < table.columns.size(); ++i)
        {
            const bool present = i < row.cells.size() && !row.cells[i].isEmpty;
            out.Write(static_cast<uint8_t>(present ? 1 : 0));
            if (present)
                WriteValue(out, table.columns[i].type, row.cells[i]);
        }
    }
}

bool TableSerializer::DeserializeTable(const unsigned char* data, size_t length, DataStructures::Table& out)
{
    using Table = DataStructures::Table;
    out = Table();
    BitStream in(data, length);
    Table table;
    uint16_t columnCount;
    if (!in.Read(columnCount))
        return false;
    // Each column takes at least two bytes: a count the bytes cannot back is refused before
    // anything is sized from it.
    if (columnCount > in.GetNumberOfUnreadBytes() / 2)
        return false;
    table.columns.resize(columnCount);
    for (Table::Column& column : table.columns)
    {
        uint8_t nameLength, type;
        if (!in.Read(nameLength) || in.GetNumberOfUnreadBytes() < nameLength)
            return false;
        column.name.assign(reinterpret_cast<const char*>(in.GetUnreadData()), nameLength);
        in.IgnoreBytes(nameLength);
        if (!in.Read(type) || type > Table::BINARY)
            return false;
        column.type = static_cast<Table::ColumnType>(type);
    }
    uint32_t rowCount;
    if (!in.Read(rowCount))
        return false;
    const size_t rowBytes = 4 + size_t(columnCount); // a row id and one flag per column at least
    if (rowCount > in.GetNumberOfUnreadBytes() / rowBytes)
        return false;
    table.rows.resize(rowCount);
    for (Table::Row& row : table.rows)
    {
        if (!in.Read(row.rowId))
            return false;
        row.cells.resize(columnCount);
        for (size_t i = 0; i < columnCount; ++i)
        {
            uint8_t present;
            if (!in.Read(present))
                return false;
            if (!present)
                continue;
            Table::Cell& cell = row.cells[i];
            if (table.columns[i].type == Table::NUMERIC)
            {
                double value;
                if (!in.Read(value))
                    return false;
                cell.Set(value);
            }
            else
            {
                uint32_t size;
                if (!in.Read(size) || in.GetNumberOfUnreadBytes() < size)
                    return false;
                cell.Set(reinterpret_cast<const char*>(in.GetUnreadData()), size);
                in.IgnoreBytes(size);
            }
        }
    }
    if (in.GetNumberOfUnreadBytes() != 0)
        return false;
    out = std::move(table);
    return true;
}
} // namespace RakNet
