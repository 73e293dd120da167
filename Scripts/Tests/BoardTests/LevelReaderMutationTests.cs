using System;
using System.IO;

namespace QuarnTests
{
    // The level reader takes outside bytes. Mutations of the built-in levels go through the real
    // ReadLevel, with and without a board: each one loads with every header value in range or
    // raises the reader's LevelDataException or the end-of-data EndOfStreamException; nothing
    // else may escape. With QUARN_FUZZ_SECONDS set, fresh random mutations follow for that long
    // and every failing input is saved beside the built-in levels in "mutation-failures".
    public class LevelReaderMutationTests
    {
        static int loaded, refused, ended;
        static Match3 shared;

        // One board for every mutation: each read clears it first.
        static Match3 Board
        {
            get
            {
                if (shared == null)
                    shared = LevelFiles.NewBoard();
                return shared;
            }
        }

        static void Check(byte[] bytes, bool withBoard, string what)
        {
            LevelSettings s = new LevelSettings();
            Match3 board = withBoard ? Board : null;
            try
            {
                LevelFiles.Read(bytes, board, s);
                loaded++;
            }
            catch (LevelDataException)
            {
                refused++;
                return;
            }
            catch (EndOfStreamException)
            {
                ended++;
                return;
            }
            catch (Exception e)
            {
                Save(bytes);
                throw new AssertionException(what + (withBoard ? " with board" : " without board") + " raised " + e);
            }
            if (s.formatTag != 0)
                return;
            bool inRange = s.width >= 1 && s.width <= 9 && s.height >= 1 && s.height <= 9 && s.colourCount >= 3
                && s.colourCount <= 6 && s.spawnTierCount <= 3;
            if (!inRange)
            {
                Save(bytes);
                throw new AssertionException(what + " loaded out of range: " + s.width + " x " + s.height + ", "
                    + s.colourCount + " colours, " + s.spawnTierCount + " bands");
            }
            if (board != null && board.AnyCell(board.BreakMatchAt) && !HasFixedRun(board))
            {
                Save(bytes);
                throw new AssertionException(what + " left a run of seeded colours on the board");
            }
        }

        // Runs that fixed colours form by design stay; only seeded runs are a fault.
        static bool HasFixedRun(Match3 board)
        {
            bool any = false;
            board.ForEachCell(delegate(Match3.Int2 p) { if (board.GetPiece(p).altLook) any = true; });
            return any;
        }

        static void Save(byte[] bytes)
        {
            string dir = Path.Combine(LevelFiles.Folder, "mutation-failures");
            Directory.CreateDirectory(dir);
            File.WriteAllBytes(Path.Combine(dir, "failure-" + DateTime.UtcNow.Ticks + ".bytes"), bytes);
        }

        static void Both(byte[] bytes, string what)
        {
            Check(bytes, true, what);
            Check(bytes, false, what);
        }

        [Test]
        public static void EveryTruncationLoadsOrRaisesEndOfData()
        {
            foreach (string name in LevelFiles.builtIn)
            {
                byte[] good = LevelFiles.Bytes(name);
                for (int n = 0; n < good.Length; n++)
                    Both(LevelFiles.Cut(good, n), name + " cut at " + n);
            }
            Assert.IsTrue(ended > 0 && loaded > 0, "both outcomes occur");
        }

        [Test]
        public static void EveryHeaderByteAtItsEdgesLoadsOrIsRefused()
        {
            int[] values = { 0, 1, 9, 10, 255 };
            foreach (string name in LevelFiles.builtIn)
            {
                byte[] good = LevelFiles.Bytes(name);
                for (int offset = 0; offset < 8; offset++)
                    foreach (int v in values)
                    {
                        byte[] bytes = (byte[])good.Clone();
                        bytes[offset] = (byte)v;
                        Both(bytes, name + " byte " + offset + " = " + v);
                    }
            }
            Assert.IsTrue(refused > 0, "some headers are refused");
        }

        [Test]
        public static void PortalsOutsideTheBoardAreRefused()
        {
            foreach (string name in LevelFiles.builtIn)
            {
                byte[] good = LevelFiles.Bytes(name);
                int w = good[4], h = good[5], seeds = good[7];
                int at = 8 + 4 * seeds + 4 * w * h;
                int[][] ends = { new int[] { w, 0, 0, 0 }, new int[] { 0, h, 0, 0 }, new int[] { 0, 0, 255, 0 }, new int[] { 0, 0, 0, h } };
                foreach (int[] e in ends)
                {
                    byte[] bytes = (byte[])good.Clone();
                    bytes[at] = (byte)Math.Max(1, (int)bytes[at]);
                    for (int i = 0; i < 4; i++)
                        bytes[at + 1 + i] = (byte)e[i];
                    int before = refused;
                    Both(bytes, name + " portal " + e[0] + " " + e[1] + " " + e[2] + " " + e[3]);
                    Assert.AreEqual(before + 2, refused, name + " refuses the outside portal");
                }
            }
        }

        [Test]
        public static void SeededByteFlipsLoadOrAreRefused()
        {
            System.Random random = new System.Random(2718);
            foreach (string name in LevelFiles.builtIn)
                for (int i = 0; i < 60; i++)
                    Both(Mutate(LevelFiles.Bytes(name), random), name + " flip set " + i);
        }

        [Test]
        public static void FreshMutationsForTheFuzzTime()
        {
            string text = Environment.GetEnvironmentVariable("QUARN_FUZZ_SECONDS");
            int seconds;
            if (text == null || !int.TryParse(text, out seconds) || seconds <= 0)
                return;
            System.Random random = new System.Random();
            DateTime end = DateTime.UtcNow.AddSeconds(seconds);
            int runs = 0;
            while (DateTime.UtcNow < end)
            {
                string name = LevelFiles.builtIn[random.Next(LevelFiles.builtIn.Length)];
                Both(Mutate(LevelFiles.Bytes(name), random), "fresh mutation " + runs);
                runs++;
            }
            Console.WriteLine("level reader mutations: " + runs + " runs, " + loaded + " loaded, " + refused + " refused, " + ended + " ended early");
        }

        // One to eight changes: a flipped bit, a byte set to an edge value, or a cut.
        static byte[] Mutate(byte[] bytes, System.Random random)
        {
            int changes = 1 + random.Next(8);
            for (int c = 0; c < changes && bytes.Length > 0; c++)
            {
                int at = random.Next(bytes.Length);
                switch (random.Next(3))
                {
                    case 0: bytes[at] ^= (byte)(1 << random.Next(8)); break;
                    case 1: bytes[at] = new byte[] { 0, 1, 9, 10, 127, 128, 255 }[random.Next(7)]; break;
                    default: if (random.Next(4) == 0) bytes = LevelFiles.Cut(bytes, at); break;
                }
            }
            return bytes;
        }
    }
}
