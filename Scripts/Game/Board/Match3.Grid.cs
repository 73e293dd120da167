using System.Runtime.CompilerServices;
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

    [MethodImpl(inlined)]
    Piece[] FlatPieces()
    {
        if (flatPiecesFrom != pieces || flatCellsFrom != cells || flatWidth != width || flatHeight != height)
            CopyFlatGrid();
        return flatPieces;
    }

    [MethodImpl(inlined)]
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
        boardChanges++;
        flatWidth = width;
        flatHeight = height;
    }

    // What the searches note of each position: its piece's colour, that colour again where the
    // piece can match (0 where it cannot), and its traits. The notes have a margin of notePad
    // positions around the board, position (x, y) at NoteIndex(x, y): the margin has no colour
    // and counts as a fixed obstacle, so every scan and candidate test that reaches past the
    // edge fails there without a test of its own (no search reaches further than two past it).
    int[] noteColours;
    int[] noteMatchColours;
    byte[] noteTraits;
    int noteStride;
    const int notePad = 2;

    [MethodImpl(inlined)]
    int NoteIndex(int x, int y) { return x + notePad + (y + notePad) * noteStride; }

    // The board position of a note index, fresh.
    Int2 NotedPosition(int i) { return new Int2(i % noteStride - notePad, i / noteStride - notePad); }

    const byte traitMatches = 1, traitMoves = 2, traitFixedObstacle = 4, traitEmpty = 8, traitDelayedSpecial = 16,
        traitSwapSpecial = 32;

    // The traits of piece kinds 0-31 and cell kinds 0-8, taken from IsMatchingKind,
    // IsMovingKind, IsDelayedSpecial, IsSwapSpecial, IsBlockedKind and LetsPieceMove so that
    // the tables and the rules say the same. Codes outside the tables neither match nor hold a
    // piece.
    const byte cellBlocked = 1, cellStopsMoves = 2, cellGap = 4;
    static readonly byte[] kindTraits = KindTraits();
    static readonly byte[] cellTraits = CellTraits();

    static byte[] KindTraits()
    {
        byte[] t = new byte[32];
        for (int k = 0; k < t.Length; k++)
            t[k] = (byte)((IsMatchingKind((PieceKind)k) ? traitMatches : 0) | (IsMovingKind((PieceKind)k) ? traitMoves : 0)
                | (IsDelayedSpecial((PieceKind)k) ? traitDelayedSpecial : 0)
                | (IsSwapSpecial((PieceKind)k) ? traitSwapSpecial : 0));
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

    // The count of board changes the notes were taken at, and the grid copy they were taken
    // from.
    int notedAt;
    Piece[] notedFrom;

    // NoteBoard, and with clearRunMarks the clean-up action of that name on every piece. Notes
    // of an unchanged board are kept; notes of the same grid copy are taken anew only where
    // the piece or the cell changed since they were taken: a change counted after the notes
    // has a count past theirs (the difference, taken as it wraps, is positive).
    void NoteBoard(bool clearRunMarks)
    {
        Piece[] flatPieces = FlatPieces();
        Cell[] flatCells = FlatCells();
        int w = width, h = height, stride = w + 2 * notePad;
        int size = stride * (h + 2 * notePad);
        bool sameCopy = notedFrom == flatPieces && noteStride == stride && noteColours.Length == size;
        if (sameCopy && notedAt == boardChanges)
        {
            if (clearRunMarks)
                ClearEveryPiece(PieceMarks.Run);
            return;
        }
        bool all = !sameCopy;
        int since = notedAt;
        notedFrom = flatPieces;
        notedAt = boardChanges;
        if (noteColours == null || noteColours.Length != size || noteStride != stride)
        {
            noteColours = new int[size];
            noteMatchColours = new int[size];
            noteTraits = new byte[size];
            for (int j = 0; j < size; j++)
                noteTraits[j] = traitFixedObstacle;
            noteStride = stride;
        }
        for (int y = 0; y < h; y++)
        {
            int i = y * w, j = NoteIndex(0, y);
            for (int x = 0; x < w; x++, i++, j++)
            {
                Piece piece = flatPieces[i];
                if (clearRunMarks)
                {
                    // ClearRunMarks written out (see ClearEveryPiece).
                    piece.inRowRun = false;
                    piece.inColumnRun = false;
                    piece.atCrossing = false;
                    piece.specialPlaced = false;
                    piece.nextToMatch = false;
                }
                Cell cell = flatCells[i];
                if (all || piece.changedAt - since > 0 || cell.changedAt - since > 0)
                    NoteAt(j, piece, cell);
            }
        }
    }

    // Notes the position at note index j, holding the piece on the cell.
    void NoteAt(int j, Piece piece, Cell cell)
    {
        uint k = (uint)piece.kind, c = (uint)cell.kind;
        int kind = k < 32 ? kindTraits[k] : traitMoves;
        int cellTrait = c < 9 ? cellTraits[c] : 0;
        int colour = (int)piece.colour;
        int traits = 0;
        if (colour != 0 && (kind & traitMatches) != 0 && (cellTrait & cellBlocked) == 0)
            traits = traitMatches;
        if ((kind & traitMoves) != 0 && (cellTrait & cellStopsMoves) == 0)
            traits |= traitMoves;
        else if (k != (uint)PieceKind.Empty && (cellTrait & cellGap) == 0)
            traits |= traitFixedObstacle;
        if (k == (uint)PieceKind.Empty)
            traits |= traitEmpty;
        noteColours[j] = colour;
        noteMatchColours[j] = (traits & traitMatches) != 0 ? colour : 0;
        noteTraits[j] = (byte)traits;
    }

    // Whether the notes are those of the board as it is now.
    [MethodImpl(inlined)]
    bool NotesCurrent()
    {
        return notedFrom != null && notedFrom == flatPieces && notedAt == boardChanges && flatPiecesFrom == pieces
            && flatCellsFrom == cells && flatWidth == width && flatHeight == height && noteStride == width + 2 * notePad;
    }

    // After two pieces of a noted board changed places: the notes of their two positions anew,
    // and the notes current again.
    void NoteSwap(int ax, int ay, int bx, int by)
    {
        NoteAt(NoteIndex(ax, ay), flatPieces[ax + ay * width], flatCells[ax + ay * width]);
        NoteAt(NoteIndex(bx, by), flatPieces[bx + by * width], flatCells[bx + by * width]);
        notedAt = boardChanges;
    }
}
