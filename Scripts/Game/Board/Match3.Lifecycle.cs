using QuarnEngine;

// The board's wake-up and start. The layout and the looks of pieces and cells come with the
// board's presentation; start makes the piece and cell records every rule works on.
public partial class Match3
{
    void Awake()
    {
        tutorial = GetComponent<TutorialController>();
        if (tutorial != null)
            tutorialActive = GameState.tutorialPending;
        editMode = levelEditorObject != null && levelEditorObject.activeInHierarchy;
    }

    public bool layoutMode;

    // Makes the board ready (enable) or hands it to the level editor, lays it out again and
    // puts every piece object on its cell.
    public void ResetWithMode(bool enable, bool layout)
    {
        if (enable)
            inputLocked = false;
        inputUnlockTime = Time.time + 0.25f;
        editMode = !enable;
        if (!enable)
        {
            CancelInvoke();
            if (hud != null)
                hud.CancelInvoke();
        }
        layoutMode = layout;
        if (Camera.main != null)
        {
            LayoutBoard();
            SnapAllPieces();
        }
        boardReady = enable;
        touchPending = false;
        selected = new Int2(-1, -1);
        swapTarget = new Int2(-1, -1);
        if (playSession != null)
            playSession.ResetLevelState();
    }

    public void Reset(bool enable) { ResetWithMode(enable, false); }
}
