using System;
using System.Runtime.Serialization;

namespace Pexla.Core
{
    // Every failure that the binding layer raises itself.
    [Serializable]
    public class PexlaException : Exception
    {
        public PexlaException() {}
        public PexlaException(string message) : base(message) {}
        public PexlaException(string message, Exception inner) : base(message, inner) {}
        protected PexlaException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }
}
