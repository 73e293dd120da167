using System;
using System.Collections;
using QuarnEngine;
using QuarnTests.Content;

namespace QuarnTests
{
    // The test bundle's Physics3D scene over real frames (run with --scene Physics3D): a ball
    // dropped from 25 m through a trigger volume, two stacks of convex-mesh cubes, one ball
    // per interpolation mode, a 20,000-triangle ground, a ramp and a wall. Fixed steps are
    // 0.02 s.
    public class Physics3DTests
    {
        const float Step = 0.02f;
        const float Gravity = 9.81f;

        static PhysicsCounter Counter(string name)
        {
            GameObject go = GameObject.Find(name);
            Assert.IsTrue(go != null, name + " is in the scene (--scene Physics3D)");
            return go.GetComponent<PhysicsCounter>();
        }

        // A frame limit for the waits on fixed steps (the runner's coroutines wait one frame per
        // yielded null; a nested enumerator is no wait).
        const int FrameLimit = 2000;

        // While it falls freely the ball is where the step's integration puts it after a whole
        // number of steps (velocity first, then position): y_n = y_0 - g dt^2 n (n + 1) / 2.
        [Test]
        public static IEnumerator AFallingBodyFollowsTheIntegrationsClosedForm()
        {
            yield return null;
            PhysicsCounter drop = Counter("Drop");
            int checkedFrames = 0;
            while (drop.fixedSteps < 60)
            {
                float y = drop.transform.position.y;
                float fallen = 25.0f - y;
                // The whole n with n (n + 1) = 2 fallen / (g dt^2).
                double product = 2.0 * fallen / (Gravity * Step * Step);
                int n = (int)Math.Round((-1.0 + Math.Sqrt(1.0 + 4.0 * product)) / 2.0);
                float expected = 25.0f - Gravity * Step * Step * n * (n + 1) / 2.0f;
                Assert.AreNear(expected, y, 2e-3f, "y after " + n + " steps");
                Assert.IsTrue(Math.Abs(n - drop.fixedSteps) <= 1, n + " steps integrated, " + drop.fixedSteps + " fixed updates");
                Assert.AreNear(0.0f, drop.transform.position.x, 1e-4f, "no sideways drift");
                checkedFrames++;
                yield return null;
            }
            Assert.IsTrue(checkedFrames > 20, "frames checked: " + checkedFrames);
        }

        // The dropped ball passes the trigger volume (both are told once each way) and lands on
        // the ground; the bottom cube of stack A touches the ground and the cube above it.
        [Test]
        public static IEnumerator MessagesAreCountedOnBothSides()
        {
            yield return null;
            PhysicsCounter drop = Counter("Drop");
            PhysicsCounter trigger = Counter("Trigger");
            for (int wait = 0; wait < FrameLimit && drop.fixedSteps < 150; ++wait)
                yield return null;
            Assert.IsTrue(drop.fixedSteps >= 150, "fixed steps ran");
            string state = "; the ball at " + drop.transform.position + " after " + drop.fixedSteps + " steps, told of " + drop.triggerEnters +
                           " trigger entries and " + drop.collisionEnters + " collisions, last " + drop.lastOther;
            Assert.AreEqual(1, trigger.triggerEnters, "the trigger is entered once" + state);
            Assert.AreEqual(1, trigger.triggerExits, "and left once");
            Assert.AreEqual("Drop", trigger.lastOther, "by the dropped ball");
            Assert.AreEqual(1, drop.triggerEnters, "the ball is told too");
            Assert.AreEqual(0, trigger.collisionEnters, "a trigger never collides");
            Assert.IsTrue(drop.collisionEnters >= 1, "the ball lands: " + drop.collisionEnters);
            Assert.AreEqual("Ground", drop.lastOther, "on the ground");
            Assert.IsTrue(drop.lastContactCount > 0, "with contact points");
            Assert.IsTrue(drop.collisionStays > 0, "and stays there");
            PhysicsCounter bottom = Counter("Stack A 0");
            Assert.IsTrue(bottom.collisionEnters >= 2, "the bottom cube touches the ground and the cube above: " + bottom.collisionEnters);
        }

        // After five seconds the stacks stand where they were built and stay there (within a
        // centimetre: cubes on the fine triangle ground keep a faint jitter).
        [Test]
        public static IEnumerator StacksRestOnTheGround()
        {
            yield return null;
            PhysicsCounter top = Counter("Stack A 2");
            for (int wait = 0; wait < FrameLimit && top.fixedSteps < 250; ++wait)
                yield return null;
            Assert.IsTrue(top.fixedSteps >= 250, "fixed steps ran");
            string[] stacks = { "Stack A ", "Stack B " };
            Vector3[] before = new Vector3[6];
            for (int s = 0; s < 2; ++s)
                for (int i = 0; i < 3; ++i)
                    before[s * 3 + i] = GameObject.Find(stacks[s] + i).transform.position;
            for (int frame = 0; frame < 10; ++frame)
                yield return null;
            for (int s = 0; s < 2; ++s)
                for (int i = 0; i < 3; ++i)
                {
                    Vector3 p = GameObject.Find(stacks[s] + i).transform.position;
                    Assert.AreNear(0.5f + i, p.y, 0.06f, stacks[s] + i + " height");
                    Assert.AreNear(before[s * 3 + i].y, p.y, 0.01f, stacks[s] + i + " stays up");
                    Assert.AreNear(before[s * 3 + i].x, p.x, 0.01f, stacks[s] + i + " does not slide");
                    Assert.AreNear(before[s * 3 + i].z, p.z, 0.01f, stacks[s] + i + " does not slide sideways");
                }
            string[] balls = { "Ball None", "Ball Interpolate", "Ball Extrapolate" };
            foreach (string ball in balls)
                Assert.AreNear(0.5f, GameObject.Find(ball).transform.position.y, 0.06f, ball + " rests on the ground");
        }

        static bool Down(float x, float z, float distance, out RaycastHit hit)
        {
            return Physics.Raycast(new Vector3(x, 10.0f, z), new Vector3(0.0f, -1.0f, 0.0f), out hit, distance, -1);
        }

        // Straight down onto the ground, the ramp's top and a cube top: the collider hit, and its
        // height bracketed by the longest distance that misses and the shortest that hits.
        [Test]
        public static IEnumerator RaycastsHitTheGroundTheRampAndACubeTop()
        {
            yield return null;
            for (int wait = 0; wait < FrameLimit && Counter("Stack A 2").fixedSteps < 150; ++wait)
                yield return null;
            Assert.IsTrue(Counter("Stack A 2").fixedSteps >= 150, "fixed steps ran");
            RaycastHit hit;
            // The ramp's top over its centre: 1 + 0.1 / cos 20 degrees.
            float ramp = 1.0f + 0.1f / (float)Math.Cos(20.0 * Math.PI / 180.0);
            var cases = new[] {
                new { x = 2.5f, z = -5.0f, name = "Ground", height = 0.0f, tolerance = 1e-3f, body = false },
                new { x = -5.0f, z = 2.0f, name = "Ramp", height = ramp, tolerance = 1e-3f, body = false },
                new { x = -1.0f, z = 0.0f, name = "Stack A 2", height = 3.0f, tolerance = 0.08f, body = true },
            };
            foreach (var c in cases)
            {
                Assert.IsTrue(Down(c.x, c.z, 100.0f, out hit), "a ray down at " + c.name + " hits");
                Assert.AreEqual(c.name, hit.collider.gameObject.name, "the collider under the ray");
                Rigidbody attached = hit.collider.attachedRigidbody;
                Assert.AreEqual(c.body, attached != null, "a rigid body only under a body's collider: " + c.name);
                if (c.body)
                    Assert.AreEqual(c.name, attached.gameObject.name, "the body of the collider's own object");
                Assert.IsTrue(Down(c.x, c.z, float.PositiveInfinity, out hit) && hit.collider.gameObject.name == c.name,
                              "an endless ray hits " + c.name + " too");
                Assert.IsFalse(Down(c.x, c.z, 10.0f - c.height - c.tolerance, out hit), c.name + " is not higher");
                Assert.IsTrue(Down(c.x, c.z, 10.0f - c.height + c.tolerance, out hit), c.name + " is not lower");
            }
            Assert.IsFalse(Physics.Raycast(new Vector3(0, 10, 0), new Vector3(0, 0, 0), out hit, 100.0f, -1), "a zero direction hits nothing");
            Assert.IsFalse(Physics.Raycast(new Vector3(0, 10, 0), new Vector3(0, 1, 0), out hit, 100.0f, -1), "nothing above the scene");
        }

        static Vector3[] Snapshot(string[] names)
        {
            Vector3[] poses = new Vector3[names.Length * 2];
            for (int i = 0; i < names.Length; ++i)
            {
                PhysicsCounter c = Counter(names[i]);
                poses[2 * i] = c.snapshotPosition;
                Quaternion q = c.snapshotRotation;
                poses[2 * i + 1] = new Vector3(q.x, q.y, q.z + 10.0f * q.w);
            }
            return poses;
        }

        // Loading the scene again replays it: the poses at the same fixed step are the same bits.
        [Test]
        public static IEnumerator LoadingTwiceGivesBitIdenticalPoses()
        {
            string[] names = { "Stack A 0", "Stack A 1", "Stack A 2", "Ball None", "Ball Interpolate", "Ball Extrapolate", "Drop" };
            Vector3[][] runs = new Vector3[2][];
            for (int run = 0; run < 2; ++run)
            {
                Application.LoadLevel("Physics3D");
                yield return null;
                yield return null;
                Assert.AreEqual("Physics3D", Application.loadedLevelName, "the scene loaded");
                for (int wait = 0; wait < FrameLimit && Counter("Drop").fixedSteps < 100; ++wait)
                    yield return null;
                Assert.IsTrue(Counter("Drop").fixedSteps >= 100, "fixed steps ran");
                foreach (string name in names)
                    Assert.AreEqual(100, Counter(name).snapshotStep, name + "'s snapshot step");
                Assert.IsTrue(Counter("Drop").snapshotPosition.y > 1.0f, "the snapshot was taken in flight");
                runs[run] = Snapshot(names);
            }
            for (int i = 0; i < runs[0].Length; ++i)
            {
                Vector3 a = runs[0][i], b = runs[1][i];
                Assert.IsTrue(a.x == b.x && a.y == b.y && a.z == b.z, names[i / 2] + (i % 2 == 0 ? " position " : " rotation ") + a + " then " + b);
            }
        }
    }
}
