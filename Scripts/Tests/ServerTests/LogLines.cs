using System;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Collects what the engine logs while it is open.
    sealed class LogCapture : IDisposable
    {
        public readonly List<string> Messages = new List<string>();

        public LogCapture() { Application.RegisterLogCallback((text, stack, type) => Messages.Add(text)); }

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
