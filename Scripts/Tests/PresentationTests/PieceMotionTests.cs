using System;
using System.Collections;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    // Sends a resting piece on its way from inside its own Update, once.
    public class SendsAPieceInUpdate : MonoBehaviour
    {
        public PieceMotion piece;
        public Vector3 to;

        void Update()
        {
            if (piece == null)
                return;
            piece.MoveToNow(to);
            piece = null;
        }
    }

    // Piece motion traced step by step at fixed clock times, and over real frames.
    public class PieceMotionTests
    {
        static PieceMotion Piece(Vector3 at)
        {
            PieceMotion m = new GameObject("Piece").AddComponent<PieceMotion>();
            m.transform.position = at;
            m.target = at;
            return m;
        }

        // A piece as the board holds one: under a root of its own (moved, turned, scaled) and
        // with a drawn look as its child.
        static PieceMotion HeldPiece(Vector3 at)
        {
            Transform board = new GameObject("Board").transform;
            board.position = new Vector3(0.25f, -0.5f, 1.0f);
            board.rotation = Quaternion.Euler(0, 0, 10.0f);
            board.localScale = new Vector3(0.9f, 0.9f, 1.0f);
            PieceMotion m = new GameObject("Piece").AddComponent<PieceMotion>();
            m.transform.parent = board;
            GameObject look = new GameObject("Look");
            look.AddComponent<MeshFilter>();
            look.AddComponent("MeshRenderer");
            look.transform.parent = m.transform;
            m.transform.position = at;
            m.target = at;
            return m;
        }

        const float Dt = 1.0f / 60.0f;

        // A copy of a piece (Instantiate) keeps its motion's settings, resting or moving.
        [Test]
        public static void ACopiedPieceKeepsItsMotionsSettings()
        {
            foreach (bool moving in new bool[] { false, true })
            {
                PieceMotion m = Piece(Vector3.zero);
                m.stiffness = 200.0f;
                m.damping = 5.0f;
                m.speedFactor = 2.0f;
                m.resetFactorWhenSettled = false;
                m.maxTimeStep = 0.02f;
                m.enabled = moving;
                GameObject copy = (GameObject)QuarnEngine.Object.Instantiate(m.gameObject, Vector3.zero, Quaternion.identity);
                PieceMotion c = copy.GetComponent<PieceMotion>();
                string what = moving ? "a moving piece" : "a resting piece";
                Assert.AreEqual("200,5,2,False,0.02", c.stiffness + "," + c.damping + "," + c.speedFactor + "," + c.resetFactorWhenSettled + "," + c.maxTimeStep,
                                what + ": the copy's settings");
                QuarnEngine.Object.Destroy(copy);
                QuarnEngine.Object.Destroy(m.gameObject);
            }
        }

        [Test]
        public static void AFallReachesTopSpeedBouncesOnceAtHalfSpeedAndSettles()
        {
            PieceMotion m = Piece(new Vector3(0, 3, 0));
            m.MoveTo(Vector3.zero, false);
            float now = 10.0f, top = 0.0f;
            int bounces = 0, frames = 0;
            bool wasBounced = false;
            while (m.enabled && frames < 2000)
            {
                now += Dt;
                Vector3 before = m.velocity;
                m.StepSpring(now, Dt);
                frames++;
                top = Math.Max(top, m.velocity.magnitude);
                if (m.bounced && !wasBounced)
                {
                    bounces++;
                    Assert.AreEqual(Vector3.zero, m.transform.position, "set back onto the target at the bounce");
                    Assert.IsTrue(m.velocity.y > 0.0f && m.velocity.magnitude < 0.6f * before.magnitude + 0.4f, "the velocity reverses and halves");
                }
                wasBounced = m.bounced;
            }
            Assert.AreNear(12.5f / 9.0f, top, 0.02f, "top speed");
            Assert.IsTrue(bounces >= 1, "the fall bounces");
            Assert.IsFalse(m.enabled, "the piece switches itself off at rest");
            Assert.AreNear(0.0f, m.transform.position.y, 0.011f, "rests on its target");
            Assert.AreEqual(0, m.waypoints.Count, "queue");
        }

        [Test]
        public static void TheFirstBounceTakesHalfTheSpeedBackwards()
        {
            PieceMotion m = Piece(new Vector3(0, 0.02f, 0));
            m.target = Vector3.zero;
            m.direction = new Vector3(0, -1, 0);
            m.velocity = new Vector3(0, -1.0f, 0);
            m.transform.position = new Vector3(0, -0.01f, 0); // already past the target
            m.StepSpring(10.0f, Dt);
            Assert.IsTrue(m.bounced, "bounced");
            Assert.AreEqual(Vector3.zero, m.transform.position, "back on the target");
            float afterFirst = m.velocity.y;
            Assert.IsTrue(afterFirst > 0.4f && afterFirst < 0.55f, "half the speed, upwards: " + afterFirst);
            // Still beyond the target on the next frame: no second bounce until it comes back.
            m.transform.position = new Vector3(0, -0.01f, 0);
            m.velocity = new Vector3(0, -1.0f, 0);
            m.StepSpring(10.0f + Dt, Dt);
            Assert.IsTrue(m.velocity.y < 0.0f, "no second bounce while still beyond");
        }

        [Test]
        public static void ChainedWaypointsArePassedWithoutStopping()
        {
            PieceMotion m = Piece(new Vector3(0, 1, 0));
            Vector3[] path = { new Vector3(0, 0.6f, 0), new Vector3(0.4f, 0.6f, 0), new Vector3(0.4f, 0.2f, 0) };
            foreach (Vector3 p in path)
                m.MoveToNow(p);
            float now = 10.0f, slowest = 10.0f;
            int frames = 0;
            while (m.waypoints.Count > 1 && frames++ < 2000)
            {
                now += Dt;
                m.StepSpring(now, Dt);
                if (frames > 30)
                    slowest = Math.Min(slowest, m.velocity.magnitude);
            }
            Assert.AreEqual(1, m.waypoints.Count, "the intermediate waypoints are dropped");
            Assert.IsTrue(slowest > 0.2f, "the piece never stops on the way: " + slowest);
            Assert.AreEqual(path[2], m.target, "the last waypoint is the target");
        }

        // Whether the target lies behind is asked of the offset the spring sees, clamped to 0.1
        // in the plane with its full depth: a piece a whole unit from a target ahead of it in
        // the plane but behind it in depth has passed it, one that has passed it in the plane but
        // is ahead of it in depth has not.
        [Test]
        public static void TheTargetIsBehindByTheClampedOffset()
        {
            object[][] cases =
            {
                // direction of travel, waypoints queued, target passed (head dropped; a last one snapped onto)
                new object[] { new Vector3(0, 0.6f, -0.8f), 2, true },
                new object[] { new Vector3(0, -0.6f, 0.8f), 2, false },
                new object[] { new Vector3(0, -0.6f, 0.8f), 1, false },
            };
            foreach (object[] c in cases)
            {
                Vector3 heading = (Vector3)c[0];
                int queued = (int)c[1];
                bool passed = (bool)c[2];
                string what = "travelling " + heading + " with " + queued + " waypoints";
                PieceMotion m = Piece(Vector3.zero);
                m.MoveToNow(new Vector3(0, 1, 0.5f));
                if (queued > 1)
                    m.MoveToNow(new Vector3(0, 2, 0.5f));
                m.direction = heading;
                m.StepSpring(10.0f, Dt);
                Assert.AreEqual(passed ? queued - 1 : queued, m.waypoints.Count, what + ": waypoints left");
                Assert.IsFalse(m.bounced, what + ": no bounce");
                Assert.IsTrue(m.transform.position.y < 0.1f, what + ": not snapped onto the target: " + m.transform.position);
                QuarnEngine.Object.Destroy(m.gameObject);
            }
        }

        [Test]
        public static void ALongFrameMovesOnlyAMaximumStep()
        {
            PieceMotion a = Piece(new Vector3(0, 2, 0)), b = Piece(new Vector3(0, 2, 0));
            a.MoveToNow(Vector3.zero);
            b.MoveToNow(Vector3.zero);
            a.velocity = b.velocity = new Vector3(0, -1, 0);
            a.StepSpring(10.0f, 0.2f);
            b.StepSpring(10.0f, 0.05f);
            Assert.AreEqual(b.transform.position, a.transform.position, "a 0.2 s frame moves as 0.05 s");
            Assert.AreEqual(b.velocity, a.velocity, "and changes the velocity as 0.05 s");
        }

        [Test]
        public static void ALiftedMoveOnAnIdlePiecePlacesItAtOnceAndSnapHaltsEverything()
        {
            PieceMotion m = Piece(Vector3.zero);
            m.MoveTo(new Vector3(1, 2, -0.4f), true);
            Assert.AreEqual(new Vector3(1, 2, -0.4f), m.transform.position, "placed on the target");
            Assert.IsTrue(m.enabled && m.moveRequested, "moving");
            m.velocity = new Vector3(1, 1, 0);
            m.SnapTo(3, 4, 5);
            Assert.AreEqual(new Vector3(3, 4, 5), m.transform.position, "snapped");
            Assert.AreEqual(Vector3.zero, m.velocity, "velocity");
            Assert.AreEqual(0, m.waypoints.Count, "queue");
            Assert.IsFalse(m.enabled, "halted");
            Assert.AreEqual(new Vector3(1, 2, -0.4f), m.target, "the target is left as it was");
        }

        [Test]
        public static void StopAllKeepsTheCurrentTarget()
        {
            PieceMotion m = Piece(new Vector3(0, 2, 0));
            m.MoveToNow(new Vector3(0, 1, 0));
            m.MoveToNow(new Vector3(0, 0, 0));
            m.StopAll();
            Assert.AreEqual(0, m.waypoints.Count, "queue cleared");
            Assert.AreEqual(new Vector3(0, 1, 0), m.target, "the spring still pulls to the current target");
            Assert.IsTrue(m.enabled, "still moving");
        }

        [Test]
        public static void ADelaySetWithinHalfASecondOrAheadStays()
        {
            PieceMotion m = Piece(Vector3.zero);
            float now = Time.time;
            m.startTime = now - 1.0f;
            m.Delay(now + 2.0f);
            Assert.AreEqual(now + 2.0f, m.startTime, "an old start time is replaced");
            m.Delay(now + 5.0f);
            Assert.AreEqual(now + 2.0f, m.startTime, "a start time still ahead stays");
            m.startTime = now - 0.3f;
            m.Delay(now + 5.0f);
            Assert.AreEqual(now - 0.3f, m.startTime, "one set within the last half second stays");
        }

        [Test]
        public static void NudgesAddUpAndTheKickIsCappedWhenItsTimeComes()
        {
            PieceMotion m = Piece(Vector3.zero);
            float now = Time.time;
            m.Nudge(new Vector3(1, 0, 0), 0.1f);
            m.Nudge(new Vector3(2, 0, 0), 0.3f);
            Assert.AreEqual(new Vector3(3, 0, 0), m.impulse, "summed");
            m.ApplyPendingImpulse(now + 0.29f);
            Assert.IsTrue(m.impulsePending && m.velocity.Equals(Vector3.zero), "still waiting before the last nudge's time");
            m.ApplyPendingImpulse(now + 0.31f);
            Assert.IsFalse(m.impulsePending, "applied");
            Assert.AreNear(1.75f, m.velocity.x, 1e-6f, "capped to the largest kick");
            Assert.AreEqual(Vector3.zero, m.impulse, "the kick is spent");
            // The piece stays on for two seconds after the kick time, even when back at rest.
            m.velocity = Vector3.zero;
            m.StepSpring(now + 1.5f, Dt);
            Assert.IsTrue(m.enabled, "still on 1.2 s after the kick");
            m.StepSpring(now + 2.5f, Dt);
            Assert.IsFalse(m.enabled, "off once two seconds have passed");
        }

        [Test]
        public static void AQuickPieceIsPutOnItsTargetWhenSettledAndItsFactorResetsOneFrameLater()
        {
            PieceMotion m = Piece(new Vector3(0.005f, 0, 0));
            m.target = Vector3.zero;
            m.speedFactor = 3.0f;
            m.velocity = new Vector3(0.001f, 0, 0);
            m.StepSpring(10.0f, Dt);
            Assert.IsTrue(m.settled, "settled");
            Assert.AreEqual(Vector3.zero, m.transform.position, "placed exactly");
            Assert.AreEqual(3.0f, m.speedFactor, "the factor stays on the first settled frame");
            m.StepSpring(10.0f + Dt, Dt);
            Assert.AreEqual(1.0f, m.speedFactor, "and returns to 1 on the next");
        }

        // A set-up of twin pieces: where each starts, its waypoints (lifted or not), and what is
        // changed before the first frame.
        struct Course
        {
            public string name;
            public Vector3 from;
            public PieceMotion.Waypoint[] path;
            public Action<PieceMotion> setUp;
            // Under a moved, turned and scaled parent and with a drawn child, as on the board.
            public bool held;
        }

        static PieceMotion.Waypoint W(float x, float y, bool lifted) { return new PieceMotion.Waypoint(new Vector3(x, y, 0), lifted); }

        // The frame pass steps every listed motion natively except on the frames where one
        // arrives, rests or is kicked; frame by frame its pieces go exactly where a twin stepped
        // alone goes, until both come to rest together.
        [Test]
        public static void TheFramePassMovesEveryPieceAsItsOwnStepWould()
        {
            Course[] courses =
            {
                new Course { name = "a long fall at top speed", from = new Vector3(0, 3, 0), path = new[] { W(0, 0, false) } },
                new Course { name = "a short drop that bounces", from = new Vector3(0.2f, 0.3f, 0), path = new[] { W(0.2f, 0, false) } },
                new Course { name = "chained waypoints", from = new Vector3(0, 1, 0), path = new[] { W(0, 0.6f, false), W(0.4f, 0.6f, false), W(0.4f, 0.2f, false) } },
                new Course { name = "a lifted swap", from = new Vector3(0, 0, 0), path = new[] { W(0.1f, 0, true), W(0.1f, 0, false) } },
                new Course { name = "a lifted leg after a fall", from = new Vector3(0, 0.8f, 0),
                             path = new[] { W(0, 0.5f, false), W(0.3f, 0.5f, true), W(0.3f, 0.2f, false) } },
                new Course { name = "a quick piece", from = new Vector3(0, 0.5f, 0), path = new[] { W(0, 0, false) },
                             setUp = m => m.speedFactor = 3.0f },
                new Course { name = "a kick", from = Vector3.zero, path = new[] { W(0, 0, false) },
                             setUp = m => m.Nudge(new Vector3(0.5f, 2.0f, 0), 0.05f) },
                new Course { name = "a start held back", from = new Vector3(0, 0.4f, 0), path = new[] { W(0, 0, false) },
                             setUp = m => m.startTime = Time.time + 0.3f },
                new Course { name = "a piece held under the board", from = new Vector3(0.1f, 0.7f, 0),
                             path = new[] { W(0.1f, 0.3f, false), W(0.3f, 0.3f, true), W(0.3f, 0, false) }, held = true },
                new Course { name = "a target behind by the offset the spring sees", from = Vector3.zero,
                             path = new[] { new PieceMotion.Waypoint(new Vector3(0, 1, 0.5f), false), new PieceMotion.Waypoint(new Vector3(0, 1.5f, 0.5f), false) },
                             // A step of no time first, so that the native pass, which leaves a
                             // motion's first step to the script, steps the frame that tells.
                             setUp = m => { m.StepSpring(Time.time, 0.0f); m.direction = new Vector3(0, 0.6f, -0.8f); } },
            };
            PieceMotion[] alone = new PieceMotion[courses.Length], passed = new PieceMotion[courses.Length];
            for (int c = 0; c < courses.Length; c++)
                for (int twin = 0; twin < 2; twin++)
                {
                    PieceMotion m = courses[c].held ? HeldPiece(courses[c].from) : Piece(courses[c].from);
                    foreach (PieceMotion.Waypoint w in courses[c].path)
                        m.MoveTo(w.position, w.lifted);
                    if (courses[c].setUp != null)
                        courses[c].setUp(m);
                    (twin == 0 ? alone : passed)[c] = m;
                }
            foreach (PieceMotion m in alone)
                m.enabled = false; // off the pass's list: stepped here only
            float now = Time.time;
            bool[] done = new bool[courses.Length];
            int resting = 0;
            for (int frame = 1; frame <= 600 && resting < courses.Length; frame++)
            {
                now += Dt;
                PieceMotion.StepAll(now, Dt);
                for (int c = 0; c < courses.Length; c++)
                {
                    if (done[c])
                        continue;
                    PieceMotion a = alone[c], b = passed[c];
                    a.Step(now, Dt);
                    string at = courses[c].name + ", frame " + frame;
                    Assert.AreNear(a.transform.position.x, b.transform.position.x, 1e-5f, at + ": x");
                    Assert.AreNear(a.transform.position.y, b.transform.position.y, 1e-5f, at + ": y");
                    Assert.AreNear(a.transform.position.z, b.transform.position.z, 1e-5f, at + ": z");
                    // The moved piece's matrix (kept from the last frame's read) is made again.
                    Matrix4x4 world = b.transform.localToWorldMatrix;
                    Assert.AreNear(b.transform.position.x, world.m03, 1e-5f, at + ": the matrix's x");
                    Assert.AreNear(b.transform.position.y, world.m13, 1e-5f, at + ": the matrix's y");
                    Assert.AreNear(a.velocity.magnitude, b.velocity.magnitude, 1e-4f, at + ": speed");
                    Assert.AreEqual(a.bounced, b.bounced, at + ": bounced");
                    Assert.AreEqual(a.settled, b.settled, at + ": settled");
                    Assert.AreEqual(a.waypoints.Count, b.waypoints.Count, at + ": waypoints left");
                    Assert.AreEqual(a.speedFactor, b.speedFactor, at + ": factor");
                    if (!b.enabled)
                    {
                        Assert.IsTrue(a.settled && a.waypoints.Count == 0, at + ": the twin stepped alone rests too");
                        done[c] = true;
                        resting++;
                    }
                }
            }
            Assert.AreEqual(courses.Length, resting, "every piece came to rest");
            Assert.IsTrue(PieceMotion.nativeStepping, "the player has the native step");
            foreach (PieceMotion m in alone)
                QuarnEngine.Object.Destroy(m.transform.root.gameObject);
            foreach (PieceMotion m in passed)
                QuarnEngine.Object.Destroy(m.transform.root.gameObject);
        }

        // The enabled motions' springs share one array, which grows, and a motion switched off
        // hands its place to another: through all of it each motion keeps its own spring, and
        // the frame pass steps what each was last given.
        [Test]
        public static void EachMotionKeepsItsOwnSpringAsOthersComeAndGo()
        {
            const int count = 200;
            PieceMotion[] m = new PieceMotion[count];
            for (int i = 0; i < count; i++)
            {
                m[i] = Piece(new Vector3(i * 0.01f, 0, 0));
                m[i].stiffness = 100.0f + i;
            }
            // Given after the array has grown, which every earlier motion must see.
            for (int i = 0; i < count; i++)
            {
                m[i].target = new Vector3(i * 0.01f, -1000.0f, 0);
                m[i].speedFactor = 1.0f + i * 0.01f;
            }
            for (int i = 0; i < count; i += 3)
                m[i].enabled = false;
            for (int i = 0; i < count; i += 6)
                m[i].enabled = true;
            m[count - 1].maxTimeStep = 0.01f; // given while another has taken its first place
            PieceMotion.StepAll(Time.time + 1.0f, Dt);
            for (int i = 0; i < count; i++)
            {
                string at = "motion " + i;
                bool on = i % 3 != 0 || i % 6 == 0;
                Assert.AreEqual(on, m[i].enabled, at + ": switched on");
                Assert.AreEqual(100.0f + i, m[i].stiffness, at + ": stiffness");
                Assert.AreEqual(1.0f + i * 0.01f, m[i].speedFactor, at + ": factor");
                Assert.AreEqual(new Vector3(i * 0.01f, -1000.0f, 0), m[i].target, at + ": target");
                Assert.AreEqual(i * 0.01f, m[i].transform.position.x, at + ": x");
                if (on)
                    Assert.IsTrue(m[i].transform.position.y < 0 && m[i].velocity.y < 0, at + ": falls");
                else
                    Assert.AreEqual(0.0f, m[i].transform.position.y, at + ": stays, switched off");
            }
            // The last one took its first step over its own limit: its capped pull of 0.1 over 0.01 s.
            float factor = 1.0f + (count - 1) * 0.01f;
            float pull = 0.1f * (100.0f + count - 1) * (2.0f * factor + 1.0f) / 3.0f;
            Assert.AreNear(-pull * 0.01f, m[count - 1].velocity.y, 1e-4f, "the last one's own step limit");
            Assert.IsTrue(PieceMotion.nativeStepping, "stepped natively");
            foreach (PieceMotion p in m)
                QuarnEngine.Object.Destroy(p.gameObject);
        }

        // A lone spring record, falling from rest, handed to the native step as the pass hands
        // its own (through reflection: the records are the motions' private business).
        static readonly Type SpringType = typeof(PieceMotion).GetNestedType("Spring", BindingFlags.NonPublic);

        static Array SpringOn(Transform own)
        {
            object s = Activator.CreateInstance(SpringType);
            object[][] values = {
                new object[] {"own", own}, new object[] {"target", new Vector3(0, -1000.0f, 0)}, new object[] {"direction", new Vector3(0, -1.0f, 0)},
                new object[] {"stiffness", 125.0f}, new object[] {"damping", 9.0f}, new object[] {"speedFactor", 1.0f},
                new object[] {"maxTimeStep", 0.05f}, new object[] {"impulseTime", -1.0f}, new object[] {"startTime", -1.0f},
            };
            foreach (object[] v in values)
                SpringType.GetField((string)v[0]).SetValue(s, v[1]);
            Array springs = Array.CreateInstance(SpringType, 1);
            springs.SetValue(s, 0);
            return springs;
        }

        static object Field(Array springs, string name) { return SpringType.GetField(name).GetValue(springs.GetValue(0)); }

        static void SetField(Array springs, string name, object value)
        {
            object s = springs.GetValue(0);
            SpringType.GetField(name).SetValue(s, value);
            springs.SetValue(s, 0);
        }

        // Answers how many the step left to the managed side.
        static int NativeStep(Array springs)
        {
            MethodInfo step = typeof(PieceMotion).GetMethod("StepSprings", BindingFlags.NonPublic | BindingFlags.Static);
            object[] args = {springs, 1, Time.time + 1.0f, Dt, int.MaxValue, new int[1], false};
            return (int)step.Invoke(null, args);
        }

        // The native step keeps the engine transform it found for a record, and takes it again
        // only while the record's transform still stands for it: a record given another
        // transform moves that one, and one whose transform is gone is left to the managed step
        // without the old transform's memory being touched.
        [Test]
        public static IEnumerator TheNativeStepMovesOnlyTheTransformTheRecordNamesNow()
        {
            Transform a = new GameObject("A").transform, b = new GameObject("B").transform;
            Array springs = SpringOn(a);
            Assert.AreEqual(0, NativeStep(springs), "a live transform is stepped natively");
            Assert.IsTrue(a.position.y < 0, "A falls");
            Assert.IsTrue((IntPtr)Field(springs, "ownNative") != IntPtr.Zero, "the step notes A's engine transform");

            SetField(springs, "own", b);
            Assert.AreEqual(0, NativeStep(springs), "B is stepped natively");
            float aY = a.position.y;
            Assert.IsTrue(b.position.y < 0, "B falls, not the transform noted before");
            Assert.AreEqual(aY, a.position.y, "A stays");
            NativeStep(springs);
            Assert.AreEqual(aY, a.position.y, "A stays once B is noted");

            QuarnEngine.Object.Destroy(b.gameObject);
            yield return null;
            Assert.AreEqual(1, NativeStep(springs), "a record whose transform is gone is left to the managed step");
            QuarnEngine.Object.Destroy(a.gameObject);
        }

        // A piece sent off during an Update pass, before the motions' turn, first moves in the
        // next frame, as it would if it were stepped by an Update of its own.
        [Test]
        public static IEnumerator APieceSentOffDuringAFrameFirstMovesInTheNext()
        {
            SendsAPieceInUpdate sender = new GameObject("Sender").AddComponent<SendsAPieceInUpdate>();
            PieceMotion falling = Piece(new Vector3(0, 5, 0));
            falling.MoveToNow(new Vector3(0, -100, 0)); // keeps the motions' pass running, after the sender
            PieceMotion resting = Piece(new Vector3(1, 1, 0));
            yield return null;
            Assert.IsFalse(resting.enabled, "at rest after its start");
            sender.piece = resting;
            sender.to = new Vector3(1, 0, 0);
            yield return null;
            Assert.IsTrue(resting.enabled, "sent off");
            Assert.AreEqual(new Vector3(1, 1, 0), resting.transform.position, "not moved in the frame it was sent");
            Assert.IsTrue(falling.transform.position.y < 5.0f, "while the other piece moves");
            yield return null;
            Assert.IsTrue(resting.transform.position.y < 1.0f, "moving from the next frame");
        }

        [Test]
        public static IEnumerator MovingPiecesRaiseTheSharedFlagAndIdleOnesDoNot()
        {
            PieceMotion idle = Piece(Vector3.zero);
            yield return null; // Start: no move requested, so it switches itself off
            Assert.IsFalse(idle.enabled, "an idle piece is off after its start");
            PieceMotion.anyPieceMoving = false;
            yield return null;
            Assert.IsFalse(PieceMotion.anyPieceMoving, "no piece moves");
            PieceMotion moving = Piece(new Vector3(0, 1, 0));
            moving.MoveToNow(Vector3.zero);
            yield return null;
            Assert.IsTrue(PieceMotion.anyPieceMoving, "a moving piece sets the flag");
            PieceMotion.anyPieceMoving = false;
        }
    }
}
