using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // A particle system component: its length, start delay and start colour, and playing with
    // the systems below it.
    public class ParticleSystem : Component
    {
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float startDelay { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Color startColor { set { INTERNAL_set_startColor(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Play(ParticleSystem self);

        public void Play() { Play(true); }

        // With children: this system, then depth first every child object's system; a child
        // without one is neither played nor descended into.
        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play(this);
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                Internal_Play(system);
        }

        static List<ParticleSystem> GetParticleSystems(ParticleSystem root)
        {
            var systems = new List<ParticleSystem>();
            if (!root)
                return systems;
            systems.Add(root);
            AddChildSystems(root.transform, systems);
            return systems;
        }

        static void AddChildSystems(Transform parent, List<ParticleSystem> systems)
        {
            int count = parent.childCount;
            for (int i = 0; i < count; i++)
            {
                Transform child = parent.GetChild(i);
                ParticleSystem system = (ParticleSystem)child.gameObject.GetComponent(typeof(ParticleSystem));
                if (system == null)
                    continue;
                systems.Add(system);
                AddChildSystems(child, systems);
            }
        }
    }

    // 3D ray queries against the physics world.
    public sealed class Physics
    {
        // Whether the ray hits a collider within the distance on the layers of the mask; a
        // direction of length 0.00001 or less hits nothing.
        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance, int layerMask)
        {
            return Raycast(ray.origin, ray.direction, out hitInfo, distance, layerMask);
        }

        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layerMask)
        {
            return Internal_Raycast(origin, direction, out hitInfo, distance, layerMask);
        }

        static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layermask)
        {
            return INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, out hitInfo, distance, layermask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo, float distance, int layermask);
    }

    // 2D ray queries against the 2D physics world.
    public sealed class Physics2D
    {
        // Writes at most results.Length hits; their number.
        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, int layerMask);
    }
}
