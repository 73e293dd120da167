// Stand-in for the RakNet kit's database-client plug-in and its table: the client sends table
// queries and row updates to a database server over the peer it is attached to; the server's
// reply arrives as an ordinary packet (ID_DATABASE_QUERY_REPLY followed by a serialized
// table), which TableSerializer turns back into rows.
//
// Our framing of the requests (after the message id and the 3 protocol-version bytes that the
// caller gives; integers big-endian, strings as a 16-bit length and their bytes):
//   query:  table name, password, u8 column-subset count and the column indices, u32 row-id
//           count and the ids (no filters)
//   update: table name, password, u8 update mode, u8 has-row-id, u32 row id (when it has
//           one), u8 cell count, per cell its column name, u8 type and its value (below)
// A serialized table: u16 column count, per column a u8 name length, the name and a u8 type;
// u32 row count, per row a u32 row id and, per column, a u8 present flag and when present its
// value: numeric an 8-byte IEEE double, text and binary a u32 length and the bytes.
#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
class RakPeerInterface;

// What the peer tells an attached plug-in; the plug-in learns its peer on attach.
class PluginInterface2
{
public:
    virtual ~PluginInterface2();
    RakPeerInterface* GetPeer() const { return m_Peer; }

private:
    friend class RakPeerInterface;
    RakPeerInterface* m_Peer = nullptr;
};

namespace DataStructures
{
class Table
{
public:
    enum ColumnType
    {
        NUMERIC = 0,
        STRING = 1,
        BINARY = 2,
    };

    // A value: a number in `i`, or text or binary bytes in `c` (their length is c.size()).
    struct Cell
    {
        bool isEmpty = true;
        double i = 0;
        std::vector<char> c;

        void Clear()
        {
            isEmpty = true;
            i = 0;
            c.clear();
        }
        void Set(double value)
        {
            Clear();
            isEmpty = false;
            i = value;
        }
        void Set(const char* text) { Set(text, text ? std::char_traits<char>::length(text) : 0); }
        void Set(const char* data, size_t length)
        {
            Clear();
            isEmpty = false;
            if (length)
                c.assign(data, data + length);
        }
    };

    struct Column
    {
        std::string name;
        ColumnType type = NUMERIC;
    };

    struct Row
    {
        uint32_t rowId = 0;
        std::vector<Cell> cells; // one per column
    };

    std::vector<Column> columns;
    std::vector<Row> rows;
};
} // namespace DataStructures

namespace TableSerializer
{
void SerializeTable(const DataStructures::Table& table, BitStream& out);
// False, with `out` emptied, when the bytes are not exactly one whole table: a count, length
// or type that the bytes cannot back refuses the lot.
bool DeserializeTable(const unsigned char* data, size_t length, DataStructures::Table& out);
} // namespace TableSerializer

// One cell of a row update: its column's name and type and the value.
struct DatabaseCellUpdate
{
    char columnName[32] = {};
    DataStructures::Table::ColumnType columnType = DataStructures::Table::NUMERIC;
    DataStructures::Table::Cell cellValue;
};

// Filters are not supported by this stand-in; callers pass none.
struct DatabaseFilter;

class LightweightDatabaseClient : public PluginInterface2
{
public:
    // Both send nothing while the plug-in is not attached to a peer or the peer has no
    // connection to `systemAddress`. `protocolVersion` is written right after the message id.
    void QueryTable(const unsigned char protocolVersion[3], const char* tableName, const char* queryPassword,
                    const unsigned char* columnSubset, unsigned char numColumnSubset, const DatabaseFilter* filter,
                    unsigned char numFilters, const unsigned* rowIds, unsigned numRowIDs, const SystemAddress& systemAddress,
                    bool broadcast);
    void UpdateRow(const unsigned char protocolVersion[3], const char* tableName, const char* updatePassword,
                   unsigned char updateMode, bool hasRowId, unsigned rowId, const DatabaseCellUpdate* cellUpdates,
                   unsigned char numCellUpdates, const SystemAddress& systemAddress, bool broadcast);
};
} // namespace RakNet
