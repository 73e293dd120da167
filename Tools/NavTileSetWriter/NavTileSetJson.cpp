// The JSON form of a tile-set description (see NavTileSetWriter.h), read strictly: unknown
// keys and values of the wrong kind are refused with a message naming them.
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

#include <set>

using Json = nlohmann::ordered_json;

namespace
{
// Reads one JSON object and remembers which keys were asked for, so that CheckAllRead can refuse
// the rest. It keeps a reference to the value, which must outlive it, and puts m_What in front of
// its messages.
class JsonObject
{
public:
    JsonObject(const Json& value, std::string what) : m_Value(value), m_What(std::move(what))
    {
        if (!value.is_object())
            throw NavWriterError(m_What + " expects an object, got " + value.dump());
    }

    // Does not mark the key as read: a key that is only tested here still counts as unknown in
    // CheckAllRead.
    bool Has(const char* key) const { return m_Value.contains(key); }

    const Json& At(const char* key) const
    {
        // The other getters fetch their value through At, so this one insert records their keys
        // too.
        m_Read.insert(key);
        if (!m_Value.contains(key))
            throw NavWriterError(m_What + ": \"" + key + "\" is missing");
        return m_Value.at(key);
    }

    // The fallback stands in only for an absent key. A null is present and not a number, so it is
    // refused.
    double Number(const char* key, double fallback) const
    {
        if (!Has(key))
            return fallback;
        const Json& v = At(key);
        if (!v.is_number())
            throw NavWriterError(m_What + ": \"" + key + "\" expects a number, got " + v.dump());
        return v.get<double>();
    }

    int Integer(const char* key, int fallback, int min, int max) const
    {
        if (!Has(key))
            return fallback;
        const Json& v = At(key);
        // Compared as 64-bit values before narrowing, so 3000000000 is refused instead of wrapping
        // into an int. A number written as 2.0 is no integer here and is refused as well.
        if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max)
            throw NavWriterError(m_What + ": \"" + key + "\" expects an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                                 ", got " + v.dump());
        return static_cast<int>(v.get<int64_t>());
    }

    bool Bool(const char* key, bool fallback) const
    {
        if (!Has(key))
            return fallback;
        const Json& v = At(key);
        if (!v.is_boolean())
            throw NavWriterError(m_What + ": \"" + key + "\" expects true or false, got " + v.dump());
        return v.get<bool>();
    }

    // Has no fallback: the key must be there with exactly `count` numbers, so callers can index
    // the result without checking its size.
    std::vector<double> Numbers(const char* key, size_t count) const
    {
        const Json& v = At(key);
        if (!v.is_array() || v.size() != count || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))
            throw NavWriterError(m_What + ": \"" + key + "\" expects " + std::to_string(count) + " numbers, got " + v.dump());
        std::vector<double> out;
        for (const Json& e : v)
            out.push_back(e.get<double>());
        return out;
    }

    Vector3f Point(const char* key) const
    {
        const std::vector<double> n = Numbers(key, 3);
        return Vector3f(float(n[0]), float(n[1]), float(n[2]));
    }

    // Returns a reference into the description, not a copy, so it can be looped over for as long
    // as the description lives.
    const Json& Array(const char* key) const
    {
        const Json& v = At(key);
        if (!v.is_array())
            throw NavWriterError(m_What + ": \"" + key + "\" expects a list, got " + v.dump());
        return v;
    }

    // Call this after the last read: a key that is fetched later would still be reported as
    // unknown. "$generate" is let through though nothing here reads it.
    void CheckAllRead() const
    {
        for (const auto& [key, value] : m_Value.items())
            if (key != "$generate" && !m_Read.count(key))
                throw NavWriterError(m_What + ": unknown key \"" + key + "\"");
    }

private:
    const Json& m_Value;
    std::string m_What;
    // Mutable because the getters are const and still have to record their keys.
    mutable std::set<std::string> m_Read;
};

Vector3f PointOf(const Json& v, const std::string& what)
{
    if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))
        throw NavWriterError(what + " expects a point [x, y, z], got " + v.dump());
    return Vector3f(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// `size` lets the caller keep more numbers behind the box: holes pass 4, area boxes pass 5 and
// read the fifth themselves. It must be at least 4, since four elements are read here.
NavWriterCellBox BoxOf(const Json& v, size_t size, const std::string& what)
{
    if (!v.is_array() || v.size() != size || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number_integer(); }))
        throw NavWriterError(what + " expects " + std::to_string(size) + " integers, got " + v.dump());
    NavWriterCellBox box;
    box.x0 = v[0].get<int>();
    box.z0 = v[1].get<int>();
    box.x1 = v[2].get<int>();
    box.z1 = v[3].get<int>();
    return box;
}

// Narrows without a check, so callers first make sure the area lies from 0 to NAV_AREA_COUNT - 1.
uint8_t AreaOf(int area) { return static_cast<uint8_t>(area); }

NavWriterCells CellsOf(const Json& value, const std::string& what)
{
    JsonObject o(value, what);
    NavWriterCells cells;
    cells.origin = o.Has("origin") ? o.Point("origin") : Vector3f();
    const std::vector<double> count = o.Numbers("count", 2);
    cells.countX = static_cast<int>(count[0]);
    cells.countZ = static_cast<int>(count[1]);
    // Comparing back with the doubles accepts 2.0 and refuses 2.5, which became 2. The product is
    // taken in double, where it cannot overflow as an int would; 1024 by 1024 cells is exactly the
    // limit of 1 << 20.
    if (cells.countX < 0 || cells.countZ < 0 || double(cells.countX) != count[0] || double(cells.countZ) != count[1] ||
        double(cells.countX) * cells.countZ > 1 << 20)
        throw NavWriterError(what + ": \"count\" expects two whole cell counts");
    cells.cellSize = static_cast<float>(o.Number("cellSize", 1.0));
    // Tested after narrowing to float, so a size too small for a float, which became 0, is refused
    // too. The negated form also catches NaN.
    if (!(cells.cellSize > 0.0f))
        throw NavWriterError(what + ": \"cellSize\" must be positive");
    cells.area = AreaOf(o.Integer("area", 0, 0, NAV_AREA_COUNT - 1));
    cells.layer = o.Integer("layer", 0, 0, 255);
    if (o.Has("holes"))
        for (const Json& h : o.Array("holes"))
            cells.holes.push_back(BoxOf(h, 4, what + " hole"));
    if (o.Has("areas"))
    {
        for (const Json& a : o.Array("areas"))
        {
            NavWriterAreaBox box;
            box.box = BoxOf(a, 5, what + " area box");
            // BoxOf has already checked that all five elements are integers; only the range is
            // left to check.
            const int area = a[4].get<int>();
            if (area < 0 || area >= NAV_AREA_COUNT)
                throw NavWriterError(what + ": an area box's area must be 0 to 31, got " + a.dump());
            box.area = AreaOf(area);
            cells.areas.push_back(box);
        }
    }
    if (o.Has("ramps"))
    {
        for (const Json& r : o.Array("ramps"))
        {
            JsonObject ro(r, what + " ramp");
            NavWriterRamp ramp;
            const Json& axis = ro.At("axis");
            // A JSON value of another kind never equals a string, so this also refuses numbers,
            // lists and null.
            if (axis != "x" && axis != "z")
                throw NavWriterError(what + " ramp: \"axis\" expects \"x\" or \"z\", got " + axis.dump());
            ramp.alongX = axis == "x";
            // Both ends are positions on the axis in the same coordinates as the cells' corners,
            // not distances from the cells' origin: HeightAt compares them with the corner's own x
            // or z.
            ramp.from = static_cast<float>(ro.Number("from", 0.0));
            ramp.to = static_cast<float>(ro.Number("to", 1.0));
            ramp.rise = static_cast<float>(ro.Number("rise", 1.0));
            // Each nested object has its own record of keys, so it needs its own check; the one on
            // the enclosing object sees only "ramps".
            ro.CheckAllRead();
            cells.ramps.push_back(ramp);
        }
    }
    o.CheckAllRead();
    return cells;
}
} // namespace

// Turns the whole description into a set: the ground and the connections go through a
// NavTileSetBuilder, which sorts them into tiles, and the two limits are put on the finished set.
// Errors anywhere leave as exceptions, so no partly filled set is returned.
NavWriterSet NavWriterSetFromJson(const Json& description)
{
    JsonObject o(description, "navigation tile set");
    const Vector3f origin = o.Has("origin") ? o.Point("origin") : Vector3f();
    const std::vector<double> tileSize = o.Numbers("tileSize", 2);
    // The sizes need no check here, since the builder's constructor refuses any that are not
    // positive.
    NavTileSetBuilder builder(origin, static_cast<float>(tileSize[0]), static_cast<float>(tileSize[1]));

    NavWriterOptions options;
    if (o.Has("agent"))
    {
        JsonObject agent(o.At("agent"), "agent");
        // The fallbacks are the option's own defaults, so an agent that gives only "radius" keeps
        // the default height and climb.
        options.agent.height = static_cast<float>(agent.Number("height", options.agent.height));
        options.agent.radius = static_cast<float>(agent.Number("radius", options.agent.radius));
        options.agent.climb = static_cast<float>(agent.Number("climb", options.agent.climb));
        agent.CheckAllRead();
    }
    options.heightMesh = o.Bool("heightMesh", false);
    options.heightMeshOffset = static_cast<float>(o.Number("heightMeshOffset", 0.0));
    options.tree = o.Bool("tree", false);
    // The default -1 lets WriteNavTile work out the capacity from the tile's contents.
    options.linkCapacity = o.Integer("linkCapacity", -1, -1, 1 << 24);

    // Set by an entry, not by the key: "cells": [] alone is still refused below.
    bool anyGround = false;
    if (o.Has("cells"))
    {
        int i = 0;
        for (const Json& c : o.Array("cells"))
        {
            // Entries are numbered from 0 in messages, so the second one is "cells 1".
            builder.AddCells(CellsOf(c, "cells " + std::to_string(i++)));
            anyGround = true;
        }
    }
    if (o.Has("polygons"))
    {
        int i = 0;
        for (const Json& p : o.Array("polygons"))
        {
            const std::string what = "polygon " + std::to_string(i++);
            JsonObject po(p, what);
            NavWriterPolygon polygon;
            for (const Json& corner : po.Array("corners"))
                polygon.corners.push_back(PointOf(corner, what + " corner"));
            // WriteNavTile has a like check, but here the message can name the polygon by its
            // place in the list.
            if (polygon.corners.size() < 3 || polygon.corners.size() > 6)
                throw NavWriterError(what + ": \"corners\" expects 3 to 6 points");
            polygon.area = AreaOf(po.Integer("area", 0, 0, NAV_AREA_COUNT - 1));
            polygon.layer = po.Integer("layer", 0, 0, 255);
            po.CheckAllRead();
            builder.AddPolygon(polygon);
            anyGround = true;
        }
    }
    if (!anyGround)
        throw NavWriterError("navigation tile set: \"cells\" or \"polygons\" is required");
    if (o.Has("connections"))
    {
        int i = 0;
        for (const Json& c : o.Array("connections"))
        {
            const std::string what = "connection " + std::to_string(i++);
            JsonObject co(c, what);
            NavWriterConnection connection;
            connection.start = co.Point("start");
            connection.end = co.Point("end");
            connection.radius = static_cast<float>(co.Number("radius", connection.radius));
            connection.bidirectional = co.Bool("bidirectional", true);
            connection.area = AreaOf(co.Integer("area", 0, 0, NAV_AREA_COUNT - 1));
            connection.costOverride = static_cast<float>(co.Number("costOverride", -1.0));
            connection.layer = co.Integer("layer", 0, 0, 255);
            co.CheckAllRead();
            builder.AddConnection(connection);
        }
    }

    NavWriterSet set = builder.Build(options);
    // Build knows nothing of these two limits, so they are set on its result. At -1,
    // NavWriterParams takes them from the tiles.
    set.maxTiles = o.Integer("maxTiles", -1, -1, 1 << 22);
    set.maxPolys = o.Integer("maxPolys", -1, -1, 1 << 22);
    // Has to stay behind the two reads above, or "maxTiles" and "maxPolys" would be refused as
    // unknown.
    o.CheckAllRead();
    return set;
}
