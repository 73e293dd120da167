using System;
using QuarnEngine;

// Copies of a piece's look drawn over the piece: the selection look, the tutorial's focus copy
// and (through AddHalo) the hint markers, each with a coloured halo behind it, and the pointer
// follow of the selected piece. Copies hang under the piece object: they move and go with it.
public partial class Match3
{
    public GameObject[] haloPrefabs;
    public Material copyMaterial;
    public Material selectionMaterial;
    public GameObject selectionCopy;
    public float selectionTimer;

    public bool HasFlatLook(Int2 p) { return HasFlatLook(GetPiece(p).kind); }

    public void AddHalo(Int2 p, Transform copy)
    {
        Piece piece = GetPiece(p);
        if (piece.colour == PieceColor.None || haloPrefabs == null)
            return;
        int index;
        switch (piece.kind)
        {
            case PieceKind.Plain: case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.AreaBomb:
                index = GetColourIndex((int)piece.colour);
                break;
            case PieceKind.ColourBomb: case PieceKind.Cycling: case PieceKind.K14:
                index = 6;
                break;
            default:
                index = -1;
                break;
        }
        if (index < 0)
            return;
        GameObject h = Make(haloPrefabs[index], CellToWorld(p), lookRotation);
        Vector3 q = copy.parent.position;
        h.transform.position = new Vector3(q.x, q.y, q.z + 0.05f);
        h.transform.parent = copy;
        h.transform.localScale = new Vector3(0.25f, 0.25f, 0.25f);
        MeshFilter filter = h.GetComponent<MeshFilter>();
        if (filter != null)
        {
            Mesh mesh = filter.mesh;
            Color[] colours = mesh.colors;
            for (int i = 0; i < colours.Length; i++)
                colours[i] = new Color(1.0f, 1.0f, 1.0f, 0.75f);
            mesh.colors = colours;
        }
    }

    static void HideFirstChildRenderer(GameObject c)
    {
        if (c.transform.childCount == 0)
            return;
        Renderer r = c.transform.GetChild(0).GetComponent<Renderer>();
        if (r != null)
            r.enabled = false;
    }

    static void SetLookMaterial(GameObject c, Material material)
    {
        Renderer r = c.GetComponent<Renderer>();
        if (r != null)
            r.material = material;
    }

    public GameObject SpawnPieceObject(Int2 p)
    {
        Piece piece = GetPiece(p);
        GameObject c = Make(piecePrefabs[GetPiecePrefabIndex(piece)], CellToWorld(p), lookRotation);
        Transform parent = piece.pieceObject.transform;
        c.transform.parent = parent;
        Vector3 at = parent.position;
        c.transform.position = new Vector3(at.x, at.y, at.z - 0.05f);
        SetLookMaterial(c, copyMaterial);
        if (piece.kind == PieceKind.Cycling)
        {
            MeshAnimation animation = c.GetComponent<MeshAnimation>();
            if (animation != null)
                animation.enabled = false;
            HideFirstChildRenderer(c);
        }
        AddHalo(p, c.transform);
        return c;
    }

    public void ShowSelectionLook(Int2 p)
    {
        if (selectionCopy != null)
            QuarnEngine.Object.Destroy(selectionCopy);
        selectionCopy = null;
        selectionStartTime = Time.time;
        selectionTimer = 0.0f;
        Piece piece = GetPiece(p);
        if (!HasFlatLook(p) || piece.kind == PieceKind.Reward || simulating || !HasLooks)
            return;
        GameObject c = Make(piecePrefabs[GetPiecePrefabIndex(piece)], CellToWorld(p), lookRotation);
        try
        {
            c.transform.parent = piece.pieceObject.transform;
        }
        catch (Exception)
        {
            // A copy with no piece object to hang under would stay on the board for good.
            QuarnEngine.Object.Destroy(c);
            return;
        }
        Vector3 at = piece.pieceObject.transform.position;
        c.transform.position = new Vector3(at.x, at.y, at.z - 0.05f);
        SetLookMaterial(c, selectionMaterial);
        selectionCopy = c;
        if (piece.kind == PieceKind.Cycling)
        {
            MeshAnimation animation = c.GetComponent<MeshAnimation>();
            if (animation != null)
                animation.enabled = false;
            HideFirstChildRenderer(c);
        }
        else if (piece.kind == PieceKind.K14)
            HideFirstChildRenderer(c);
        AddHalo(p, c.transform);
    }

    public void FollowPointer()
    {
        if (!boardReady || selected == null || selected.x < 0)
            return;
        Vector3 w = PointerWorld();
        Vector3 o = CellToWorld(selected);
        Vector3 d = FlatDelta(w, o);
        float length = d.magnitude;
        float m = Mathf.Clamp(length, 0.0f, dragFollowLimit);
        Vector3 t = o;
        if (m > 0.0f)
            t = o + d * (m / length);
        GameObject piece = IsInside(selected) ? GetPiece(selected).pieceObject : null;
        if (piece != null)
            piece.transform.position = new Vector3(t.x, t.y, piece.transform.position.z);
    }
}
