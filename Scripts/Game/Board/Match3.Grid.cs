using QuarnEngine;

// The board as flat arrays for the whole-board searches, which read every position many times
// a move: the pieces and cells by index x + y * width, and, noted at the start of a search
// that changes nothing it reads, what each position holds.
public partial class Match3
{
    // The grid's copy. Pieces change places only through SwapPieces, which keeps the copy in
    // step; a grid replaced as a whole, or a board of another size, is copied again.
    Piece[] flatPieces;
    Cell[] flatCells;
    Piece[,] flatPiecesFrom;
    Cell[,] flatCellsFrom;
    int flatWidth, flatHeight;

    Piece[] FlatPieces()
    {
        if (flatPiecesFrom != pieces || flatCellsFrom != cells || flatWidth != width || flatHeight != height)
            CopyFlatGrid();
        return flatPieces;
    }

    Cell[] FlatCells()
    {
        if (flatPiecesFrom != pieces || flatCellsFrom != cells || flatWidth != width || flatHeight != height)
            CopyFlatGrid();
        return flatCells;
    }

    void CopyFlatGrid()
    {
        flatPieces = new Piece[width * height];
        flatCells = new Cell[width * height];
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                flatPieces[x + y * width] = pieces[x, y];
                flatCells[x + y * width] = cells[x, y];
            }
        flatPiecesFrom = pieces;
        flatCellsFrom = cells;
        flatWidth = width;
        flatHeight = height;
    }

    // What the searches note of each position: its piece's colour, that colour again where the
    // piece can match (0 where it cannot), and its traits.
    int[] noteColours;
    int[] noteMatchColours;
    byte[] noteTraits;

    const byte traitMatches = 1, traitMoves = 2, traitFixedObstacle = 4, traitEmpty = 8, traitDelayedSpecial = 16;

    // The traits of piece kinds 0-31 and cell kinds 0-8, taken from IsMatchingKind,
    // IsMovingKind, IsDelayedSpecial, IsBlockedKind and LetsPieceMove so that the tables and
    // the rules say the same. Codes outside the tables neither match nor hold a piece.
    const byte cellBlocked = 1, cellStopsMoves = 2, cellGap = 4;
    static readonly byte[] kindTraits = KindTraits();
    static readonly byte[] cellTraits = CellTraits();

    static byte[] KindTraits()
    {
        byte[] t = new byte[32];
        for (int k = 0; k < t.Length; k++)
            t[k] = (byte)((IsMatchingKind((PieceKind)k) ? traitMatches : 0) | (IsMovingKind((PieceKind)k) ? traitMoves : 0)
                | (IsDelayedSpecial((PieceKind)k) ? traitDelayedSpecial : 0));
        return t;
    }

    static byte[] CellTraits()
    {
        byte[] t = new byte[9];
        for (int k = 0; k < t.Length; k++)
        {
            CellKind c = (CellKind)k;
            t[k] = (byte)((IsBlockedKind(c) ? cellBlocked : 0) | (LetsPieceMove(c) ? 0 : cellStopsMoves)
                | (c == CellKind.Blocked4 ? cellGap : 0));
        }
        return t;
    }

    // Notes every position: CanMatch, CanMove, IsFixedObstacle and an empty piece (kind 17).
    void NoteBoard() { NoteBoard(false); }

    // NoteBoard, and with clearRunMarks the clean-up action of that name on every piece.
    void NoteBoard(bool clearRunMarks)
    {
        Piece[] flatPieces = FlatPieces();
        Cell[] flatCells = FlatCells();
        int n = flatPieces.Length;
        if (noteColours == null || noteColours.Length != n)
        {
            noteColours = new int[n];
            noteMatchColours = new int[n];
            noteTraits = new byte[n];
        }
        for (int i = 0; i < n; i++)
        {
            Piece piece = flatPieces[i];
            if (clearRunMarks)
                ClearRunMarks(piece);
            uint k = (uint)piece.kind, c = (uint)flatCells[i].kind;
            int kind = k < 32 ? kindTraits[k] : traitMoves;
            int cell = c < 9 ? cellTraits[c] : 0;
            int colour = (int)piece.colour;
            int traits = 0;
            if (colour != 0 && (kind & traitMatches) != 0 && (cell & cellBlocked) == 0)
                traits = traitMatches;
            if ((kind & traitMoves) != 0 && (cell & cellStopsMoves) == 0)
                traits |= traitMoves;
            else if (piece.kind != PieceKind.Empty && (cell & cellGap) == 0)
                traits |= traitFixedObstacle;
            if (piece.kind == PieceKind.Empty)
                traits |= traitEmpty;
            noteColours[i] = colour;
            noteMatchColours[i] = (traits & traitMatches) != 0 ? colour : 0;
            noteTraits[i] = (byte)traits;
        }
    }
}
