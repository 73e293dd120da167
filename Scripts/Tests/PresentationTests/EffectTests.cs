using System;
using System.Collections;
using System.IO;
using System.Runtime.CompilerServices;
using QuarnEngine;

namespace QuarnTests
{
    // The player's runner-only input call (Classes/Engine/TestRunnerHooks.h).
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 2 ended) at window points: the next frame's
        // touches, mouse and GUI events.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);
    }

    // The pop, flying, shrink, mover and animator components at set times.
    public class EffectTests
    {
        static GameObject Quad(string name)
        {
            GameObject o = new GameObject(name);
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(1, 1, 0), new Vector3(3, 1, 0), new Vector3(1, 3, 0), new Vector3(3, 3, 0) };
            mesh.triangles = new[] { 0, 2, 1, 3, 1, 2 };
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent("MeshRenderer");
            return o;
        }

        static IEnumerator Tap(float x, float y)
        {
            PlayerHooks.PointerTouch(0, x, y);
            yield return null;
            PlayerHooks.PointerTouch(2, x, y);
            yield return null;
            yield return null;
        }

        [Test]
        public static IEnumerator TheFrameRateButtonAcrossTheTopSetsTheTargetFrameRate()
        {
            int kept = Application.targetFrameRate;
            FrameRateGui gui = new GameObject("Frame Rate").AddComponent<FrameRateGui>();
            gui.frameRate = 30;
            try
            {
                Application.targetFrameRate = 60;
                yield return null;
                // window point; the rate afterwards
                object[][] cases = {
                    new object[] { Screen.width / 2.0f, 80.0f, 60 },
                    new object[] { Screen.width - 5.0f, 35.0f, 60 },
                    new object[] { 5.0f, 35.0f, 60 },
                    new object[] { Screen.width - 15.0f, 15.0f, 30 },
                };
                foreach (object[] c in cases)
                {
                    Application.targetFrameRate = 60;
                    IEnumerator tap = Tap((float)c[0], (float)c[1]);
                    while (tap.MoveNext())
                        yield return tap.Current;
                    Assert.AreEqual((int)c[2], Application.targetFrameRate, "a tap at " + c[0] + ", " + c[1]);
                }
            }
            finally
            {
                Application.targetFrameRate = kept;
                QuarnEngine.Object.Destroy(gui.gameObject);
            }
        }

        [Test]
        public static void TheBounceOvershootsAtPiOver7AndSettles()
        {
            float peak = PopBounce.Scale(0.5f, 7.0f, (float)(Math.PI / 7.0));
            Assert.AreNear(1.0f + 0.5f * (float)Math.Exp(-Math.PI / 7.0), peak, 1e-6f, "peak");
            Assert.AreNear(1.32f, peak, 0.005f, "about 1.32");
            Assert.AreNear(0.5f, PopBounce.Scale(0.5f, 7.0f, 0.0f), 1e-7f, "starts at half size");
        }

        [Test]
        public static void AShowWithDelayAndKeepHiddenStaysOffThenBouncesAndIsExactly1After09Seconds()
        {
            GameObject panel = new GameObject("Panel");
            PopObject pop = new GameObject("Pop").AddComponent<PopObject>();
            pop.target = panel;
            pop.keepHiddenUntilStart = true;
            pop.showDelay = 0.5f;
            float now = Time.time;
            pop.Show();
            Assert.IsFalse(panel.activeSelf, "off while waiting");
            pop.Step(now + 0.4f);
            Assert.IsFalse(panel.activeSelf, "still off before the delay");
            pop.Step(now + 0.5f + 0.001f);
            Assert.IsTrue(panel.activeSelf, "on when the bounce starts");
            Assert.AreNear(0.5f, pop.transform.localScale.x, 0.01f, "at half size");
            pop.Step(now + 0.5f + 0.3f * (float)(Math.PI / 7.0));
            Assert.AreNear(1.32f, pop.transform.localScale.x, 0.005f, "overshoot");
            pop.Step(now + 0.5f + 0.9f + 0.001f);
            Assert.AreEqual(new Vector3(1, 1, 1), pop.transform.localScale, "exactly 1 0.9 s after the start");
            Assert.IsFalse(pop.enabled, "the component switches itself off");
        }

        [Test]
        public static void AHideShrinksFromTheShownSizeAndSwitchesTheObjectOff()
        {
            PopObject pop = new GameObject("Pop").AddComponent<PopObject>();
            float now = Time.time;
            pop.scale = 1.0f;
            pop.Hide();
            pop.Step(now + 0.3f * 1.0f);
            Assert.AreNear(0.5f, pop.transform.localScale.x, 1e-5f, "half way through the linear shrink");
            pop.Step(now + 0.3f * 2.1f);
            Assert.IsFalse(pop.gameObject.activeSelf, "off past 2 units");
            Assert.AreEqual(new Vector3(1, 1, 1), pop.transform.localScale, "and its own scale back at 1");
            Assert.IsTrue(pop.enabled, "the component stays on after a hide");
        }

        [Test]
        public static IEnumerator AnAutoHidingPopHidesAfterItsDelayAndTheNextShowAtOnce()
        {
            PopObject pop = new GameObject("Pop").AddComponent<PopObject>();
            pop.autoHide = true;
            pop.hideDelay = 0.2f;
            float start = Time.time;
            pop.Show();
            Assert.AreEqual(0.0f, pop.hideDelay, "the show clears the hide delay");
            Assert.AreEqual(0.2f, pop.autoHideDelay, "and keeps a copy");
            while (Time.time < start + 0.15f)
                yield return null;
            Assert.IsFalse(pop.hiding, "not yet hiding");
            while (Time.time < start + 0.25f)
                yield return null;
            Assert.IsTrue(pop.hiding, "hiding after the delay");
            pop.Show();
            Assert.AreEqual(0.0f, pop.autoHideDelay, "the second show hides with no delay");
        }

        [Test]
        public static IEnumerator ShowAfterHidesAndHideAfterShows()
        {
            PopObject pop = new GameObject("Pop").AddComponent<PopObject>();
            pop.Show();
            pop.ShowAfter(0.1f);
            float start = Time.time;
            while (Time.time < start + 0.15f)
                yield return null;
            Assert.IsTrue(pop.hiding, "ShowAfter hides");
            pop.HideAfter(0.1f);
            start = Time.time;
            while (Time.time < start + 0.15f)
                yield return null;
            Assert.IsFalse(pop.hiding, "HideAfter shows");
        }

        [Test]
        public static IEnumerator APopRendererBouncesItsVerticesAboutTheMeshCentre()
        {
            GameObject o = Quad("Badge");
            PopRenderer pop = o.AddComponent<PopRenderer>();
            yield return null; // start: captures the vertices
            Assert.AreEqual(new Vector3(2, 2, 0), pop.meshCentre, "centre");
            pop.keepHiddenUntilStart = true;
            pop.showDelay = 1.0f;
            float now = Time.time;
            pop.Show();
            Assert.IsFalse(o.GetComponent<Renderer>().enabled, "kept hidden");
            pop.showDelay = 0.0f;
            pop.Show();
            pop.Step(now + 0.3f * (float)(Math.PI / 7.0));
            Assert.IsTrue(o.GetComponent<Renderer>().enabled, "shown when the bounce starts");
            float s = PopBounce.Scale(0.5f, 7.0f, (float)(Math.PI / 7.0));
            Vector3 v = o.GetComponent<MeshFilter>().mesh.vertices[0];
            Assert.AreNear(2.0f - s, v.x, 1e-5f, "corner scaled about the centre");
            pop.Hide();
            pop.Step(now + 0.3f * 2.5f);
            Assert.IsFalse(o.GetComponent<Renderer>().enabled, "hidden after the hide");
            Assert.AreEqual(new Vector3(2, 2, 0), o.GetComponent<MeshFilter>().mesh.vertices[0], "collapsed onto the centre");
        }

        [Test]
        public static void TheExitSpinDriftsTurnsAndHidesInTurn()
        {
            GameObject target = Quad("Target");
            PopRenderer rendererPop = target.AddComponent<PopRenderer>();
            rendererPop.enabled = false;
            DelayedPop spin = new GameObject("Spin").AddComponent<DelayedPop>();
            PopObject own = spin.gameObject.AddComponent<PopObject>();
            own.enabled = false;
            spin.target = target.transform;
            spin.startTime = 10.0f;
            spin.Step(10.0f + 0.2f);
            Assert.AreNear(0.05f, target.transform.localPosition.x, 1e-6f, "drift");
            Assert.IsFalse(rendererPop.hiding, "the renderer waits");
            spin.Step(10.0f + 0.31f);
            Assert.IsTrue(rendererPop.hiding, "the renderer hides after 0.75 units");
            Assert.IsFalse(own.hiding, "the own pop waits");
            spin.Step(10.0f + 0.71f);
            Assert.IsTrue(own.hiding, "the own pop hides after 1.75 units");
        }

        [Test]
        public static void TheFlightTimelineRisesHoldsPulsesAndFlies()
        {
            GameObject o = new GameObject("Piece");
            o.transform.position = new Vector3(1, 1, 0);
            FlyingEffect f = o.AddComponent<FlyingEffect>();
            f.intro = true;
            f.easedPath = true;
            f.duration = 1.0f;
            f.Launch(new Vector3(3, 1, 0), 10.0f);
            Assert.AreEqual(new Vector3(0.75f, 0.75f, 0.75f), o.transform.localScale, "the intro starts small");
            f.Step(9.9f, 0.02f);
            Assert.AreEqual(new Vector3(1, 1, 0), o.transform.position, "nothing before the start");
            f.Step(10.05f, 0.02f);
            Assert.AreNear(1.03f, o.transform.position.y, 1e-5f, "rising");
            Assert.AreEqual(0.75f, o.transform.localScale.x, "small for the first 0.1 s");
            f.Step(10.21f, 0.02f);
            Assert.AreNear(-0.1f, o.transform.position.z, 1e-6f, "moved toward the viewer at 0.2 s");
            Assert.AreNear(1.0f + 0.2f * (float)Math.Sin(0.05 * 2.0 * Math.PI), o.transform.localScale.x, 1e-4f, "the pulse has begun");
            f.Step(10.25f, 0.02f);
            Assert.AreNear(1.2f, o.transform.localScale.x, 1e-5f, "pulse top");
            Assert.AreNear(-0.1f, o.transform.position.z, 1e-6f, "holding");
            f.Step(11.0f, 0.02f);
            Assert.AreNear(3.0f, o.transform.position.x, 1e-5f, "the eased flight reaches its target after its duration");
        }

        [Test]
        public static void TheEasedPathKeepsTheFlaggedCoordinatesAndTheDampedPathBows()
        {
            GameObject o = new GameObject("Rocket");
            o.transform.position = new Vector3(0, 0, 0);
            FlyingEffect f = o.AddComponent<FlyingEffect>();
            f.easedPath = true;
            f.keepX = true;
            f.duration = 1.0f;
            f.Launch(new Vector3(2, 2, 0), 10.0f);
            o.transform.position = new Vector3(0.3f, 0, 0);
            f.Step(10.5f, 0.02f);
            Assert.AreNear(0.3f, o.transform.position.x, 1e-6f, "x kept");
            Assert.AreNear(2.0f * (float)Math.Sin(Math.PI / 4.0), o.transform.position.y, 1e-5f, "y eased");

            GameObject d = new GameObject("Piece");
            FlyingEffect g = d.AddComponent<FlyingEffect>();
            g.sidewaysInLandscape = false;
            g.Launch(new Vector3(2, 0, 0), 10.0f);
            g.Step(10.05f, 0.05f);
            Assert.IsTrue(g.velocity.x > 0.0f, "the damped flight moves");
            Assert.AreNear(g.velocity.magnitude * 0.05f, d.transform.position.y - g.pathPosition.y, 1e-6f, "bow upward by speed × arc factor");
        }

        [Test]
        public static void TheShrinkSwellsToAbout13ThenDropsToHalfAtTheHalfAndSpawnsOneBurst()
        {
            Assert.AreNear(1.0f, ChildSequencer.ShrinkScale(0.0f, 0.6f), 1e-6f, "start");
            float peak = 0.0f;
            for (int i = 0; i <= 100; i++)
                peak = Math.Max(peak, ChildSequencer.ShrinkScale(i / 200.0f, 0.6f));
            Assert.AreNear(1.30f, peak, 0.02f, "swell");
            Assert.AreNear(0.5f, ChildSequencer.ShrinkScale(0.5f, 0.6f), 1e-6f, "half at the half");
            Assert.AreNear(0.25f, ChildSequencer.ShrinkScale(0.75f, 0.6f), 1e-6f, "linear afterwards");
            Assert.AreNear(0.7f, ChildSequencer.ShrinkScale(0.3f, 0.0f), 1e-6f, "no bulge: linear");

            GameObject burst = new GameObject("Burst");
            GameObject container = new GameObject("Container");
            GameObject child = new GameObject("Visual");
            child.transform.parent = container.transform;
            ChildSequencer c = container.AddComponent<ChildSequencer>();
            c.burstPrefab = burst;
            c.duration = 0.0f;
            c.delay = 0.0f;
            c.Play();
            Assert.AreNear(1.0f / 60.0f, c.duration, 1e-7f, "a zero duration becomes 1/60");
            int before = UnityEngineCount("Burst(Clone)");
            c.Step(c.shrinkStart + 0.001f);
            c.Step(c.shrinkStart + 0.002f);
            Assert.AreEqual(before + 1, UnityEngineCount("Burst(Clone)"), "one burst");
        }

        static int UnityEngineCount(string name)
        {
            int n = 0;
            foreach (GameObject o in QuarnEngine.Object.FindObjectsOfType(typeof(GameObject)))
                if (o.name == name)
                    n++;
            return n;
        }

        [Test]
        public static void TheWobbleAndBounceFollowTheirSines()
        {
            PieceWobble w = new GameObject("Piece").AddComponent<PieceWobble>();
            w.StartWobble();
            w.wobbleStart = 10.0f;
            w.Step(10.0f + (float)(Math.PI / 110.0));
            Assert.AreNear(12.5f, w.transform.rotation.eulerAngles.z, 1e-3f, "peak angle a quarter swing in");
            w.StopWobble();
            Assert.IsFalse(w.enabled, "stopped");
            Assert.AreEqual(Quaternion.identity, w.transform.rotation, "level");

            BounceTween b = new GameObject("Rocket").AddComponent<BounceTween>();
            b.transform.position = new Vector3(1, 2, 3);
            b.amplitude = new Vector3(0.03f, 0, 0);
            b.frequency = new Vector3(20, 0, 0);
            b.duration = 0.5f;
            b.Play();
            b.bounceStart = 10.0f;
            b.transform.position = new Vector3(1, 5, 3);
            b.Step(10.0f + (float)(Math.PI / 40.0));
            Assert.AreNear(1.03f, b.transform.position.x, 1e-5f, "x shakes");
            Assert.AreEqual(5.0f, b.transform.position.y, "y keeps what other code gave it");
            b.Step(10.5f);
            Assert.IsFalse(b.enabled, "off after its duration");
        }

        [Test]
        public static void MoversAndAnimatorsAtSetTimes()
        {
            Assert.AreEqual(new Vector3(-0.22f, 0, 0), PulseOnce.PositionAt(0.0f), "pulse starts left");
            Assert.AreNear(-0.1f, PulseOnce.PositionAt(0.5f).z, 1e-6f, "bulges toward the viewer");
            Assert.AreNear(-0.22f, PulseOnce.PositionAt(5.0f).x, 1e-6f, "ends slid out");
            Assert.AreNear(0.0f, ColorShiftEffect.Factor(2.5f, 0.0f), 1e-6f, "black at the start");
            Assert.AreNear(1.0f, ColorShiftEffect.Factor(2.5f, 0.2f), 1e-6f, "full colour half a period in");

            ScalePulse pulse = new GameObject("Counter").AddComponent<ScalePulse>();
            pulse.baseScale = new Vector3(2, 3, 4);
            pulse.pulseStart = 10.0f;
            pulse.Step(10.0f + (float)(Math.PI / 8.0));
            Assert.AreEqual(new Vector3(2 * 1.03f, 3, 4 * 1.03f), pulse.transform.localScale, "x and z pulse, y kept");

            PositionTween rise = new GameObject("Score").AddComponent<PositionTween>();
            rise.Play();
            float t0 = rise.startTime;
            Vector3 p0 = rise.startPosition;
            rise.Step(t0 + 0.25f);
            Assert.AreNear(p0.y + 0.0375f, rise.transform.position.y, 1e-6f, "half way up at half the duration");

            MoveToTween move = new GameObject("Mover").AddComponent<MoveToTween>();
            move.MoveTo(new Vector3(1, 0, 0), 0.0f);
            Assert.AreEqual(0.01f, move.moveDuration, "a zero duration becomes 0.01 s");
            move.Step(move.moveStart + 0.01f);
            Assert.AreNear(1.0f, move.transform.position.x, 1e-6f, "there after 0.01 s");
        }

        [Test]
        public static void ATriggerAtPhase16PiFiresAtTheNextLowPulseNearPhase1068()
        {
            TimedBoardEffect e = new GameObject("Effect").AddComponent<TimedBoardEffect>();
            float speed = e.speed;
            double pi = Math.PI;
            e.baseTime = 100.0f;
            float step = 1.0f / 600.0f;
            float now = e.baseTime;
            // Pulse until the phase passes 1.6 π (the pulse there is just above its low band),
            // then ask for the trigger.
            while ((now - e.baseTime) * speed * pi < 1.61 * pi)
            {
                e.Step(now);
                now += step;
            }
            e.TriggerAt(now);
            Assert.AreNear(6.0f, (float)((e.triggerTime - e.baseTime) * speed * pi), 1e-3f, "the trigger time lies at phase 6");
            while (!e.triggered && now < e.baseTime + 3.0f)
            {
                e.Step(now);
                now += step;
            }
            double fired = (e.triggerTime - e.baseTime) * speed * pi;
            Assert.AreNear(10.68f, (float)fired, 0.02f, "fired at the next low pulse");
        }

        [Test]
        public static void AVertexResourceFillsThePoolScaledAndARefusedOneKeepsTheMesh()
        {
            ResourceMeshLoader loader = new GameObject("Path").AddComponent<ResourceMeshLoader>();
            loader.gameObject.AddComponent<MeshFilter>();
            loader.BuildMesh();
            Mesh mesh = loader.meshFilter.mesh;
            Assert.AreEqual(800, mesh.vertexCount, "200 quads");
            float f = 1136.0f / 960.0f;
            MemoryStream s = new MemoryStream();
            BinaryWriter w = new BinaryWriter(s);
            w.Write(0);
            w.Write(2);
            foreach (float v in new[] { 1f, 2f, 3f, 0.25f, 0.5f, -1f, -2f, -3f, 0.75f, 1f })
                w.Write(v);
            loader.ApplyBytes(s.ToArray(), "two", f, mesh);
            Vector3[] vs = mesh.vertices;
            Assert.AreEqual(new Vector3(1 * f, 2 * f, 3 * f), vs[0], "vertex 0 scaled to the screen");
            Assert.AreEqual(new Vector3(-1 * f, -2 * f, -3 * f), vs[1], "vertex 1");
            for (int i = 2; i < 800; i++)
                if (!vs[i].Equals(Vector3.zero))
                    throw new AssertionException("vertex " + i + " is not at the origin");
            Assert.AreEqual(new Vector2(0.75f, 1f), mesh.uv[1], "texture coordinates");
            // A count of 5 over two records: refused before anything is written.
            byte[] bad = s.ToArray();
            bad[4] = 5;
            bad[20] = 0x7F; // would change vertex 0 if read
            loader.ApplyBytes(bad, "short", 2.0f, mesh);
            Assert.AreEqual(new Vector3(1 * f, 2 * f, 3 * f), mesh.vertices[0], "the mesh is kept");
            Assert.AreEqual(Vector3.zero, loader.vertices[2], "the arrays are not half written");
        }

        [Test]
        public static void DigitsAreLaidADigitWidthApartAndCentred()
        {
            AtlasMeshBuilder b = new GameObject("Digits").AddComponent<AtlasMeshBuilder>();
            b.built = true;
            b.scale = 0.01f;
            for (int k = 0; k < 10; k++)
                for (int c = 0; c < 4; c++)
                    b.digitVerticesA[k, c] = b.digitVerticesB[k, c] = new Vector3(c % 2 == 0 ? -0.1f : 0.1f, 0, k);
            GameObject a = new GameObject("A"), bb = new GameObject("B");
            MeshFilter fa = a.AddComponent<MeshFilter>(), fb = bb.AddComponent<MeshFilter>();
            b.SetNumber(47, fa, fb, 1.0f);
            float step = 24 * 0.01f, x0 = -2 / 2.0f * step;
            Assert.AreNear(x0 - 0.1f, b.numberVerticesA[0].x, 1e-6f, "first digit at x0");
            Assert.AreNear(x0 + step - 0.1f, b.numberVerticesA[4].x, 1e-6f, "second one digit width on");
            Assert.AreEqual(4.0f, b.numberVerticesA[0].z, "the digit 4");
            Assert.AreEqual(7.0f, b.numberVerticesB[5].z, "the digit 7 in layer B");
            Assert.AreEqual(Vector3.zero, b.numberVerticesA[8], "unused slots are zero");
            Assert.AreEqual(16, fa.mesh.vertexCount, "the mesh gets the laid-out number");
        }

        [Test]
        public static IEnumerator ParticleAutoDestroyWaitsForItsMinimumWithoutParticles()
        {
            ParticleAutoDestroy d = new GameObject("Effect").AddComponent<ParticleAutoDestroy>();
            d.minLifetime = 0.1f;
            GameObject o = d.gameObject;
            float start = Time.time;
            yield return null;
            while (Time.time < start + 0.05f)
                yield return null;
            Assert.IsTrue(o != null, "alive before its minimum");
            while (Time.time < start + 0.2f)
                yield return null;
            Assert.IsTrue(o == null, "destroyed after its minimum");
        }

        [Test]
        public static IEnumerator ParticleAutoDestroyWaitsAtLeastForItsParticleSystem()
        {
            foreach (float least in new[] { 0.1f, 100.0f })
            {
                GameObject o = new GameObject("Burst");
                ParticleSystem particles = o.AddComponent<ParticleSystem>();
                ParticleAutoDestroy d = o.AddComponent<ParticleAutoDestroy>();
                d.minLifetime = least;
                yield return null;
                Assert.IsTrue(particles.duration > 0.1f, "the system has a duration");
                Assert.AreEqual(Math.Max(least, particles.duration), d.minLifetime, "raised to the duration, never lowered");
                Assert.IsTrue(o != null, "alive");
            }
        }

        // A fader on a counter's sprite (no glyphs, so only the alpha is tracked) at rest 0.4.
        static SpriteFader Fader(out AtlasSprite sprite)
        {
            GameObject o = new GameObject("Counter");
            sprite = o.AddComponent<AtlasSprite>();
            sprite.text = "";
            sprite.alpha = 0.4f;
            SpriteFader f = o.AddComponent<SpriteFader>();
            f.sprite = sprite;
            f.restAlpha = f.alpha = 0.4f;
            f.enabled = false;
            return f;
        }

        [Test]
        public static void AKickLiftsTheAlphaBouncesOnceOnItsRestAndSettles()
        {
            AtlasSprite sprite;
            SpriteFader f = Fader(out sprite);
            f.Kick(10.0f);
            Assert.IsTrue(f.enabled, "on from the kick");
            const float dt = 1.0f / 60.0f;
            f.Step(dt);
            double v = 10.0 - 10.0 * 2.0 * dt;
            Assert.AreNear((float)v, f.springVelocity, 1e-5f, "damped velocity after a frame");
            Assert.AreNear((float)(0.4 + v * dt), sprite.alpha, 1e-5f, "alpha after a frame, on the sprite");
            float peak = 0.0f, lowest = 1.0f;
            int bounces = 0, frames = 1;
            while (f.enabled && frames < 10000)
            {
                float before = f.springVelocity;
                f.Step(dt);
                frames++;
                if (before < 0.0f && f.springVelocity > 0.0f && f.alpha == 0.4f)
                {
                    bounces++;
                    if (bounces == 1)
                        Assert.AreNear(-0.5f * before, f.springVelocity, 0.5f * Math.Abs(before) * 0.1f + 1e-3f, "half the speed, turned");
                }
                peak = Math.Max(peak, f.alpha);
                lowest = Math.Min(lowest, f.alpha);
            }
            Assert.IsFalse(f.enabled, "off once settled");
            Assert.IsTrue(peak > 1.0f, "lifted well above its rest: " + peak);
            Assert.AreEqual(0.4f, lowest, "never below its rest");
            Assert.IsTrue(bounces >= 1, "bounced on its rest: " + bounces);
            Assert.AreEqual(0.4f, sprite.alpha, "the sprite is left at its rest alpha");
            Assert.IsTrue(frames < 600, "settles within ten seconds: " + frames);
        }

        [Test]
        public static void ANegativeKickBouncesAtOnceAndKicksAdd()
        {
            AtlasSprite sprite;
            SpriteFader f = Fader(out sprite);
            f.Kick(-1.0f);
            f.Step(1.0f / 60.0f);
            Assert.AreEqual(0.4f, f.alpha, "held on its rest");
            Assert.IsTrue(f.springVelocity > 0.0f, "turned upward at once");
            SpriteFader g = Fader(out sprite);
            g.Kick(10.0f);
            g.Kick(10.0f);
            Assert.AreEqual(20.0f, g.springVelocity, "a second kick adds to the moving spring");
        }

        [Test]
        public static IEnumerator AFaderTakesItsSpritesAlphaAtStartAndKicksAfterItsDelay()
        {
            GameObject o = new GameObject("Counter");
            AtlasSprite sprite = o.AddComponent<AtlasSprite>();
            sprite.text = "";
            sprite.alpha = 0.25f;
            SpriteFader f = o.AddComponent<SpriteFader>();
            yield return null;
            Assert.IsTrue(f.sprite == sprite, "its sprite");
            Assert.AreEqual(0.25f, f.restAlpha, "rests at the sprite's alpha");
            Assert.IsFalse(f.enabled, "off at rest");
            float start = Time.time;
            f.FadeAfter(0.1f);
            while (Time.time < start + 0.05f)
                yield return null;
            Assert.IsFalse(f.enabled, "still waiting");
            while (Time.time < start + 0.15f)
                yield return null;
            Assert.IsTrue(f.enabled && sprite.alpha > 0.25f, "kicked after the delay");

            SpriteFader early = new GameObject("Counter").AddComponent<SpriteFader>();
            early.Kick(10.0f);
            yield return null;
            Assert.IsTrue(early.enabled, "a kick before the start message is not lost to it");
        }

        [Test]
        public static void TheTiltWatcherShiftsAgainstTheGyroscopeOrOnAndroidTheAccelerometer()
        {
            GameObject target = new GameObject("Attitude");
            OrientationWatcher w = new GameObject("Parallax").AddComponent<OrientationWatcher>();
            w.enabled = false;
            w.attitudeTarget = target.transform;
            w.range = new Vector2(1.0f, 2.0f);
            try
            {
                // Held 45 degrees forward (the rest angle): no shift.
                Quaternion rest = new Quaternion((float)System.Math.Sin(System.Math.PI / 8), 0, 0, (float)System.Math.Cos(System.Math.PI / 8));
                w.Step(rest, Vector3.zero, false);
                Assert.AreNear(-0.7071f, target.transform.up.z, 1e-3f, "the target takes the attitude in the engine's frame");
                Assert.AreNear(0.0f, w.transform.localPosition.magnitude, 1e-5f, "level at the rest angle");
                // Flat: the forward angle is clamped to 45, a full shift down.
                w.Step(Quaternion.identity, Vector3.zero, false);
                Assert.AreNear(0.0f, w.transform.localPosition.x, 1e-5f, "no sideways tilt");
                Assert.AreNear(-2.0f * 0.05f * 2.0f, w.transform.localPosition.y, 1e-5f, "clamped forward shift times the range");

                // Android: the accelerometer, smoothed a tenth of the way each frame.
                w.accelX = 0;
                w.accelY = 0;
                for (int i = 0; i < 200; i++)
                    w.Step(rest, new Vector3(0.0f, 0.5f, 0.0f), true);
                Assert.AreNear(0.0f, w.transform.localPosition.magnitude, 1e-4f, "a steady y of 0.5 is level");
                w.Step(rest, new Vector3(1.0f, 0.5f, 0.0f), true);
                Assert.AreNear(-2.0f * 1.5f * 0.05f * 0.1f, w.transform.localPosition.x, 1e-4f, "a tenth of the way after one frame");
                for (int i = 0; i < 200; i++)
                    w.Step(rest, new Vector3(1.0f, 0.5f, 0.0f), true);
                Assert.AreNear(-0.15f, w.transform.localPosition.x, 1e-4f, "a steady x of 1");
                Assert.AreNear(-0.7071f, target.transform.up.z, 1e-3f, "the gyroscope still turns the target");
            }
            finally
            {
                QuarnEngine.Object.Destroy(target);
                QuarnEngine.Object.Destroy(w.gameObject);
            }
        }

        // Axis components a rounding past the unit range, where the arc sine has no value.
        [Test]
        public static void TheTiltShiftStaysANumberForAxisComponentsJustPastOne()
        {
            float[][] cases =
            {
                //         up z,        right z,      shift x,  shift y
                new[] { 1.0000001f,   0.0f,         0.0f,     0.05f },
                new[] { -1.0000001f,  0.0f,         0.0f,    -0.05f },
                new[] { -0.70710677f, 1.0000001f,   0.05f,    0.0f },
                new[] { -0.70710677f, -1.0000001f, -0.05f,    0.0f },
            };
            foreach (float[] c in cases)
            {
                Vector2 shift = OrientationWatcher.GyroShift(c[0], c[1], 0.05f);
                string name = "up z " + c[0].ToString("R") + ", right z " + c[1].ToString("R");
                Assert.AreNear(c[2], shift.x, 1e-5f, name + ": x");
                Assert.AreNear(c[3], shift.y, 1e-5f, name + ": y");
            }
        }

        [Test]
        public static IEnumerator AutoDestructCanLeaveItsChildrenBehind()
        {
            foreach (bool detach in new[] { false, true })
            {
                AutoDestruct d = new GameObject("Temporary").AddComponent<AutoDestruct>();
                d.delay = 0.1f;
                d.detachChildren = detach;
                GameObject child = new GameObject("Child");
                child.transform.parent = d.transform;
                GameObject o = d.gameObject;
                float start = Time.time;
                while (Time.time < start + 0.2f)
                    yield return null;
                Assert.IsTrue(o == null, "the object is gone");
                Assert.AreEqual(detach, child != null, detach ? "the detached child lives on" : "the child goes with it");
            }
        }
    }
}
