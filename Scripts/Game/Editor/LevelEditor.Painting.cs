using QuarnEngine;

// The brush engine: while a button is held over the board, the position under the pointer is
// painted with the selected brush (primary) or erased (secondary), once per stroke. Brushes 11
// to 13 place items and keep the level's three item targets counting them.
public partial class LevelEditor
{
    public const string PaintWarning = "Editor paints over a piece of kind ";

    // The spawner options in the cell's order (options 1 to 6).
    static bool GetOption(Match3.Cell c, int i)
    {
        switch (i)
        {
            case 1: return c.dropsKind9;
            case 2: return c.alwaysDropsKind9;
            case 3: return c.dropsKind14;
            case 4: return c.dropsKind29;
            case 5: return c.dropsKind22;
            default: return c.dropsKind25;
        }
    }

    static void SetOption(Match3.Cell c, int i, bool on)
    {
        switch (i)
        {
            case 1: c.dropsKind9 = on; break;
            case 2: c.alwaysDropsKind9 = on; break;
            case 3: c.dropsKind14 = on; break;
            case 4: c.dropsKind29 = on; break;
            case 5: c.dropsKind22 = on; break;
            default: c.dropsKind25 = on; break;
        }
    }

    public static bool GetSpawnOption(Match3.Cell c, int i) { return GetOption(c, i); }

    // The item target of item kind 1-3 (the colour of an item piece).
    public int GetItemTarget(int k)
    {
        switch (k)
        {
            case 1: return settings.itemTarget1;
            case 2: return settings.itemTarget2;
            case 3: return settings.itemTarget3;
        }
        return 0;
    }

    public void SetItemTarget(int k, int value)
    {
        switch (k)
        {
            case 1: settings.itemTarget1 = value; break;
            case 2: settings.itemTarget2 = value; break;
            case 3: settings.itemTarget3 = value; break;
        }
    }

    public void PaintAtPointer(bool primary)
    {
        if (resultsVisible)
            return;
        resultsCurrent = false;
        if (board == null || Camera.main == null)
            return;
        Vector3 w = Camera.main.ScreenToWorldPoint(PointerPosition);
        PaintAt(board.WorldToCell(w), primary);
    }

    // One stroke's visit of a board position (the pointer's part done).
    public void PaintAt(Match3.Int2 p, bool primary)
    {
        if (resultsVisible)
            return;
        resultsCurrent = false;
        if (!board.IsInside(p))
            return;
        Match3.Piece piece = board.GetPiece(p);
        if (piece.editorMark)
            return;
        piece.editorMark = true;
        if (primary)
        {
            Debug.LogWarning(PaintWarning + piece.kind);
            ApplyBrush(p, selectedBrush);
        }
        else
            Erase(p);
        RefreshAfterEdit();
    }

    Match3.Int2 Above(Match3.Int2 p) { return new Match3.Int2(p.x, p.y + 1); }

    Match3.Int2 Below(Match3.Int2 p) { return new Match3.Int2(p.x, p.y - 1); }

    // Sets a spawner with exactly the options of `on` when the cell above is blocked and the
    // cell ends no link; `list` names the options it decides (0 = spawns normal pieces).
    void SetSpawner(Match3.Int2 p, int[] list, params int[] on)
    {
        Match3.Cell cell = board.GetCell(p);
        if (!board.IsBlocked(Above(p)) || cell.linkIn)
            return;
        cell.spawner = true;
        foreach (int o in list)
        {
            bool value = System.Array.IndexOf(on, o) >= 0;
            if (o == 0)
                cell.spawnsGoalPieces = value;
            else
                SetOption(cell, o, value);
        }
    }

    static readonly int[] spawnerListA = { 0, 1, 2, 3, 5, 6 };
    static readonly int[] spawnerListB = { 0, 1, 2, 3, 4, 5, 6 };

    void PlaceItem(Match3.Int2 p, Match3.Piece piece, int colour)
    {
        if (board.IsBlocked(p))
            return;
        if (piece.kind == Match3.PieceKind.K11 && (int)piece.colour >= 1 && (int)piece.colour <= 3)
            SetItemTarget((int)piece.colour, GetItemTarget((int)piece.colour) - 1);
        SetItemTarget(colour, GetItemTarget(colour) + 1);
        piece.colour = (Match3.PieceColor)colour;
        piece.kind = Match3.PieceKind.K11;
    }

    void KindKeepingColour(Match3.Piece piece, Match3.PieceKind kind)
    {
        if (piece.colour == Match3.PieceColor.None)
            piece.colour = piece.levelColour;
        piece.kind = kind;
    }

    void KindWhereFree(Match3.Int2 p, Match3.Piece piece, Match3.PieceKind kind, int colour)
    {
        if (board.IsBlocked(p))
            return;
        if (colour >= 0)
            piece.colour = (Match3.PieceColor)colour;
        piece.kind = kind;
    }

    public void ApplyBrush(Match3.Int2 p, int brush)
    {
        Match3.Piece piece = board.GetPiece(p);
        Match3.Cell cell = board.GetCell(p);
        switch (brush)
        {
            case 0: piece.kind = Match3.PieceKind.Blocker; break;
            case 1: board.RefreshCellVisual(p); break;
            case 2: piece.kind = Match3.PieceKind.K14; break;
            case 3:
                if (piece.kind == Match3.PieceKind.K12 && piece.colour != Match3.PieceColor.None)
                    piece.colour = Match3.PieceColor.None;
                else if (piece.kind == Match3.PieceKind.K12)
                    piece.kind = Match3.PieceKind.K23;
                else if (piece.kind == Match3.PieceKind.K23)
                    piece.kind = Match3.PieceKind.K24;
                else if (piece.kind != Match3.PieceKind.K24)
                    piece.kind = Match3.PieceKind.K12;
                break;
            case 4: cell.kind = Match3.CellKind.Blocked3; ClearLinks(p); break;
            case 5: cell.kind = Match3.CellKind.Blocked4; ClearLinks(p); break;
            case 6:
                if (cell.kind == Match3.CellKind.Floor1)
                    cell.kind = Match3.CellKind.Floor2;
                else if (cell.kind != Match3.CellKind.Floor2)
                    cell.kind = Match3.CellKind.Floor1;
                break;
            case 7: PlaceLinkEnd(p); break;
            case 8:
                if (board.IsBlocked(Below(p)) && !cell.linkOut)
                    cell.exit = true;
                break;
            case 9: SetSpawner(p, spawnerListA); break;
            case 10: SetSpawner(p, spawnerListA, 0); break;
            case 11: PlaceItem(p, piece, 2); break;
            case 12: PlaceItem(p, piece, 1); break;
            case 13: PlaceItem(p, piece, 3); break;
            case 14: KindKeepingColour(piece, Match3.PieceKind.Cycling); break;
            case 15: KindKeepingColour(piece, Match3.PieceKind.ColourBomb); break;
            case 16: KindKeepingColour(piece, Match3.PieceKind.RowClearer); break;
            case 17: KindKeepingColour(piece, Match3.PieceKind.ColumnClearer); break;
            case 18: KindKeepingColour(piece, Match3.PieceKind.AreaBomb); break;
            case 19: case 20: case 21: case 22: case 23: case 24:
                if (board.IsPlainPieceKind(p))
                {
                    piece.colour = (Match3.PieceColor)(brush - 18);
                    piece.altLook = true;
                }
                break;
            case 25: case 26: case 27: case 28: case 29: case 30:
                KindWhereFree(p, piece, Match3.PieceKind.K15, brush - 24);
                break;
            case 31: case 32: case 33:
                KindWhereFree(p, piece, Match3.PieceKind.K16, brush - 30);
                break;
            case 34: SetSpawner(p, spawnerListB, 1); break;
            case 35: SetSpawner(p, spawnerListB, 1, 0); break;
            case 36: SetSpawner(p, spawnerListB, 2); break;
            case 37: KindWhereFree(p, piece, Match3.PieceKind.K20, -1); break;
            case 38: KindWhereFree(p, piece, Match3.PieceKind.Empty, -1); break;
            case 39: KindWhereFree(p, piece, Match3.PieceKind.K22, -1); break;
            case 40: SetSpawner(p, spawnerListB, 3); break;
            case 41: SetSpawner(p, spawnerListB, 5); break;
            case 42: SetSpawner(p, spawnerListB, 6); break;
            case 43: KindWhereFree(p, piece, Match3.PieceKind.K25, -1); break;
            case 44: KindWhereFree(p, piece, Match3.PieceKind.K27, -1); break;
            case 45: KindWhereFree(p, piece, Match3.PieceKind.K28, -1); break;
            case 46: KindWhereFree(p, piece, Match3.PieceKind.K29, -1); break;
            case 47: KindWhereFree(p, piece, Match3.PieceKind.K31, -1); break;
            case 48: SetSpawner(p, spawnerListB, 4); break;
        }
    }

    // The link tool's click: the first places a start over a blocked cell, the second an end
    // under one.
    void PlaceLinkEnd(Match3.Int2 p)
    {
        Match3.Int2 q = p.Copy();
        if (!linkPending)
        {
            if (board.IsBlocked(q))
                q.y++;
            if (!board.IsBlocked(Below(q)) || board.IsBlocked(q))
                return;
            Match3.Cell c = board.GetCell(q);
            if (c.linkOut || c.linkIn)
                return;
            c.linkOut = true;
            c.exit = false;
            linkStart = q;
            linkPending = true;
        }
        else
        {
            if (board.IsBlocked(q))
                q.y--;
            if (!board.IsBlocked(Above(q)) || board.IsBlocked(q))
                return;
            Match3.Cell c = board.GetCell(q);
            if (c.linkOut || c.linkIn)
                return;
            c.linkIn = true;
            c.spawner = false;
            c.spawnsGoalPieces = false;
            c.linkSource = linkStart.Copy();
            if (board.IsInside(linkStart))
                board.GetCell(linkStart).linkTarget = q.Copy();
            linkPending = false;
        }
    }

    static bool IsSpawnerBrush(int b)
    {
        switch (b)
        {
            case 8: case 9: case 10: case 34: case 35: case 36: case 40: case 41: case 42:
                return true;
        }
        return false;
    }

    static void ClearSpawner(Match3.Cell c)
    {
        c.exit = false;
        c.spawner = false;
        c.spawnsGoalPieces = false;
        for (int i = 1; i <= 6; i++)
            SetOption(c, i, false);
    }

    bool IsLinked(Match3.Int2 q)
    {
        if (!board.IsInside(q))
            return false;
        Match3.Cell c = board.GetCell(q);
        return c.linkOut || c.linkIn;
    }

    public void Erase(Match3.Int2 p)
    {
        Match3.Piece piece = board.GetPiece(p);
        Match3.Cell cell = board.GetCell(p);
        bool skipToBlocked = false;
        if (IsSpawnerBrush(selectedBrush))
        {
            if (cell.exit || cell.spawner)
            {
                ClearSpawner(cell);
                return;
            }
            skipToBlocked = true;
        }
        if (!skipToBlocked)
        {
            if (board.HasCellOverlay(p))
            {
                board.RefreshPosition(p);
                return;
            }
            if (selectedBrush == 6)
            {
                if (cell.kind == Match3.CellKind.Floor2)
                {
                    cell.kind = Match3.CellKind.Floor1;
                    return;
                }
                if (cell.kind == Match3.CellKind.Floor1)
                {
                    cell.kind = Match3.CellKind.Plain;
                    return;
                }
            }
            else if (selectedBrush == LinkBrush)
            {
                if (linkPending)
                {
                    ClearLinks(linkStart);
                    linkPending = false;
                }
                Match3.Int2 q = board.IsBlocked(p) ? Below(p) : p.Copy();
                if (IsLinked(q))
                {
                    ClearLinks(q);
                    return;
                }
                q = board.IsBlocked(p) ? Above(p) : p.Copy();
                if (IsLinked(q))
                {
                    ClearLinks(q);
                    return;
                }
            }
        }
        if (board.IsBlocked(p))
        {
            Match3.Int2 below = Below(p), above = Above(p);
            if (!board.IsBlocked(below))
            {
                Match3.Cell b = board.GetCell(below);
                b.spawner = false;
                b.spawnsGoalPieces = false;
                if (b.linkIn)
                    ClearLinks(below);
            }
            if (!board.IsBlocked(above))
            {
                Match3.Cell a = board.GetCell(above);
                a.exit = false;
                if (a.linkOut)
                    ClearLinks(above);
            }
            cell.kind = Match3.CellKind.Plain;
            return;
        }
        if (piece.kind == Match3.PieceKind.K24)
        {
            piece.kind = Match3.PieceKind.K23;
            return;
        }
        if (piece.kind == Match3.PieceKind.K23)
        {
            piece.kind = Match3.PieceKind.K12;
            return;
        }
        if (piece.kind == Match3.PieceKind.K12 && piece.colour == Match3.PieceColor.None)
        {
            if (piece.levelColour != Match3.PieceColor.None)
                piece.colour = piece.levelColour;
            else
            {
                piece.colour = Match3.PieceColor.C1;
                piece.levelColour = Match3.PieceColor.C1;
            }
            piece.altLook = false;
            return;
        }
        if (!board.IsPlainPieceKind(p))
        {
            int c = (int)piece.colour;
            if (c >= 1 && c <= 3)
                SetItemTarget(c, GetItemTarget(c) - 1);
            piece.kind = Match3.PieceKind.Plain;
            piece.colour = piece.levelColour != Match3.PieceColor.None ? piece.levelColour : Match3.PieceColor.C1;
            return;
        }
        if (piece.kind != Match3.PieceKind.Plain)
        {
            piece.kind = Match3.PieceKind.Plain;
            if (piece.colour == Match3.PieceColor.None)
                piece.colour = piece.levelColour != Match3.PieceColor.None ? piece.levelColour : Match3.PieceColor.C1;
            return;
        }
        if (cell.kind == Match3.CellKind.Floor2)
        {
            cell.kind = Match3.CellKind.Floor1;
            return;
        }
        if (cell.kind != Match3.CellKind.Plain)
        {
            cell.kind = Match3.CellKind.Plain;
            return;
        }
        if (piece.colour == piece.levelColour && !piece.altLook)
            return;
        if (piece.levelColour != Match3.PieceColor.None)
            piece.colour = piece.levelColour;
        else
            piece.levelColour = piece.colour;
        piece.altLook = false;
    }

    // Removes the link through the position and its partner's marks.
    public void ClearLinks(Match3.Int2 p)
    {
        if (board != null && board.IsInside(p))
        {
            Match3.Cell cell = board.GetCell(p);
            if (cell.linkIn)
            {
                if (board.IsInside(cell.linkSource))
                    UnlinkCell(board.GetCell(cell.linkSource));
                cell.linkSource = new Match3.Int2(-1, -1);
                cell.linkIn = false;
            }
            if (cell.linkOut)
            {
                if (board.IsInside(cell.linkTarget))
                    UnlinkCell(board.GetCell(cell.linkTarget));
                cell.linkTarget = new Match3.Int2(-1, -1);
                cell.linkOut = false;
            }
        }
        RefreshAfterEdit();
    }

    static void UnlinkCell(Match3.Cell c)
    {
        c.linkIn = false;
        c.linkOut = false;
        c.linkSource = new Match3.Int2(-1, -1);
        c.linkTarget = new Match3.Int2(-1, -1);
    }
}
