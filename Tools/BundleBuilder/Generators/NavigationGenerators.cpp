// Navigation meshes for the bundles: the bytes of a tile set (a NavMesh's m_MeshData) from the
// tile-set writer's description.
#include "Tools/BundleBuilder/ContentGenerators.h"

#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/NavTileSetWriter/NavTileSetWriter.h"

// "navTileSet": the description of NavWriterSetFromJson ("tileSize", "cells", "polygons",
// "connections", ...).
Json GenerateNavTileSet(const GeneratorParameters& parameters)
{
    try
    {
        return Json::binary(WriteNavTileSet(NavWriterSetFromJson(parameters.TakeAll())));
    }
    catch (const NavWriterError& error)
    {
        throw ContentError(error.what());
    }
}
