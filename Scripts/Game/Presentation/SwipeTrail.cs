using QuarnEngine;

// The finger trail over the board in the line boosters' modes. The board writes the two band
// flags (the column band in mode 2, the row band in mode 3) and shows the trail's object only in
// those modes; the trail draws its band through the cell under the finger with the level
// scene's row and column highlight, lighting that highlight's column bar for the column band
// and its row bar for the row band. When the trail goes, the highlight gets its own bars back.
public class SwipeTrail : MonoBehaviour
{
    public bool columnBand;
    public bool rowBand;
    // The highlight that draws the band: the scene's, when none is set.
    public RowColumnHighlight highlight;

    bool taken;
    bool ownColumn, ownRow;

    void OnEnable() { ShowBand(); }

    void Update() { ShowBand(); }

    void OnDisable()
    {
        if (taken && highlight != null)
        {
            highlight.showColumn = ownColumn;
            highlight.showRow = ownRow;
        }
        taken = false;
    }

    void ShowBand()
    {
        if (!taken)
        {
            if (highlight == null)
                highlight = (RowColumnHighlight)FindObjectOfType(typeof(RowColumnHighlight));
            if (highlight == null)
                return;
            ownColumn = highlight.showColumn;
            ownRow = highlight.showRow;
            taken = true;
        }
        if (highlight == null)
            return;
        highlight.showColumn = columnBand;
        highlight.showRow = rowBand;
    }
}
