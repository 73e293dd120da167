using QuarnEngine;

// State the level flow reads and writes on the board besides the rules' own.
public partial class Match3
{
    // The name of the level data the level flow loaded last (the pause panel's debug caption).
    public string levelAssetName = "";
    // Some special-kind target of the level is not a multiple of ten (written by the level flow).
    public bool oddSpecialTargets;
    // The board's own goal check passed; such levels complete only through it.
    public bool completionFlag;

    // The idle animation of a level start: the hint pulse starts over after its delay.
    public void StartIdleAnimation() { hintTime = Time.time + hintDelay; }
}
