using QuarnEngine;

// Drives the world map from an immediate-mode panel: a slider showing the flip offset, the
// flips, the current level, and the three clips the map figure's animation names. Test scenes only.
public class WorldMapDebugPanel : MonoBehaviour
{
    public float slider;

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
        MeshAnimation figure = map.character;
        Object[] clips = figure != null ? figure.clipReferences : null;
        for (int i = 0; i < 3; i++)
            if (GUI.Button(new Rect(w - 80, 240 + 60 * i, 70, 50), "Clip " + (i + 1)) && clips != null && i < clips.Length && clips[i] != null)
            {
                figure.loopCount = 0;
                figure.LoadResourceClip(clips[i].name);
            }
    }
}
