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

    // A downloaded level of the name when there is one, else the built-in level; a download
    // that cannot be read falls back to the built-in level. A built-in level that cannot be
    // read is not read a second time: its failure reaches the caller.
    public static void LoadLevel(string name, Match3 board, LevelSettings settings)
    {
        try
        {
            string downloads = GetDataPath() + downloadFolderName + Path.DirectorySeparatorChar;
            // A new install has no downloads folder yet: no pack, the built-in level.
            string[] matches = Directory.Exists(downloads) ? Directory.GetDirectories(downloads, GameState.appId + versionPatternSuffix) : new string[0];
            string version = matches.Length == 1 ? Path.GetFileName(matches[0]) : "";
            string folder = downloads + version + Path.DirectorySeparatorChar;
            if (File.Exists(folder + name + levelExtension))
            {
                ReadLevel(name, folder, board, settings);
                return;
            }
        }
        catch (Exception e)
        {
            Debug.LogWarning("Level " + name + " could not be read, reading the built-in level: " + e.Message);
        }
        ReadLevel(name, "", board, settings);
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
        settings.name = folder + name + levelExtension;

        Stream stream = null;
        try
        {
            if (assetBytes != null)
                stream = new MemoryStream(assetBytes, false);
            else
                stream = new FileStream(settings.name, FileMode.Open, FileAccess.Read);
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
        settings.formatTag = r.ReadInt32();
        if (settings.formatTag != 0)
            return;
        // The board is tested once: the engine's comparison of an object with null is a call.
        bool hasBoard = board != null;

        int width = r.ReadByte();
        int height = r.ReadByte();
        int colourCount = r.ReadByte();
        int seedCount = r.ReadByte();
        int maxWidth = hasBoard ? board.width : 9;
        int maxHeight = hasBoard ? board.height : 9;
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
        if (hasBoard)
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

        if (hasBoard)
            board.StartLevel(settings.seeds != null ? settings.seeds[0] : board.defaultSeed, colourCount);

        // Each layer is read whole, row by row from the bottom.
        int n = width * height;
        byte[] layer = ReadLayer(r, n);
        if (hasBoard)
            for (int y = 0, i = 0; y < height; y++)
                for (int x = 0; x < width; x++, i++)
                    ApplyColour(board.pieces[x, y], layer[i]);
        if (hasBoard)
            board.RemoveInitialMatches();

        layer = ReadLayer(r, n);
        if (hasBoard)
            for (int y = 0, i = 0; y < height; y++)
                for (int x = 0; x < width; x++, i++)
                    ApplyKind(board.pieces[x, y], board.cells[x, y], layer[i]);
        layer = ReadLayer(r, n);
        if (hasBoard)
            for (int y = 0, i = 0; y < height; y++)
                for (int x = 0; x < width; x++, i++)
                    ApplyCell(board.cells[x, y], layer[i]);
        layer = ReadLayer(r, n);
        if (hasBoard)
            for (int y = 0, i = 0; y < height; y++)
                for (int x = 0; x < width; x++, i++)
                    ApplySpawn(board.cells[x, y], layer[i]);

        int portalCount = r.ReadByte();
        for (int i = 0; i < portalCount; i++)
        {
            int fx = r.ReadByte(), fy = r.ReadByte(), tx = r.ReadByte(), ty = r.ReadByte();
            if (fx >= width || fy >= height || tx >= width || ty >= height)
                throw new LevelDataException("portal " + i + " (" + fx + ", " + fy + ") -> (" + tx + ", " + ty
                    + ") has an end outside the " + width + " x " + height + " board");
            if (hasBoard)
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
        settings.spawnTierCount = bandCount;
        settings.spawnChance = r.ReadSingle();
        settings.starScore1 = r.ReadInt32();
        settings.starScore2 = r.ReadInt32();
        settings.starScore3 = r.ReadInt32();
        settings.dropTarget = r.ReadInt16();
        settings.itemTarget1 = r.ReadByte();
        settings.itemTarget2 = r.ReadByte();
        settings.itemTarget3 = r.ReadByte();
        settings.specialTarget1 = r.ReadInt16();
        settings.specialTarget2 = r.ReadInt16();
        settings.specialTarget3 = r.ReadInt16();
        settings.specialTarget4 = r.ReadInt16();
        settings.specialTarget5 = r.ReadInt16();
        settings.specialTarget6 = r.ReadInt16();
        settings.comboGoal1[0] = r.ReadSByte();
        settings.comboGoal1[1] = r.ReadSByte();
        settings.comboGoal2[0] = r.ReadSByte();
        settings.comboGoal2[1] = r.ReadSByte();
        settings.comboGoal3[0] = r.ReadSByte();
        settings.comboGoal3[1] = r.ReadSByte();
        settings.comboGoal1[2] = r.ReadByte();
        settings.comboGoal2[2] = r.ReadByte();
        settings.comboGoal3[2] = r.ReadByte();
        settings.movesUsed = r.ReadInt16();
        settings.timeUsed = r.ReadInt16();
        settings.score = r.ReadInt32();
        settings.dropCount = r.ReadInt16();
        settings.itemCount1 = r.ReadByte();
        settings.itemCount2 = r.ReadByte();
        settings.itemCount3 = r.ReadByte();
        settings.specialCount1 = r.ReadInt16();
        settings.specialCount2 = r.ReadInt16();
        settings.specialCount3 = r.ReadInt16();
        settings.specialCount4 = r.ReadInt16();
        settings.specialCount5 = r.ReadInt16();
        settings.specialCount6 = r.ReadInt16();
        settings.comboCount1 = r.ReadByte();
        settings.comboCount2 = r.ReadByte();
        settings.comboCount3 = r.ReadByte();
        for (int i = 0; i < 3; i++)
            settings.spawnTierFrom[i] = r.ReadInt16();
        for (int i = 0; i < 3; i++)
            settings.spawnTierTo[i] = r.ReadInt16();
        for (int i = 0; i < 3; i++)
            settings.spawnTierWeight[i] = r.ReadSingle();

        settings.boosterEnabled1 = true;
        settings.boosterEnabled2 = true;
        settings.boosterEnabled3 = true;
        try
        {
            for (int i = 0; i < 3; i++)
                settings.extraTable1[i] = r.ReadByte();
            for (int i = 0; i < 3; i++)
                settings.extraTable2[i] = r.ReadByte();
            for (int i = 0; i < 3; i++)
                settings.extraTable3[i] = r.ReadByte();
            settings.boosterEnabled1 = r.ReadByte() != 0;
            settings.boosterEnabled2 = r.ReadByte() != 0;
            settings.boosterEnabled3 = r.ReadByte() != 0;
        }
        catch (EndOfStreamException)
        {
            Debug.LogWarning("Level data ends before its HUD switches");
        }
        try
        {
            settings.convertLimit = r.ReadInt16();
        }
        catch (EndOfStreamException)
        {
        }
    }

    // The next count bytes; data that ends before them raises EndOfStreamException.
    static byte[] ReadLayer(BinaryReader r, int count)
    {
        byte[] layer = r.ReadBytes(count);
        if (layer.Length < count)
            throw new EndOfStreamException();
        return layer;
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
        w.Write((byte)settings.spawnTierCount);
        w.Write(settings.spawnChance);
        w.Write(settings.starScore1);
        w.Write(settings.starScore2);
        w.Write(settings.starScore3);
        w.Write((short)settings.dropTarget);
        w.Write((byte)settings.itemTarget1);
        w.Write((byte)settings.itemTarget2);
        w.Write((byte)settings.itemTarget3);
        w.Write((short)settings.specialTarget1);
        w.Write((short)settings.specialTarget2);
        w.Write((short)settings.specialTarget3);
        w.Write((short)settings.specialTarget4);
        w.Write((short)settings.specialTarget5);
        w.Write((short)settings.specialTarget6);
        w.Write((sbyte)settings.comboGoal1[0]);
        w.Write((sbyte)settings.comboGoal1[1]);
        w.Write((sbyte)settings.comboGoal2[0]);
        w.Write((sbyte)settings.comboGoal2[1]);
        w.Write((sbyte)settings.comboGoal3[0]);
        w.Write((sbyte)settings.comboGoal3[1]);
        w.Write((byte)settings.comboGoal1[2]);
        w.Write((byte)settings.comboGoal2[2]);
        w.Write((byte)settings.comboGoal3[2]);
        w.Write((short)settings.movesUsed);
        w.Write((short)((short)settings.timeLimit > 0 ? settings.timeUsed : 0));
        w.Write(settings.score);
        w.Write((short)settings.dropCount);
        w.Write((byte)settings.itemCount1);
        w.Write((byte)settings.itemCount2);
        w.Write((byte)settings.itemCount3);
        w.Write((short)settings.specialCount1);
        w.Write((short)settings.specialCount2);
        w.Write((short)settings.specialCount3);
        w.Write((short)settings.specialCount4);
        w.Write((short)settings.specialCount5);
        w.Write((short)settings.specialCount6);
        w.Write((byte)settings.comboCount1);
        w.Write((byte)settings.comboCount2);
        w.Write((byte)settings.comboCount3);
        for (int i = 0; i < 3; i++)
            w.Write((short)settings.spawnTierFrom[i]);
        for (int i = 0; i < 3; i++)
            w.Write((short)settings.spawnTierTo[i]);
        for (int i = 0; i < 3; i++)
            w.Write(settings.spawnTierWeight[i]);
        for (int i = 0; i < 9; i++)
            w.Write((byte)0);
        w.Write(settings.boosterEnabled1);
        w.Write(settings.boosterEnabled2);
        w.Write(settings.boosterEnabled3);
        w.Write((short)settings.convertLimit);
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
