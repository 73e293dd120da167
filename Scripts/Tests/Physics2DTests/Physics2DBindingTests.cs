using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Counts the 2D collision messages its game object is sent.
    public class Collisions2DCounter : MonoBehaviour
    {
        public int enters;
        public int stays;
        void OnCollisionEnter2D(Collision2D collision) { ++enters; }
        void OnCollisionStay2D(Collision2D collision) { ++stays; }
    }

    // The two 2D physics calls over the 2D world of the whole player; run by the native
    // ScriptPhysics2DTests, which registers the concrete 2D colliders on top of the class list.
    public class Physics2DBindingTests
    {
        static Collider2D Box(string name, Vector3 position)
        {
            GameObject go = new GameObject(name);
            go.transform.position = position;
            return (Collider2D)go.AddComponent("BoxCollider2D");
        }

        [Test]
        public static void FiveCollidersOnARayAnswerTheTwoNearestInRayOrder()
        {
            for (int i = 4; i >= 0; --i)
                Box("layer" + i, new Vector3(0, 0, i));
            Ray ray = new Ray(new Vector3(0, 0, -10), Vector3.forward);
            RaycastHit2D[] results = new RaycastHit2D[2];
            Assert.AreEqual(2, Physics2D.GetRayIntersectionNonAlloc(ray, results, float.PositiveInfinity, -1), "two written");
            Assert.AreEqual("layer0", results[0].collider.gameObject.name, "the nearest first");
            Assert.AreEqual("layer1", results[1].collider.gameObject.name, "then the next");
            RaycastHit2D[] all = new RaycastHit2D[8];
            Assert.AreEqual(5, Physics2D.GetRayIntersectionNonAlloc(ray, all, float.PositiveInfinity, -1), "five along the ray");
            Assert.IsTrue(all[5].collider == null, "elements past the count stay as they were");
            Assert.AreEqual(0, Physics2D.GetRayIntersectionNonAlloc(ray, null, float.PositiveInfinity, -1), "a null array");
            Assert.AreEqual(0, Physics2D.GetRayIntersectionNonAlloc(ray, all, float.PositiveInfinity, 0), "mask 0");
        }

        [Test]
        public static void AttachedRigidbodyIsTheBodyTheFixturesAreOn()
        {
            Collider2D lone = Box("lone", new Vector3(100, 0, 0));
            Assert.IsTrue(lone.attachedRigidbody == null, "no rigid body anywhere: none");

            GameObject parent = new GameObject("parent");
            parent.transform.position = new Vector3(200, 0, 0);
            Rigidbody2D body = (Rigidbody2D)parent.AddComponent("Rigidbody2D");
            Collider2D child = Box("child", new Vector3(201, 0, 0));
            child.transform.parent = parent.transform;
            Assert.IsTrue(child.attachedRigidbody == body, "the parent's rigid body");

            child.enabled = false;
            Assert.IsTrue(child.attachedRigidbody == null, "a disabled collider is on no body");
        }

        // A ball dropped on a ground whose script counts collisions: the script is told; a
        // script added to the ball while it rests is told from the next fixed step on.
        [Test]
        public static IEnumerator ScriptsAreToldOfTheir2DCollisions()
        {
            Collider2D ground = Box("ground2d", new Vector3(300, 0, 0));
            ground.transform.localScale = new Vector3(10, 1, 1);
            Collisions2DCounter onGround = ground.gameObject.AddComponent<Collisions2DCounter>();
            GameObject ball = new GameObject("ball2d");
            ball.transform.position = new Vector3(300, 2, 0);
            ball.AddComponent("Rigidbody2D");
            ball.AddComponent("CircleCollider2D");
            for (int frame = 0; frame < 600 && onGround.stays < 5; ++frame)
                yield return null;
            Assert.AreEqual(1, onGround.enters, "the ground is told the ball arrived, once");
            Assert.IsTrue(onGround.stays >= 5, "and that it stays: " + onGround.stays);
            Collisions2DCounter onBall = ball.AddComponent<Collisions2DCounter>();
            for (int frame = 0; frame < 600 && onBall.stays < 2; ++frame)
                yield return null;
            Assert.AreEqual(0, onBall.enters, "the ball's new script came after the enter");
            Assert.IsTrue(onBall.stays >= 2, "it is told the ball stays: " + onBall.stays);
        }
    }
}
