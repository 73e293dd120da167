using System.Collections.Generic;
using QuarnEngine;

// One page of the world map, in its least form until the pages are built: the animations, content
// root and scale a loaded piece hands over, the nodes built on it and its build state, which is
// what the map-piece loader moves and clears.
public class WorldMapBuilder : GameBehaviour
{
    public MeshAnimation waypointAnimation;
    public MeshAnimation introAnimation;
    public Transform contentRoot;
    public float animationScale = 1.0f;
    public List<MapLevelNode> nodes = new List<MapLevelNode>();
    public bool built;
    public bool placed;
}
