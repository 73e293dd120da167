using System;
using System.Collections;
using QuarnEngine;

// Script classes whose method tables the scripting host's native tests check.
namespace QuarnTests.Scripts
{
    public class PlainStart : MonoBehaviour
    {
        void Start() {}
        void Update() {}
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start() { yield return null; }
        IEnumerator Main() { yield return null; }
    }

    public class BadUpdate : MonoBehaviour
    {
        void Update(int frame) {}
        IEnumerator OnGUI() { yield return null; }
        IEnumerator Awake() { yield return null; }
        void LateUpdate() {}
    }

    public class GoodSignatures : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source, Texture destination) {}
        void OnAudioFilterRead(float[] data, int channels) {}
        void OnSerializeNetworkView(BitStream stream) {}
        void OnNetworkInstantiate(object info) {}
    }

    public class BadSignatures : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source) {}
        void OnAudioFilterRead(float[] data, float channels) {}
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info, int extra) {}
        void OnNetworkInstantiate(BitStream info) {}
    }

    public class SerializeWithInfo : MonoBehaviour
    {
        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {}
    }

    public class BaseScript : MonoBehaviour
    {
        public virtual void Update() {}
        void FixedUpdate() {}
    }

    public class DerivedScript : BaseScript
    {
        public override void Update() {}
    }

    public class MessageReceivers : MonoBehaviour
    {
        void IntMessage(int value) {}
        void FloatMessage(float value) {}
        void BoolMessage(bool value) {}
        void NoParameter() {}
        void CollisionMessage(Collision c) {}
        void CollisionAsObject(object c) {}
        void CollisionAsInt(int c) {}
        void TwoParameters(int a, int b) {}
        void NoneKindWithParameter(int a) {}
        void ComponentMessage(Component c) {}
        void CameraMessage(Camera c) {}
        void NamedType(Texture t) {}
        void NotSentToScripts(int a, int b) {}
    }

    public abstract class AbstractScript : MonoBehaviour {}
    public interface IScriptInterface {}
    public class GenericScript<T> : MonoBehaviour {}
    public class NotAScript {}
    public class Settings : ScriptableObject {}
}

namespace QuarnTests.Scripts
{
    public class Receiver : MonoBehaviour
    {
        public static int pings;
        void Ping() { ++pings; }
    }

    public class SpecialReceiver : Receiver {}

    public class Bystander : MonoBehaviour
    {
        void Other() {}
    }
}

namespace QuarnTests.Scripts
{
    // A managed twin of a native holder: its first field holds the holder's address.
    public class TrackedTwin
    {
        public IntPtr m_Ptr;
        public int other;
    }
}
