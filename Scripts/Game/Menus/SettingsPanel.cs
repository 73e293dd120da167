using QuarnEngine;

// The scene's own settings panel in its least form until it is built: its view state (0 closed,
// 1 main panel, 2 second panel, 3 exit question), which the level-select buttons read.
public class SettingsPanel : MonoBehaviour
{
    public int state;
}
