// A second panel class that paints exactly as PanelMesh does.
public class PanelMeshC : PanelMesh
{
}
