using System;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Collects what the engine logs while it is open; closing it restores no callback.
    sealed class LogCapture : IDisposable
    {
        public readonly List<string> Messages = new List<string>();

        public LogCapture()
        {
            Application.RegisterLogCallback((text, stack, type) => Messages.Add(text));
        }

        public void Dispose() { Application.RegisterLogCallback(null); }

        public bool Has(string text)
        {
            foreach (string m in Messages)
                if (m != null && m.IndexOf(text) >= 0)
                    return true;
            return false;
        }

        public string All { get { return string.Join(" | ", Messages.ToArray()); } }
    }
}

namespace QuarnTests
{
    public class DeviceFactTests
    {
        [Test]
        public static void DeviceModelAndIdentifierAreKnownAndLasting()
        {
            Assert.IsTrue(!string.IsNullOrEmpty(SystemInfo.deviceModel), "a model");
            string id = SystemInfo.deviceUniqueIdentifier;
            Assert.AreEqual(36, id.Length, "a UUID: " + id);
            Assert.AreEqual(id, SystemInfo.deviceUniqueIdentifier, "the same every time");
        }

        [Test]
        public static void ObjectsOfAbsentModulesAreMadeDead()
        {
            Font font = new Font("Made");
            Assert.IsTrue(font == null, "no font module: the new font has no engine side");
            Assert.Throws<NullReferenceException>(() => font.HasCharacter('a'), "its calls raise");
            AnimationClip clip = new AnimationClip();
            Assert.IsTrue(clip == null, "no animation module");
        }
    }
}
