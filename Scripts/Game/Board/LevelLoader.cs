using System;
using System.IO;
using QuarnEngine;

// Reads and writes the level file: the board's layers (colours, kinds, cells, spawn flags,
// portals) and the level's settings and progress counters, little-endian, no magic number.
// The bytes come from outside (bundled, downloaded or saved files): the header and portal
// fields are range-checked before use and a bad value raises LevelDataException; data that
// ends early raises EndOfStreamException. Streams are closed on every path, and a write goes
// to a temporary file renamed over the old one, so a failed save leaves the old file whole.
public static class LevelLoader
{
    public static string defaultLevelFolder = "Levels" + Path.DirectorySeparatorChar;

    public const string levelExtension = ".bytes";
    public const string downloadFolderName = "Downloads";
    public const string versionPatternSuffix = "*";
    public const int maxBandCount = 3;

    public static string GetDataPath()
    {
        return Application.persistentDataPath + Path.DirectorySeparatorChar;
    }

    public static string GetLevelFolder()
    {
        int platform = (int)Application.platform;
        if (platform == 1)
            return Application.dataPath + Path.DirectorySeparatorChar + "Editor" + Path.DirectorySeparatorChar + "Levels" + Path.DirectorySeparatorChar;
        if (platform == 2)
            return Application.dataPath + Path.DirectorySeparatorChar + "Levels" + Path.DirectorySeparatorChar;
        return defaultLevelFolder;
    }

    public static void LoadLevel(string name, Match3 board, LevelSettings settings)
    {
        try
        {
            string downloads = GetDataPath() + downloadFolderName + Path.DirectorySeparatorChar;
            string[] matches = Directory.GetDirectories(downloads, GameState.appId + versionPatternSuffix);
            string version = matches.Length == 1 ? Path.GetFileName(matches[0]) : "";
            string folder = downloads + version + Path.DirectorySeparatorChar;
            if (File.Exists(folder + name + levelExtension))
                ReadLevel(name, folder, board, settings);
            else
                ReadLevel(name, "", board, settings);
        }
        catch (Exception e)
        {
            Debug.LogWarning("Level " + name + " could not be read, reading the built-in level: " + e.Message);
            ReadLevel(name, "", board, settings);
        }
    }

    public static void ReadLevel(string name, string folder, Match3 board, LevelSettings settings)
    {
        if (board != null)
            board.ClearBoard();
        TextAsset asset = null;
        byte[] assetBytes = null;
        if (string.IsNullOrEmpty(folder))
        {
            folder = defaultLevelFolder;
            if (!Application.isEditor)
            {
                Debug.Log("Reading built-in level " + name);
                asset = Resources.Load(name, typeof(TextAsset)) as TextAsset;
                if (asset != null)
                    assetBytes = asset.bytes;
            }
        }
        settings.sourcePath = folder + name + levelExtension;

        Stream stream = null;
        try
        {
            if (assetBytes != null)
                stream = new MemoryStream(assetBytes, false);
            else
                stream = new FileStream(settings.sourcePath, FileMode.Open, FileAccess.Read);
        }
        catch (Exception)
        {
            Debug.LogWarning("Level data not found: " + name);
            if (asset != null)
                Resources.UnloadAsset(asset);
            return;
        }

        try
        {
            BinaryReader reader = new BinaryReader(stream);
            try
            {
                ReadRecord(reader, board, settings);
            }
            finally
            {
                reader.Close();
            }
        }
        finally
        {
            stream.Close();
            if (asset != null)
                Resources.UnloadAsset(asset);
        }
        Match3.RequestUnloadUnusedAssets();
        if (board != null)
            board.ResetVisuals();
    }

    static void ReadRecord(BinaryReader r, Match3 board, LevelSettings settings)
    {
        settings.formatVersion = r.ReadInt32();
        if (settings.formatVersion != 0)
            return;

        int width = r.ReadByte();
        int height = r.ReadByte();
        int colourCount = r.ReadByte();
        int seedCount = r.ReadByte();
        int maxWidth = board != null ? board.width : 9;
        int maxHeight = board != null ? board.height : 9;
        if (width < 1 || width > maxWidth)
            throw new LevelDataException("level width " + width + " is outside 1-" + maxWidth);
        if (height < 1 || height > maxHeight)
            throw new LevelDataException("level height " + height + " is outside 1-" + maxHeight);
        if (colourCount < 3 || colourCount > 6)
            throw new LevelDataException("colour count " + colourCount + " is outside 3-6");
        settings.width = width;
        settings.height = height;
        settings.colourCount = colourCount;
        settings.seedCount = seedCount;
        if (board != null)
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    board.cells[x, y].kind = Match3.CellKind.Plain;

        settings.seeds = null;
        if (seedCount > 0)
        {
            settings.seeds = new int[seedCount];
            for (int i = 0; i < seedCount; i++)
                settings.seeds[i] = r.ReadInt32();
        }

        if (board != null)
            board.StartLevel(settings.seeds != null ? settings.seeds[0] : board.defaultSeed, colourCount);

        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                int v = r.ReadByte();
                if (board != null)
                    ApplyColour(board.pieces[x, y], v);
            }
        if (board != null)
            board.RemoveInitialMatches();

        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                int v = r.ReadByte();
                if (board != null)
                    ApplyKind(board.pieces[x, y], board.cells[x, y], v);
            }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                int v = r.ReadByte();
                if (board != null)
                    ApplyCell(board.cells[x, y], v);
            }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                int v = r.ReadByte();
                if (board != null)
                    ApplySpawn(board.cells[x, y], v);
            }

        int portalCount = r.ReadByte();
        for (int i = 0; i < portalCount; i++)
        {
            int fx = r.ReadByte(), fy = r.ReadByte(), tx = r.ReadByte(), ty = r.ReadByte();
            if (fx >= width || fy >= height || tx >= width || ty >= height)
                throw new LevelDataException("portal " + i + " (" + fx + ", " + fy + ") -> (" + tx + ", " + ty
                    + ") has an end outside the " + width + " x " + height + " board");
            if (board != null)
            {
                Match3.Cell from = board.cells[fx, fy];
                Match3.Cell to = board.cells[tx, ty];
                from.linkOut = true;
                from.linkTarget = new Match3.Int2(tx, ty);
                to.linkIn = true;
                to.linkSource = new Match3.Int2(fx, fy);
            }
        }

        settings.moveLimit = r.ReadInt16();
        settings.timeLimit = r.ReadInt16();
        int bandCount = r.ReadByte();
        if (bandCount > maxBandCount)
            throw new LevelDataException("goal band count " + bandCount + " is above " + maxBandCount);
        settings.goalBandCount = bandCount;
        settings.spawnChance = r.ReadSingle();
        settings.starScore1 = r.ReadInt32();
        settings.starScore2 = r.ReadInt32();
        settings.starScore3 = r.ReadInt32();
        settings.collectTarget = r.ReadInt16();
        settings.goalPieceTarget1 = r.ReadByte();
        settings.goalPieceTarget2 = r.ReadByte();
        settings.goalPieceTarget3 = r.ReadByte();
        settings.createdTarget1 = r.ReadInt16();
        settings.createdTarget2 = r.ReadInt16();
        settings.createdTarget3 = r.ReadInt16();
        settings.createdTarget4 = r.ReadInt16();
        settings.createdTarget5 = r.ReadInt16();
        settings.createdTarget6 = r.ReadInt16();
        settings.pairGoal1[0] = r.ReadSByte();
        settings.pairGoal1[1] = r.ReadSByte();
        settings.pairGoal2[0] = r.ReadSByte();
        settings.pairGoal2[1] = r.ReadSByte();
        settings.pairGoal3[0] = r.ReadSByte();
        settings.pairGoal3[1] = r.ReadSByte();
        settings.pairGoal1[2] = r.ReadByte();
        settings.pairGoal2[2] = r.ReadByte();
        settings.pairGoal3[2] = r.ReadByte();
        settings.movesUsed = r.ReadInt16();
        settings.timeUsed = r.ReadInt16();
        settings.score = r.ReadInt32();
        settings.collectedCount = r.ReadInt16();
        settings.goalPiecesCollected1 = r.ReadByte();
        settings.goalPiecesCollected2 = r.ReadByte();
        settings.goalPiecesCollected3 = r.ReadByte();
        settings.createdCount1 = r.ReadInt16();
        settings.createdCount2 = r.ReadInt16();
        settings.createdCount3 = r.ReadInt16();
        settings.createdCount4 = r.ReadInt16();
        settings.createdCount5 = r.ReadInt16();
        settings.createdCount6 = r.ReadInt16();
        settings.pairGoalCount1 = r.ReadByte();
        settings.pairGoalCount2 = r.ReadByte();
        settings.pairGoalCount3 = r.ReadByte();
        for (int i = 0; i < 3; i++)
            settings.goalBandLow[i] = r.ReadInt16();
        for (int i = 0; i < 3; i++)
            settings.goalBandHigh[i] = r.ReadInt16();
        for (int i = 0; i < 3; i++)
            settings.goalBandFactor[i] = r.ReadSingle();

        settings.hudSwitch1 = true;
        settings.hudSwitch2 = true;
        settings.hudSwitch3 = true;
        try
        {
            for (int i = 0; i < 3; i++)
                settings.spareCounts1[i] = r.ReadByte();
            for (int i = 0; i < 3; i++)
                settings.spareCounts2[i] = r.ReadByte();
            for (int i = 0; i < 3; i++)
                settings.spareCounts3[i] = r.ReadByte();
            settings.hudSwitch1 = r.ReadByte() != 0;
            settings.hudSwitch2 = r.ReadByte() != 0;
            settings.hudSwitch3 = r.ReadByte() != 0;
        }
        catch (EndOfStreamException)
        {
            Debug.LogWarning("Level data ends before its HUD switches");
        }
        try
        {
            settings.droppedItemLimit = r.ReadInt16();
        }
        catch (EndOfStreamException)
        {
        }
    }

    static void ApplyColour(Match3.Piece piece, int v)
    {
        if (v <= 6)
        {
            piece.colour = (Match3.PieceColor)v;
            piece.altLook = true;
        }
        else if (v >= 8)
            piece.altLook = true;
        else
            piece.altLook = false;
    }

    static readonly int[] kindOfCode = { 0, 1, 2, 3, 7, 9, 10, 11, 12, -1, 14, 15, 16, 17, 20, 23, 22, 25, 27, 28, 24, 29, 31 };

    static void ApplyKind(Match3.Piece piece, Match3.Cell cell, int v)
    {
        if (v >= kindOfCode.Length)
            return;
        if (v == 9)
        {
            cell.kind = Match3.CellKind.Overlay;
            return;
        }
        piece.kind = (Match3.PieceKind)kindOfCode[v];
        if (v == 10)
            piece.colour = Match3.PieceColor.None;
    }

    static void ApplyCell(Match3.Cell cell, int v)
    {
        if (v == 1)
            cell.kind = cell.kind == Match3.CellKind.Overlay ? Match3.CellKind.OverlayFloor1 : Match3.CellKind.Floor1;
        else if (v == 2)
            cell.kind = cell.kind == Match3.CellKind.Overlay ? Match3.CellKind.OverlayFloor2 : Match3.CellKind.Floor2;
        else if (v >= 3 && v <= 7)
            cell.kind = (Match3.CellKind)v;
    }

    static void ApplySpawn(Match3.Cell cell, int v)
    {
        if (v > 10)
            return;
        cell.spawner = v == 1 || v == 2 || v >= 4;
        cell.spawnsGoalPieces = v == 2 || v == 5;
        cell.exit = v == 3;
        cell.dropsKind9 = v == 4 || v == 5;
        cell.alwaysDropsKind9 = v == 6;
        cell.dropsKind14 = v == 7;
        cell.dropsKind22 = v == 8;
        cell.dropsKind25 = v == 9;
        cell.dropsKind29 = v == 10;
    }

    public static void WriteBoard(string path, Match3 board, LevelSettings settings)
    {
        GameFiles.Write(path, delegate(Stream stream)
        {
            BinaryWriter w = new BinaryWriter(stream);
            WriteRecord(w, board, settings);
            w.Flush();
        });
    }

    static void WriteRecord(BinaryWriter w, Match3 board, LevelSettings settings)
    {
        int seedCount = settings.seeds != null ? settings.seeds.Length : 0;
        w.Write(0);
        w.Write((byte)board.width);
        w.Write((byte)board.height);
        w.Write((byte)board.colourCount);
        w.Write((byte)seedCount);
        for (int i = 0; i < seedCount; i++)
            w.Write(settings.seeds[i]);

        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
            {
                Match3.Piece piece = board.pieces[x, y];
                bool designed = piece.altLook || piece.kind == Match3.PieceKind.K11 || piece.colour == Match3.PieceColor.None;
                w.Write((byte)(designed && (int)piece.colour < 7 ? (int)piece.colour : 7));
            }
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
                w.Write((byte)KindCode(board.pieces[x, y].kind));
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
            {
                int k = (int)board.cells[x, y].kind;
                w.Write((byte)(k >= 0 && k <= 7 ? k : 0));
            }
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
                w.Write((byte)SpawnCode(board.cells[x, y]));

        int links = 0;
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
                if (board.cells[x, y].linkOut)
                    links++;
        w.Write((byte)links);
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
            {
                Match3.Cell cell = board.cells[x, y];
                if (!cell.linkOut)
                    continue;
                w.Write((byte)x);
                w.Write((byte)y);
                w.Write((byte)cell.linkTarget.x);
                w.Write((byte)cell.linkTarget.y);
            }

        w.Write((short)settings.moveLimit);
        w.Write((short)settings.timeLimit);
        w.Write((byte)settings.goalBandCount);
        w.Write(settings.spawnChance);
        w.Write(settings.starScore1);
        w.Write(settings.starScore2);
        w.Write(settings.starScore3);
        w.Write((short)settings.collectTarget);
        w.Write((byte)settings.goalPieceTarget1);
        w.Write((byte)settings.goalPieceTarget2);
        w.Write((byte)settings.goalPieceTarget3);
        w.Write((short)settings.createdTarget1);
        w.Write((short)settings.createdTarget2);
        w.Write((short)settings.createdTarget3);
        w.Write((short)settings.createdTarget4);
        w.Write((short)settings.createdTarget5);
        w.Write((short)settings.createdTarget6);
        w.Write((sbyte)settings.pairGoal1[0]);
        w.Write((sbyte)settings.pairGoal1[1]);
        w.Write((sbyte)settings.pairGoal2[0]);
        w.Write((sbyte)settings.pairGoal2[1]);
        w.Write((sbyte)settings.pairGoal3[0]);
        w.Write((sbyte)settings.pairGoal3[1]);
        w.Write((byte)settings.pairGoal1[2]);
        w.Write((byte)settings.pairGoal2[2]);
        w.Write((byte)settings.pairGoal3[2]);
        w.Write((short)settings.movesUsed);
        w.Write((short)((short)settings.timeLimit > 0 ? settings.timeUsed : 0));
        w.Write(settings.score);
        w.Write((short)settings.collectedCount);
        w.Write((byte)settings.goalPiecesCollected1);
        w.Write((byte)settings.goalPiecesCollected2);
        w.Write((byte)settings.goalPiecesCollected3);
        w.Write((short)settings.createdCount1);
        w.Write((short)settings.createdCount2);
        w.Write((short)settings.createdCount3);
        w.Write((short)settings.createdCount4);
        w.Write((short)settings.createdCount5);
        w.Write((short)settings.createdCount6);
        w.Write((byte)settings.pairGoalCount1);
        w.Write((byte)settings.pairGoalCount2);
        w.Write((byte)settings.pairGoalCount3);
        for (int i = 0; i < 3; i++)
            w.Write((short)settings.goalBandLow[i]);
        for (int i = 0; i < 3; i++)
            w.Write((short)settings.goalBandHigh[i]);
        for (int i = 0; i < 3; i++)
            w.Write(settings.goalBandFactor[i]);
        for (int i = 0; i < 9; i++)
            w.Write((byte)0);
        w.Write(settings.hudSwitch1);
        w.Write(settings.hudSwitch2);
        w.Write(settings.hudSwitch3);
        w.Write((short)settings.droppedItemLimit);
    }

    static int KindCode(Match3.PieceKind kind)
    {
        switch ((int)kind)
        {
            case 0: case 1: case 2: case 3: return (int)kind;
            case 7: return 4;
            case 9: return 5;
            case 10: return 6;
            case 11: return 7;
            case 12: return 8;
            case 13: return 9;
            case 14: return 10;
            case 15: return 11;
            case 16: return 12;
            case 17: return 13;
            case 20: return 14;
            case 22: return 16;
            case 23: return 15;
            case 24: return 20;
            case 25: return 17;
            case 27: return 18;
            case 28: return 19;
            case 29: return 21;
            case 31: return 22;
        }
        return 0;
    }

    static int SpawnCode(Match3.Cell c)
    {
        int code = 0;
        if (c.spawner)
            code = c.spawnsGoalPieces ? 2 : 1;
        else if (c.exit)
            code = 3;
        if (c.dropsKind9 && !c.alwaysDropsKind9)
            code = c.spawnsGoalPieces ? 5 : 4;
        else if (c.alwaysDropsKind9 && !c.dropsKind9 && !c.spawnsGoalPieces)
            code = 6;
        if (c.dropsKind14)
            code = 7;
        else if (c.dropsKind22)
            code = 8;
        else if (c.dropsKind25)
            code = 9;
        else if (c.dropsKind29)
            code = 10;
        return code;
    }
}
