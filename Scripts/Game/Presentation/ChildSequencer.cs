using System;
using QuarnEngine;

// The shrink-away of a cleared piece: the container that took over the piece's visual waits
// `delay`, swells its first child by up to `bulge` and shrinks it to nothing over `duration`,
// spawns one burst as the shrink begins, and removes itself (with the child) at the end.
public class ChildSequencer : MonoBehaviour
{
    const float PI = (float)System.Math.PI;

    public GameObject burstPrefab;
    public Vector3[] capturedVertices;
    public Vector3[] workVertices;
    public float duration = 0.5f;
    public float delay = 0.25f;
    public float bulge = 0.6f;
    public float shrinkStart;
    public bool burstSpawned;
    public Vector3 meshCentre;
    public bool scaleGrandchild;

    Mesh childMesh;

    public void Play()
    {
        Destroy(gameObject, duration + delay);
        shrinkStart = Time.time + delay;
        if (duration <= 0.0f)
            duration = 1.0f / 60.0f;
        if (transform.childCount == 0)
            return;
        Transform first = transform.GetChild(0);
        MeshFilter filter = first.GetComponent<MeshFilter>();
        if (filter != null)
        {
            childMesh = filter.mesh;
            capturedVertices = childMesh.vertices;
            workVertices = childMesh.vertices;
            Vector3 sum = Vector3.zero;
            for (int i = 0; i < capturedVertices.Length; i++)
                sum += capturedVertices[i];
            meshCentre = capturedVertices.Length > 0 ? sum / capturedVertices.Length : Vector3.zero;
        }
        ScreenUtil.MarkMeshesDynamicRecursive(transform);
        scaleGrandchild = first.childCount > 0;
    }

    // The visual's size at shrink progress p: 1 − p, plus the swell while above one half.
    public static float ShrinkScale(float p, float bulge)
    {
        float s = Mathf.Lerp(1.0f, 0.0f, p);
        if (s > 0.5f)
            s += bulge * Mathf.Sin(1.5f * PI * p);
        return s;
    }

    void Update() { Step(Time.time); }

    public void Step(float now)
    {
        if (now < shrinkStart)
            return;
        float s = ShrinkScale((now - shrinkStart) / duration, bulge);
        if (transform.childCount > 0)
        {
            Transform first = transform.GetChild(0);
            if (capturedVertices != null && childMesh != null)
            {
                for (int i = 0; i < capturedVertices.Length; i++)
                    workVertices[i] = (capturedVertices[i] - meshCentre) * s + meshCentre;
                childMesh.vertices = workVertices;
                if (scaleGrandchild && first.childCount > 0)
                {
                    try
                    {
                        first.GetChild(0).localScale = new Vector3(s, s, s);
                    }
                    catch (Exception e)
                    {
                        Debug.LogWarning(e.Message);
                    }
                }
            }
            else
                first.localScale = new Vector3(s, s, s);
        }
        if (!burstSpawned)
        {
            burstSpawned = true;
            if (burstPrefab != null)
            {
                Vector3 at = transform.position;
                at.z -= 0.25f;
                Instantiate(burstPrefab, at, Quaternion.identity);
            }
        }
    }
}
