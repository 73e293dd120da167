using QuarnEngine;

// The effect object of a line booster, started by a delayed call of StartEffect by name.
// Least form: it records that it was started; its particles come with the effect content.
public class BoosterEffect : MonoBehaviour
{
    public const string startOperation = "StartEffect";
    public int timesStarted;

    public void StartEffect() { timesStarted++; }
}
