using System.Runtime.CompilerServices;
using QuarnEngine;

// Run detection: runs of three or more matching pieces of one colour in a row or column are
// marked for clearing, their neighbours are marked, and one piece of a run becomes a special:
// an area bomb at a crossing, a line clearer for a run of four, a colour bomb for five or more.
public partial class Match3
{
    // The two detection passes: the first marks every run and finds the crossings, the second
    // (with the row, column and placement marks cleared again) marks the runs once more and
    // places their specials. True when any run was found.
    public bool FindRuns()
    {
        NoteBoard(true);
        // Without a run the second pass finds none either, and the marks it would clear are
        // clear.
        if (!MarkRunSegments())
            return false;
        ClearPassMarksOfRunLines();
        return DetectRunsEverywhere();
    }

    // The rows and columns of the notes that hold three positions in a line that match in one
    // colour (runRows[y], runColumns[x]), found by MarkRunSegments: a run lies only in them. The
    // colours are random, so a test and branch at every position would be mispredicted often;
    // these are found by comparisons combined without a branch, and only the lines they name
    // are scanned, marked and cleared.
    bool[] runRows, runColumns;

    // Finds runRows and runColumns on the notes; true when any line holds three. A row's
    // colours are packed three bits a position into one word (colours are 0-6), and each row's
    // word is compared with itself shifted along and with the two rows after it: every test of
    // a row or of all the columns is a few word operations. Wider boards, or colour codes
    // outside 0-7, are read position by position.
    bool FindRunLines()
    {
        int[] colours = noteMatchColours;
        int w = width, h = height;
        if (runRows == null || runRows.Length != h)
            runRows = new bool[h];
        if (runColumns == null || runColumns.Length != w)
            runColumns = new bool[w];
        if (w > 21)
            return FindRunLinesOneByOne();
        bool[] rows = runRows;
        long low = 0;
        for (int x = 0; x < w; x++)
            low |= 1L << (3 * x);
        bool any = false;
        int all = 0;
        // The column test at row y - 2 needs the words of rows y - 2, y - 1 and y.
        long before = 0, last = 0, lastSame = 0, columnThrees = 0;
        for (int y = 0; y < h; y++)
        {
            long word = 0;
            for (int x = 0, j = NoteIndex(0, y), shift = 0; x < w; x++, j++, shift += 3)
            {
                int c = colours[j];
                all |= c;
                word |= (long)c << shift;
            }
            bool three = HasThree(word, low);
            rows[y] = three;
            any = any | three;
            long same = SameGroups(last ^ word, low);
            if (y >= 2)
                columnThrees |= Groups(before, low) & lastSame & same;
            before = last;
            last = word;
            lastSame = same;
        }
        if ((all & ~7) != 0)
            return FindRunLinesOneByOne();
        bool[] columns = runColumns;
        for (int x = 0; x < w; x++)
            columns[x] = (columnThrees >> (3 * x) & 1) != 0;
        return any || columnThrees != 0;
    }

    // The positions of a packed line (their lowest bits, of the groups in low) holding a colour.
    static long Groups(long line, long low) { return (line | line >> 1 | line >> 2) & low; }

    // The positions where a packed difference is zero: where two packed lines agree.
    static long SameGroups(long difference, long low) { return ~(difference | difference >> 1 | difference >> 2) & low; }

    // Whether a packed line holds three positions in a row of one colour. The group after the
    // last is zero, so a colour at the end never agrees with it.
    static bool HasThree(long line, long low)
    {
        long same = SameGroups(line ^ (line >> 3), low);
        return (Groups(line, low) & same & (same >> 3)) != 0;
    }

    // FindRunLines one position at a time.
    bool FindRunLinesOneByOne()
    {
        int w = width, h = height, stride = noteStride;
        bool[] rows = runRows, columns = runColumns;
        bool any = false;
        for (int y = 0; y < h; y++)
        {
            rows[y] = LineHasThree(NoteIndex(0, y), 1, w);
            any = any | rows[y];
        }
        for (int x = 0; x < w; x++)
        {
            columns[x] = LineHasThree(NoteIndex(x, 0), stride, h);
            any = any | columns[x];
        }
        return any;
    }

    // Whether the n noted positions from note index j on, step apart, hold three in a row that
    // match in one colour: the last two colours are kept, and three end at a position when it
    // has a colour and the two before it have the same.
    bool LineHasThree(int j, int step, int n)
    {
        int[] colours = noteMatchColours;
        bool three = false;
        int last = 0, before = 0;
        for (int i = 0; i < n; i++, j += step)
        {
            int c = colours[j];
            three = three | (c != 0 & c == last & c == before);
            before = last;
            last = c;
        }
        return three;
    }

    // ClearEveryPiece(PieceMarks.Pass) after MarkRunSegments, in the run lines only: before the
    // first pass every run mark was clear, the pass marks rows only in the run rows and columns
    // only in the run columns, and it places no special.
    void ClearPassMarksOfRunLines()
    {
        Piece[] flat = FlatPieces();
        int w = width, h = height;
        for (int y = 0; y < h; y++)
            if (runRows[y])
                for (int i = y * w, end = i + w; i < end; i++)
                    ClearPassMarks(flat[i]);
        for (int x = 0; x < w; x++)
            if (runColumns[x])
                for (int i = x; i < w * h; i += w)
                    ClearPassMarks(flat[i]);
    }

    // The first pass, MarkRunsAt at every position in row order, from the noted board (the pass
    // changes no piece and no cell): it marks each longest line of three or more matching
    // pieces of one colour from its first piece, and a piece is at a crossing when it lies in
    // both a row run and a column run, all of which is found before the pass reaches the
    // piece. So the runs are marked line by line, then the crossings. True when any run was
    // marked.
    // Only the run lines (FindRunLines) are scanned: every other line holds no run.
    bool MarkRunSegments()
    {
        if (!FindRunLines())
            return false;
        bool any = false;
        // The margin of the notes has no colour: a run ends there.
        int[] colours = noteMatchColours;
        bool[] rows = runRows, columns = runColumns;
        int w = width, h = height, stride = noteStride;
        for (int y = 0; y < h; y++)
        {
            if (!rows[y])
                continue;
            int row = NoteIndex(0, y);
            for (int x = 0; x < w;)
            {
                int c = colours[row + x], end = x + 1;
                if (c != 0)
                    while (colours[row + end] == c)
                        end++;
                if (end - x >= 3)
                {
                    MarkRowRun(CellPosition(x, y), end - x, true);
                    any = true;
                }
                x = end;
            }
        }
        for (int x = 0; x < w; x++)
        {
            if (!columns[x])
                continue;
            int column = NoteIndex(x, 0);
            for (int y = 0; y < h;)
            {
                int c = colours[column + y * stride], end = y + 1;
                if (c != 0)
                    while (colours[column + end * stride] == c)
                        end++;
                if (end - y >= 3)
                {
                    MarkColumnRun(CellPosition(x, y), end - y, true);
                    any = true;
                }
                y = end;
            }
        }
        if (any)
        {
            // A crossing lies in a run row and a run column.
            Piece[] flat = FlatPieces();
            for (int y = 0; y < h; y++)
            {
                if (!rows[y])
                    continue;
                for (int x = 0, i = y * w, j = NoteIndex(0, y); x < w; x++, i++, j++)
                {
                    if (!columns[x])
                        continue;
                    Piece piece = flat[i];
                    if (colours[j] != 0 && piece.inRowRun && piece.inColumnRun)
                        piece.atCrossing = true;
                }
            }
        }
        return any;
    }

    // The second pass, DetectRunsAt at every position in row order, passing over the
    // positions where it can find nothing: those that cannot match and those whose right and
    // upper neighbours are not of their colour (no run starts there). The pass only turns
    // pieces into specials, which keep their colour, and breaks blockers, which never match,
    // so a position noted as unmatched or of another colour stays so, and a run lies in the run
    // lines the first pass found (FindRunLines): the pass visits only their positions.
    bool DetectRunsEverywhere()
    {
        Int2[,] at = CellPositions();
        Piece[] flatPieces = FlatPieces();
        Cell[] flatCells = FlatCells();
        int[] colours = noteMatchColours;
        bool[] rows = runRows, columns = runColumns;
        int w = width, h = height, stride = noteStride;
        bool any = false;
        for (int y = 0; y < h; y++)
        {
            bool row = rows[y];
            for (int x = 0, i = y * w, j = NoteIndex(0, y); x < w; x++, i++, j++)
            {
                if (!row && !columns[x])
                    continue;
                // The margin has no colour: no run starts at an edge's neighbour outside.
                int c = colours[j];
                if (c == 0 || (colours[j + 1] != c && colours[j + stride] != c))
                    continue;
                Piece piece = flatPieces[i];
                if (CanMatch(piece, flatCells[i]) && DetectRunsFrom(at[x, y], piece))
                    any = true;
            }
        }
        return any;
    }

    // The length of the run of the colour that starts at a position that can match and goes
    // right (dx 1) or up (dy 1).
    int RunLength(Int2 p, PieceColor colour, int dx, int dy)
    {
        int x = p.x + dx, y = p.y + dy;
        // Most positions start no run: one look at the neighbour settles them.
        if (x >= width || y >= height || pieces[x, y].colour != colour)
            return 1;
        int n = 1;
        for (; x < width && y < height; x += dx, y += dy)
        {
            Piece piece = pieces[x, y];
            if (piece.colour != colour || !CanMatch(piece, cells[x, y]))
                break;
            n++;
        }
        return n;
    }

    public bool MarkRunsAt(Int2 p)
    {
        if (!CanMatch(p))
            return false;
        Piece piece = GetPiece(p);
        bool result = false;
        if (!piece.inRowRun)
        {
            int h = RunLength(p, piece.colour, 1, 0);
            if (h >= 3)
            {
                MarkRowRun(p, h, true);
                result = true;
            }
        }
        if (!piece.inColumnRun)
        {
            int v = RunLength(p, piece.colour, 0, 1);
            if (v >= 3)
            {
                MarkColumnRun(p, v, true);
                result = true;
            }
        }
        piece.atCrossing = piece.inRowRun && piece.inColumnRun;
        return result;
    }

    public bool DetectRunsAt(Int2 p) { return CanMatch(p) && DetectRunsFrom(p, GetPiece(p)); }

    // DetectRunsAt at a position known to match; piece is the piece there.
    bool DetectRunsFrom(Int2 p, Piece piece)
    {
        int h = 0, v = 0;
        if (!piece.inRowRun)
        {
            h = RunLength(p, piece.colour, 1, 0);
            if (h >= 3)
                MarkRowRun(p, h, true);
        }
        if (!piece.inColumnRun)
        {
            v = RunLength(p, piece.colour, 0, 1);
            if (v >= 3)
                MarkColumnRun(p, v, true);
        }
        if (h >= 3)
            PlaceRunSpecial(p, h, 1, 0, 0);
        if (v >= 3)
            PlaceRunSpecial(p, v, 0, 1, 2);

        if (GameState.soundSetting > 0)
        {
            if (h == 3 || v == 3)
                PlayThrottled(ref run3SoundNext, run3SoundInterval, SoundNames.Run3, 0.0f);
            else if (h == 4 || v == 4)
                PlayThrottled(ref run4SoundNext, run4SoundInterval, SoundNames.Run4, 0.0f);
            else if (h > 4 || v > 4)
                PlayThrottled(ref run5SoundNext, run5SoundInterval, SoundNames.Run5, 0.0f);
        }
        return h >= 3 || v >= 3;
    }

    // The special of one run of length n from p along (dx, dy); a run of five or more without a
    // moved or cycling piece gets its colour bomb at defaultBombIndex.
    void PlaceRunSpecial(Int2 p, int n, int dx, int dy, int defaultBombIndex)
    {
        if (n <= 4)
        {
            int crossing = FirstIndex(p, n, dx, dy, Mark.Crossing);
            if (crossing >= 0)
            {
                Piece atCross = PieceAlong(p, crossing, dx, dy);
                if (!atCross.specialPlaced && CreateSpecialAlong(p, crossing, n, (int)PieceKind.AreaBomb, dx, dy))
                {
                    atCross.specialPlaced = true;
                    if (GameState.soundSetting > 0)
                        PlayThrottled(ref specialSoundNext, specialSoundInterval, SoundNames.Special, 0.0f);
                }
                return;
            }
            if (n == 4)
            {
                int clearer = lastDragHorizontal ? (int)PieceKind.RowClearer : (int)PieceKind.ColumnClearer;
                int k = FirstIndex(p, n, dx, dy, Mark.Moved);
                if (k < 0)
                    k = FirstIndex(p, n, dx, dy, Mark.Cycling);
                if (k >= 0)
                    CreateSpecialAlong(p, k, 4, clearer, dx, dy);
                else
                    CreateSpecialAlong(p, 1, 4, (int)PieceKind.ColumnClearer, dx, dy);
            }
            return;
        }
        int b = FirstIndex(p, n, dx, dy, Mark.Moved);
        if (b < 0)
            b = FirstIndex(p, n, dx, dy, Mark.Cycling);
        if (b < 0)
            b = defaultBombIndex;
        CreateSpecialAlong(p, b, n, (int)PieceKind.ColourBomb, dx, dy);
    }

    enum Mark { Crossing, Moved, Cycling }

    [MethodImpl(inlined)]
    Piece PieceAlong(Int2 p, int index, int dx, int dy) { return pieces[p.x + index * dx, p.y + index * dy]; }

    int FirstIndex(Int2 p, int n, int dx, int dy, Mark mark)
    {
        for (int i = 0; i < n; i++)
        {
            Piece piece = PieceAlong(p, i, dx, dy);
            if ((mark == Mark.Crossing && piece.atCrossing) || (mark == Mark.Moved && piece.movedBySwap)
                || (mark == Mark.Cycling && piece.kind == PieceKind.Cycling))
                return i;
        }
        return -1;
    }

    public void MarkRowRun(Int2 p, int length, bool value)
    {
        for (int i = 0; i < length; i++)
        {
            Piece piece = pieces[p.x + i, p.y];
            piece.inRowRun = value;
            piece.toClear = value;
            MarkNeighbours(p.x + i, p.y);
        }
    }

    public void MarkColumnRun(Int2 p, int length, bool value)
    {
        for (int i = 0; i < length; i++)
        {
            Piece piece = pieces[p.x, p.y + i];
            piece.inColumnRun = value;
            piece.toClear = value;
            MarkNeighbours(p.x, p.y + i);
        }
    }

    public void MarkNeighbours(Int2 p) { MarkNeighbours(p.x, p.y); }

    // The four neighbours of a position, in the order the rules visit them (left, above,
    // right, below), read through the grid's copy, each written out: this runs for every
    // piece of every run.
    void MarkNeighbours(int px, int py)
    {
        bool overlay = HasOverlay(cells[px, py]);
        Piece[] flat = FlatPieces();
        int w = width, i = px + py * w;
        if (px > 0)
            MarkNextToMatch(flat[i - 1], overlay);
        if (py + 1 < height)
            MarkNextToMatch(flat[i + w], overlay);
        if (px + 1 < w)
            MarkNextToMatch(flat[i + 1], overlay);
        if (py > 0)
            MarkNextToMatch(flat[i - w], overlay);
    }

    // A piece next to a run is marked, but for kind 29 next to a run on an overlay.
    [MethodImpl(inlined)]
    static void MarkNextToMatch(Piece n, bool overlay)
    {
        if (!overlay || n.kind != PieceKind.K29)
            n.nextToMatch = true;
    }

    public bool CreateSpecialInRow(Int2 first, int index, int length, int kind)
    {
        return CreateSpecialAlong(first, index, length, kind, 1, 0);
    }

    public bool CreateSpecialInColumn(Int2 first, int index, int length, int kind)
    {
        return CreateSpecialAlong(first, index, length, kind, 0, 1);
    }

    bool CreateSpecialAlong(Int2 first, int j, int n, int kind, int dx, int dy)
    {
        int index = j;
        bool placed = true;
        if (PieceAlong(first, index, dx, dy).kind != PieceKind.Plain)
        {
            placed = false;
            while (index > 0 && !placed)
            {
                if (CanReplace(kind, (int)PieceAlong(first, index, dx, dy).kind))
                    placed = true;
                else
                    index--;
            }
            if (!placed)
            {
                index = j;
                while (index < n - 1 && !placed)
                {
                    index++;
                    placed = CanReplace(kind, (int)PieceAlong(first, index, dx, dy).kind);
                }
            }
        }
        if (placed)
        {
            Int2 q = CellPosition(first.x + index * dx, first.y + index * dy);
            HitNeighbours(q);
            SetSpecialKind(q, kind);
        }
        return placed;
    }

    public bool CanReplace(int newKind, int existingKind)
    {
        switch (existingKind)
        {
            case 0:
            case 9:
                return true;
            case 1:
            case 2:
                return newKind == 3 || newKind == 7;
            case 3:
                return newKind == 7;
        }
        return false;
    }

    public void SetSpecialKind(Int2 q, int kind)
    {
        Piece piece = GetPiece(q);
        if (kind == 1 || kind == 2 || kind == 3 || kind == 7)
            piece.popPending = true;
        piece.kind = (PieceKind)kind;
        piece.toClear = false;
        piece.specialCreated = true;
        moveHadEffect = true;
        UpdatePieceVisual(q, 0.0f);
        DamageFloor(q, q);
        UpdateCellVisual(q);
    }
}
