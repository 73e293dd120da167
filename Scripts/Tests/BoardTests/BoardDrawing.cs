using System;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // Boards drawn as text, top row first. A token is a colour digit (0-6) followed by
    // optional suffixes: "k<n>" piece kind, "c<n>" cell kind, "m" movedBySwap, "a" altLook.
    // "." is an empty position (kind 17, no colour). The board is as wide and high as the
    // drawing; the top row holds the spawners and the bottom row the exits, as after a clear.
    public static class BoardDrawing
    {
        // A script component on a new game object of its own: components made with `new`
        // have no engine object and compare equal to null.
        public static T New<T>() where T : Component
        {
            return new GameObject(typeof(T).Name).AddComponent<T>();
        }

        public static Match3 Make(params string[] rows)
        {
            Match3 board = BoardDrawing.New<Match3>();
            board.height = rows.Length;
            board.width = rows[0].Split(new char[] { ' ' }, StringSplitOptions.RemoveEmptyEntries).Length;
            board.CreateRecords();
            board.ClearBoard();
            for (int r = 0; r < rows.Length; r++)
            {
                string[] tokens = rows[r].Split(new char[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
                if (tokens.Length != board.width)
                    throw new ArgumentException("row " + r + " has " + tokens.Length + " positions");
                int y = rows.Length - 1 - r;
                for (int x = 0; x < tokens.Length; x++)
                    Apply(board.pieces[x, y], board.cells[x, y], tokens[x]);
            }
            return board;
        }

        static void Apply(Match3.Piece piece, Match3.Cell cell, string token)
        {
            if (token == ".")
            {
                piece.kind = Match3.PieceKind.Empty;
                piece.colour = Match3.PieceColor.None;
                return;
            }
            piece.colour = (Match3.PieceColor)(token[0] - '0');
            for (int i = 1; i < token.Length; i++)
            {
                char c = token[i];
                if (c == 'm')
                    piece.movedBySwap = true;
                else if (c == 'a')
                    piece.altLook = true;
                else if (c == 'k' || c == 'c')
                {
                    int start = ++i;
                    while (i < token.Length && char.IsDigit(token[i]))
                        i++;
                    int n = int.Parse(token.Substring(start, i - start));
                    i--;
                    if (c == 'k')
                        piece.kind = (Match3.PieceKind)n;
                    else
                        cell.kind = (Match3.CellKind)n;
                }
                else
                    throw new ArgumentException("unknown mark in token " + token);
            }
        }

        // The board's colours and kinds drawn the same way (kinds only where not plain).
        public static string Draw(Match3 board)
        {
            StringBuilder s = new StringBuilder();
            for (int y = board.height - 1; y >= 0; y--)
            {
                for (int x = 0; x < board.width; x++)
                {
                    Match3.Piece p = board.pieces[x, y];
                    if (x > 0)
                        s.Append(' ');
                    if (p.kind == Match3.PieceKind.Empty)
                    {
                        s.Append('.');
                        continue;
                    }
                    s.Append((int)p.colour);
                    if (p.kind != Match3.PieceKind.Plain)
                        s.Append('k').Append((int)p.kind);
                }
                if (y > 0)
                    s.Append(" / ");
            }
            return s.ToString();
        }

        // Kinds and clear marks: each position as its kind ("." empty) followed by "x" when
        // it is marked toClear.
        public static string Marks(Match3 board)
        {
            StringBuilder s = new StringBuilder();
            for (int y = board.height - 1; y >= 0; y--)
            {
                for (int x = 0; x < board.width; x++)
                {
                    Match3.Piece p = board.pieces[x, y];
                    if (x > 0)
                        s.Append(' ');
                    s.Append(p.kind == Match3.PieceKind.Empty ? "." : ((int)p.kind).ToString());
                    if (p.toClear)
                        s.Append('x');
                }
                if (y > 0)
                    s.Append(" / ");
            }
            return s.ToString();
        }

        public static Match3.Int2 At(int x, int y) { return new Match3.Int2(x, y); }
    }
}
