using System.Collections.Generic;
using QuarnEngine;

// A test panel of three buttons, each playing one fixed cue of the game through the
// application controller.
public class AudioDebugPanel : MonoBehaviour
{
    public List<string> gameClipNames = new List<string>();
    public List<string> uiClipNames = new List<string>();
    public float rowHeight = 35.0f;

    public static readonly string[] Labels = { "sound 35", "sound 36", "sound 37" };

    void Start()
    {
        Collect(GameSoundPlayer.instance, gameClipNames);
        Collect(UiSoundPlayer.instance, uiClipNames);
    }

    static void Collect(SoundPlayer player, List<string> names)
    {
        if (player == null)
            return;
        foreach (PlainRecordE entry in player.clips)
            if (entry != null && !string.IsNullOrEmpty(entry.name))
                names.Add(entry.name);
    }

    public Rect ButtonRect(int i) { return new Rect(10.0f, 10.0f + i * rowHeight, Screen.width - 20.0f, rowHeight - 5.0f); }

    void OnGUI()
    {
        for (int i = 0; i < 3; i++)
            if (GUI.Button(ButtonRect(i), Labels[i]))
                Play(i);
    }

    public static void Play(int i)
    {
        GameAppController app = GameAppController.Instance;
        if (app == null)
            return;
        if (i == 0)
            app.PlaySoundCue35();
        else if (i == 1)
            app.PlaySoundCue36();
        else
            app.PlaySoundCue37();
    }
}
