using System.Collections.Generic;
using QuarnEngine;

// Holds one panel and scales it down so that it stands whole on a screen that shows fewer of
// the phone layout's pixels from top to bottom than the panel needs: a portrait screen shows
// all 1136 of them, a landscape one only its height's share of its width (640 of them at
// 1136 x 640). The panel's own scale stays free for its pop-in. Only x and y are scaled, so the
// panel keeps its depth among the other elements, and the holder stands at the camera's centre
// line, so the panel shrinks towards the middle of the screen. The screen-size watcher fits
// every holder again when the screen changes.
public class PanelHolder : MonoBehaviour
{
    public static List<PanelHolder> holders = new List<PanelHolder>();

    // The panel's height, twice its farthest reach from the holder's centre line, and the gap
    // kept above and below it, in pixels of the phone layout.
    public float height = 1136.0f;
    public float margin = 16.0f;
    public float fittedScale = 1.0f;

    // The scale at which a panel `height` pixels of the layout tall fits a screen of w x h.
    public static float FitScale(float height, float margin, int w, int h)
    {
        if (w <= 0 || h <= 0 || height <= 0.0f)
            return 1.0f;
        double visible = h >= w ? 1136.0 : 1136.0 * h / w;
        if (height + 2.0 * margin <= visible)
            return 1.0f;
        return (float)((visible - 2.0 * margin) / height);
    }

    void Awake() { Fit(); }

    void Start()
    {
        holders.Add(this);
        Fit();
    }

    public void Fit()
    {
        fittedScale = FitScale(height, margin, Screen.width, Screen.height);
        transform.localScale = new Vector3(fittedScale, fittedScale, 1.0f);
    }

    // Fits every holder of the scene; a holder of a scene left behind is dropped.
    public static void FitAll()
    {
        holders.RemoveAll(h => h == null);
        foreach (PanelHolder holder in holders)
            holder.Fit();
    }
}
