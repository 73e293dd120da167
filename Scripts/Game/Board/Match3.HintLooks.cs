using QuarnEngine;

// The hint on screen: copies of the hinted pieces' looks that pulse while the board waits for
// the player, and the grow and shrink of the selection look, run every frame.
public partial class Match3
{
    public Material hintMaterial;
    public float pulseSpeed = 1.5f;
    public Color pulseColour = new Color(1.0f, 1.0f, 1.0f, 1.0f);

    // The shader property that carries the pulse's colour.
    public const string pulseColourProperty = "_TintColor";

    public GameObject CreateHintMarker(Int2 p)
    {
        if (editMode || simulating || !HasLooks)
            return null;
        if (tutorialActive && tutorial != null && !tutorial.AllowsIdleHint())
            return null;
        Piece piece = GetPiece(p);
        GameObject holder = piece.pieceObject;
        if (holder == null)
            return null;
        Transform ht = holder.transform;
        for (int i = 0; i < ht.childCount; i++)
            ht.GetChild(i).Translate(new Vector3(0.0f, 0.025f, 0.0f));
        GameObject marker = Make(piecePrefabs[GetPiecePrefabIndex(piece)], CellToWorld(p), lookRotation);
        marker.transform.parent = ht;
        Vector3 at = ht.position;
        marker.transform.position = new Vector3(at.x, at.y, at.z - 0.05f);
        SetLookMaterial(marker, hintMaterial);
        if (piece.kind == PieceKind.Cycling)
        {
            MeshAnimation animation = marker.GetComponent<MeshAnimation>();
            if (animation != null)
                animation.enabled = false;
        }
        if ((piece.kind == PieceKind.Cycling || piece.kind == PieceKind.K14) && marker.transform.childCount > 0)
            QuarnEngine.Object.Destroy(marker.transform.GetChild(0).gameObject);
        AddHalo(p, marker.transform);
        return marker;
    }

    public void RemoveHintMarkers()
    {
        if (hintMarkers == null)
            return;
        for (int i = 0; i < hintMarkers.Length; i++)
        {
            GameObject marker = hintMarkers[i];
            if (marker == null)
                continue;
            Transform parent = marker.transform.parent;
            if (parent != null)
            {
                parent.localScale = new Vector3(1.0f, 1.0f, 1.0f);
                for (int c = 0; c < parent.childCount; c++)
                    parent.GetChild(c).Translate(new Vector3(0.0f, -0.025f, 0.0f));
            }
            QuarnEngine.Object.Destroy(marker);
            hintMarkers[i] = null;
        }
    }

    public void UpdateBoardAnimation()
    {
        if (simulating)
            return;
        float now = Time.time;
        float length = 2.0f / pulseSpeed;
        float amplitude = 0.0f;
        if (now > hintTime)
        {
            if (now - hintTime >= length)
                hintTime = now + 1.875f;
            else
                amplitude = 1.0f;
        }
        if (!boardReady || boosterMode != 0 || now < pulseResumeTime)
            hintTime = now;
        double c = System.Math.Cos(System.Math.PI * pulseSpeed * (now - hintTime));
        float p = (float)((1.0 - c * c * c * c) * 0.85 * amplitude);
        if (hintMaterial != null)
            hintMaterial.SetColor(pulseColourProperty, pulseColour * (p * 0.65f));
        if (hintMarkers != null)
        {
            for (int i = 0; i < hintMarkers.Length; i++)
            {
                GameObject marker = hintMarkers[i];
                if (marker == null || marker.transform.parent == null)
                    continue;
                marker.transform.parent.localScale = new Vector3(1.0f + 0.1f * p, 1.0f + 0.1f * p, 1.0f);
                for (int k = 0; k < 2 && k < marker.transform.childCount; k++)
                {
                    Transform child = marker.transform.GetChild(k);
                    Renderer r = child.GetComponent<Renderer>();
                    if (r != null)
                        r.enabled = p > 0.1f;
                    float s = 0.5f + 0.5f * p;
                    child.localScale = new Vector3(s, s, s);
                }
            }
            Renderer first = hintMarkers.Length > 0 && hintMarkers[0] != null ? hintMarkers[0].GetComponent<Renderer>() : null;
            if (first != null && (p > 0.0f) != first.enabled)
                for (int i = 0; i < hintMarkers.Length; i++)
                {
                    Renderer r = hintMarkers[i] != null ? hintMarkers[i].GetComponent<Renderer>() : null;
                    if (r != null)
                        r.enabled = p > 0.0f;
                }
        }
        if (selectionCopy == null)
            return;
        float d = selectionFadeTime;
        float t = (now - selectionStartTime) / d;
        float ratio = t;
        float grow = 1.0f;
        if (t < 1.0f)
        {
            double q = System.Math.Cos(t * System.Math.PI / 2.0);
            grow = (float)(1.0 - q * q);
        }
        else if (selectionEndTime > 0.0f && now > selectionEndTime)
        {
            float u = (now - selectionEndTime) / d + 1.0f;
            ratio = u;
            double q = System.Math.Cos(u * System.Math.PI / 2.0);
            grow = u < 2.0f ? (float)(1.0 - q * q) : 0.0f;
        }
        Transform st = selectionCopy.transform;
        for (int k = 0; k < 2 && k < st.childCount; k++)
        {
            float s = 0.25f + 0.75f * grow;
            st.GetChild(k).localScale = new Vector3(s, s, s);
        }
        if (selectionMaterial != null)
            selectionMaterial.SetColor(pulseColourProperty, pulseColour * grow);
        if (ratio > 3.0f * d && selectionEndTime > 0.0f && grow < 0.1f)
        {
            selectionStartTime = 0.0f;
            selectionEndTime = 0.0f;
            QuarnEngine.Object.Destroy(selectionCopy);
            selectionCopy = null;
        }
    }
}
