using System;
using Pexla.iOS.Native.Foundation;

namespace Pexla.Core
{
    // An error as the binding layer reports it to event handlers: code, domain and description.
    public class PexlaErrorEventArgs : EventArgs
    {
        public int Code;
        public string Domain;
        public string Description;

        public PexlaErrorEventArgs(NSError error)
        {
            Code = error.Code;
            Domain = error.Domain;
            Description = error.LocalizedDescription;
        }

        public PexlaErrorEventArgs(int code, string domain, string description)
        {
            Code = code;
            Domain = domain;
            Description = description;
        }
    }
}
