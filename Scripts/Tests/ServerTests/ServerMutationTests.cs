using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // Server replies under mutation: every truncation, boundary lengths and counts (0, 1, the
    // largest) at every offset, and seeded byte flips, each wrapped with a checksum that
    // matches (so the decoder sees it) and also as raw replies. Every input ends in exactly one
    // status report, at most one result, and no exception leaves the routine. With
    // QUARN_FUZZ_SECONDS set, fresh random mutations follow for a share of that time.
    public class ServerMutationTests
    {
        delegate ServerRoutine Make(Reports r);

        static byte[] Payload(params object[] parts)
        {
            MemoryStream m = new MemoryStream();
            BinaryWriter w = new BinaryWriter(m);
            foreach (object p in parts)
            {
                if (p is byte) w.Write((byte)p);
                else if (p is short) w.Write((short)p);
                else if (p is ushort) w.Write((ushort)p);
                else if (p is int) w.Write((int)p);
                else if (p is uint) w.Write((uint)p);
                else if (p is string) w.Write(Encoding.UTF8.GetBytes((string)p));
                else w.Write((byte[])p);
            }
            w.Flush();
            return m.ToArray();
        }

        static object[][] Seeds()
        {
            Server s = ServerFixture.Client;
            Dictionary<string, string> handled = new Dictionary<string, string>();
            handled.Add("a", "1");
            return new object[][] {
                new object[] { "02", (Make)(r => s.Request02("u", 1, "a", "b", "c", false, r.Answer, r.Status)), Payload((byte)1) },
                new object[] { "03 summary", (Make)(r => s.Request03("u", Server.DataKind.Summary, false, r.TextCount, r.Status)), Payload(7u, (short)3, "abc") },
                new object[] { "03 results", (Make)(r => s.Request03("u", Server.DataKind.LevelResults, false, r.TextCount, r.Status)), Payload((short)2, "ab") },
                new object[] { "03 state", (Make)(r => s.Request03("u", Server.DataKind.State, false, r.TextCount, r.Status)), Payload(3, "é") },
                new object[] { "04", (Make)(r => s.Request04("u", new string[] { "a", "b" }, r.Map, r.Status)), Payload((ushort)2, (short)1, "a", (short)1, "x", (short)1, "b", (short)2, "yz") },
                new object[] { "05", (Make)(r => s.Request05("u", new string[] { "a" }, "1", r.Count, r.Status)), Payload((ushort)1) },
                new object[] { "06", (Make)(r => s.Request06("u", r.Map, r.Status)), Payload((ushort)1, (short)1, "a", (short)1, "1") },
                new object[] { "07", (Make)(r => s.Request07("u", handled, r.Count, r.Status)), Payload((ushort)1) },
                new object[] { "08", (Make)(r => s.Request08("u", r.Map, r.Status)), Payload((ushort)2, (byte)1, "a", (short)2, "15", (byte)1, "a", (short)1, "9") },
                new object[] { "09", (Make)(r => s.Request09("u", r.Answer, r.Status)), Payload((byte)1) },
                new object[] { "10", (Make)(r => s.Request10("u", "c", r.Gift, r.Status)), Payload((byte)1, (byte)1, (byte)5, (short)2, "ok") },
                new object[] { "11", (Make)(r => s.Request11("u", "c", 1, "t", r.Claim, r.Status)), new byte[0] },
                new object[] { "12", (Make)(r => s.Request12("u", "", false, r.Pack, r.Status)), Payload((byte)2, "p1", (ushort)2, (byte)1, "a", (short)2, new byte[] { 9, 8 }, (byte)1, "b", (short)0) },
            };
        }

        static IEnumerable<byte[]> Mutations(byte[] payload)
        {
            for (int n = 0; n < payload.Length; n++)
            {
                byte[] cut = new byte[n];
                Array.Copy(payload, cut, n);
                yield return cut;
            }
            // Boundary values over every offset: one byte 0, 1, 0xFF, 0x80; two bytes as the
            // largest and the smallest 16-bit values; four as the largest 32-bit lengths.
            byte[][] patterns = {
                new byte[] { 0 }, new byte[] { 1 }, new byte[] { 0xFF }, new byte[] { 0x80 },
                new byte[] { 0xFF, 0xFF }, new byte[] { 0xFF, 0x7F }, new byte[] { 0x00, 0x80 }, new byte[] { 0, 0 },
                new byte[] { 0xFF, 0xFF, 0xFF, 0x7F }, new byte[] { 0xFF, 0xFF, 0xFF, 0xFF },
            };
            foreach (byte[] p in patterns)
                for (int at = 0; at + p.Length <= payload.Length; at++)
                {
                    byte[] b = (byte[])payload.Clone();
                    Array.Copy(p, 0, b, at, p.Length);
                    yield return b;
                }
            for (int seed = 0; seed < 200; seed++)
                yield return Flip(payload, new System.Random(seed));
        }

        static byte[] Flip(byte[] seed, System.Random random)
        {
            byte[] b = (byte[])seed.Clone();
            if (b.Length == 0)
                return new byte[] { (byte)random.Next(256) };
            int flips = 1 + random.Next(4);
            for (int i = 0; i < flips; i++)
                b[random.Next(b.Length)] = (byte)random.Next(256);
            return b;
        }

        static void Check(string what, Make make, byte[] reply)
        {
            Reports r = new Reports();
            ServerRoutine routine = make(r);
            try
            {
                routine.ReplyArrived(reply.Length, null, reply);
            }
            catch (Exception e)
            {
                throw new AssertionException(what + " reply " + BitConverter.ToString(reply) + ": " + e.GetType().Name + " escaped: " + e.Message);
            }
            if (r.statusCalls != 1 || r.resultCalls > 1)
                throw new AssertionException(what + " reply " + BitConverter.ToString(reply) + ": " + r.statusCalls + " status and " + r.resultCalls + " result calls");
            if (r.order.Count == 2 && r.order[0] != "result")
                throw new AssertionException(what + ": the result came after the status");
        }

        [Test]
        public static void EveryMutatedReplyIsReportedOnce()
        {
            int inputs = 0;
            foreach (object[] seed in Seeds())
            {
                string what = (string)seed[0];
                Make make = (Make)seed[1];
                byte[] payload = (byte[])seed[2];
                Check(what + " seed", make, GameServerStandIn.Reply(payload));
                foreach (byte[] m in Mutations(payload))
                {
                    Check(what, make, GameServerStandIn.Reply(m));
                    inputs++;
                }
                // The whole reply mutated: the checksum's length byte and text too.
                foreach (byte[] m in Mutations(GameServerStandIn.Reply(payload)))
                {
                    Check(what + " raw", make, m);
                    inputs++;
                }
            }
            Assert.IsTrue(inputs > 3000, "inputs: " + inputs);
            string text = Environment.GetEnvironmentVariable("QUARN_FUZZ_SECONDS");
            int seconds;
            if (text == null || !int.TryParse(text, out seconds) || seconds <= 0)
                return;
            System.Random random = new System.Random();
            object[][] seeds = Seeds();
            DateTime end = DateTime.UtcNow.AddSeconds(seconds / 2.0);
            while (DateTime.UtcNow < end)
            {
                object[] seed = seeds[random.Next(seeds.Length)];
                byte[] payload = Flip((byte[])seed[2], random);
                if (random.Next(2) == 0)
                    Check((string)seed[0] + " fresh", (Make)seed[1], GameServerStandIn.Reply(payload));
                else
                    Check((string)seed[0] + " fresh raw", (Make)seed[1], Flip(GameServerStandIn.Reply(payload), random));
            }
        }

        // The boundary cases the rules name, decoded as they say.
        [Test]
        public static void BoundaryRepliesDecodeAsTheRulesSay()
        {
            Server s = ServerFixture.Client;
            // A first byte 0: no checksum text, so the rest is the payload: a mismatch.
            Reports zero = new Reports();
            s.Request09("u", zero.Answer, zero.Status).ReplyArrived(2, null, new byte[] { 0, 1 });
            zero.Expect(Server.ConnectionStatus.ChecksumMismatch, Server.TransactionStatus.NotCompleted, "first byte 0");
            // A repeated key: the first wins; an empty key is skipped; later entries are read.
            Reports map = new Reports();
            s.Request06("u", map.Map, map.Status).ReplyArrived(1, null, GameServerStandIn.Reply(Payload((ushort)4, (short)1, "a", (short)1, "1", (short)1, "a", (short)1, "2",
                                                                                                      (short)0, (short)1, "3", (short)1, "b", (short)1, "4")));
            map.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "map");
            Assert.AreEqual(2, map.MapResult.Count, "two keys");
            Assert.AreEqual("1", map.MapResult["a"], "first wins");
            Assert.AreEqual("4", map.MapResult["b"], "read on after the skipped entries");
            // A count of 65535 with nothing after it: an allocation no larger than the reply,
            // then the end of the reply is reported.
            Reports big = new Reports();
            s.Request04("u", new string[] { "a" }, big.Map, big.Status).ReplyArrived(1, null, GameServerStandIn.Reply(Payload((ushort)65535)));
            big.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "count 65535");
            // A 32-bit length of 2^31 - 1: what is left, at once, without a huge allocation.
            Reports huge = new Reports();
            s.Request03("u", Server.DataKind.State, false, huge.TextCount, huge.Status).ReplyArrived(1, null, GameServerStandIn.Reply(Payload(int.MaxValue, "ab")));
            huge.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.Completed, "length 2^31 - 1");
            Assert.AreEqual("ab", huge.result[0], "the bytes left");
            // A negative length is a format error.
            Reports negative = new Reports();
            s.Request03("u", Server.DataKind.LevelResults, false, negative.TextCount, negative.Status).ReplyArrived(1, null, GameServerStandIn.Reply(Payload((short)-1, "ab")));
            negative.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "negative length");
            Assert.Contains(ServerRoutine.ParsePrefix, negative.message, "parse note");
            // Answer byte 2: false, not completed.
            Reports two = new Reports();
            s.Request09("u", two.Answer, two.Status).ReplyArrived(1, null, GameServerStandIn.Reply(Payload((byte)2)));
            two.Expect(Server.ConnectionStatus.Connected, Server.TransactionStatus.NotCompleted, "answer 2");
            Assert.AreEqual(false, two.result[0], "false");
            // An error with no bytes is no reply, whatever the error says.
            Reports silent = new Reports();
            s.Request09("u", silent.Answer, silent.Status).ReplyArrived(0, "couldn't connect", null);
            Assert.Contains(ServerRoutine.NoReplyNote, silent.message, "no reply before the error");
        }

        // A few damaged replies over the wire, raw from the stand-in.
        [Test]
        public static IEnumerator DamagedRepliesOverTheWireAreReportedOnce()
        {
            using (ServerFixture f = new ServerFixture())
            {
                byte[][] raws = {
                    new byte[] { 255 }, new byte[] { 8, (byte)'x' }, GameServerStandIn.Reply(Payload((ushort)65535)),
                    GameServerStandIn.Reply(Payload((ushort)1, (byte)255)), GameServerStandIn.Reply(Payload((ushort)1, (byte)0, (short)-5)),
                };
                foreach (byte[] raw in raws)
                {
                    f.server.Script(8, GameServerStandIn.Fault.Raw, 0, raw);
                    Reports r = new Reports();
                    foreach (object step in f.Run(ServerFixture.Client.Request08("u1", r.Map, r.Status))) yield return step;
                    Assert.AreEqual(1, r.statusCalls, BitConverter.ToString(raw) + ": one report");
                    Assert.IsTrue(r.connection == Server.ConnectionStatus.Connected || r.connection == Server.ConnectionStatus.ChecksumMismatch,
                                  BitConverter.ToString(raw) + ": " + r.connection);
                    Assert.AreEqual(Server.TransactionStatus.NotCompleted, r.transaction, BitConverter.ToString(raw) + ": not completed");
                }
            }
        }
    }
}
