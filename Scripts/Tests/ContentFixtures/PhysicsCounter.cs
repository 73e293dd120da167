using QuarnEngine;

namespace QuarnTests.Content
{
    // Counts the fixed steps and the physics messages its object receives (the test bundle's
    // Physics3D scene), remembers the last other object named by one, and keeps its object's
    // pose as the FixedUpdate of step `snapshotStep` sees it.
    public class PhysicsCounter : MonoBehaviour
    {
        public int snapshotStep = 60;
        public int fixedSteps;
        public int collisionEnters;
        public int collisionStays;
        public int collisionExits;
        public int triggerEnters;
        public int triggerStays;
        public int triggerExits;
        public string lastOther = "";
        public int lastContactCount;
        public Vector3 snapshotPosition;
        public Quaternion snapshotRotation;

        void FixedUpdate()
        {
            fixedSteps++;
            if (fixedSteps == snapshotStep)
            {
                snapshotPosition = transform.position;
                snapshotRotation = transform.rotation;
            }
        }

        void Collided(Collision collision)
        {
            lastOther = collision.collider != null ? collision.collider.gameObject.name : "";
            lastContactCount = collision.contacts != null ? collision.contacts.Length : -1;
        }

        void OnCollisionEnter(Collision collision)
        {
            collisionEnters++;
            Collided(collision);
        }

        void OnCollisionStay(Collision collision)
        {
            collisionStays++;
        }

        void OnCollisionExit(Collision collision)
        {
            collisionExits++;
        }

        void OnTriggerEnter(Collider other)
        {
            triggerEnters++;
            lastOther = other.gameObject.name;
        }

        void OnTriggerStay(Collider other)
        {
            triggerStays++;
        }

        void OnTriggerExit(Collider other)
        {
            triggerExits++;
        }
    }
}
