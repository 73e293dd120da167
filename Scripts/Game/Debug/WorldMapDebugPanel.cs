using QuarnEngine;

// Drives the world map from an immediate-mode panel: a slider showing the flip offset, the
// flips, the current level, and the map figure's first three clips. Test scenes only.
public class WorldMapDebugPanel : MonoBehaviour
{
    public float slider;
    // The figure's clips by their resource names (the first three clip references).
    public Object[] clipReferences = new Object[3];

    public void OnGUI()
    {
        WorldMap map = WorldMap.Instance;
        float w = Screen.width;
        slider = GUI.HorizontalSlider(new Rect(5, 5, w - 10, 20), map != null ? map.offset : slider, -100, 100);
        if (map == null)
            return;
        if (GUI.Button(new Rect(w - 80, 40, 70, 50), ">"))
            map.FlipToNext();
        if (GUI.Button(new Rect(w - 80, 100, 70, 50), "<"))
            map.FlipToPrevious();
        if (GUI.Button(new Rect(w - 80, 160, 70, 50), "Play"))
            map.PlayCurrentLevel();
        for (int i = 0; i < 3; i++)
            if (GUI.Button(new Rect(w - 80, 240 + 60 * i, 70, 50), "Clip " + (i + 1)) && map.character != null &&
                clipReferences != null && i < clipReferences.Length && clipReferences[i] != null)
            {
                map.character.loopCount = 0;
                map.character.LoadResourceClip(clipReferences[i].name);
            }
    }
}
