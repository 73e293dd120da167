using System;
using System.Collections.Generic;
using System.Globalization;
using Pexla.Utils;

namespace Pexla.iOS.Native.Foundation
{
    // A range of indexes: location and length. It crosses as the typed form "NSRange" through
    // its ToJson and FromJson hooks.
    public struct NSRange
    {
        public uint location;
        public uint length;

        public NSRange(uint location, uint length)
        {
            this.location = location;
            this.length = length;
        }

        public string ToJson()
        {
            return "{\"location\":" + location.ToString(CultureInfo.InvariantCulture) + ",\"length\":" + length.ToString(CultureInfo.InvariantCulture) + "}";
        }

        // A JSON text or an already parsed dictionary.
        public static object FromJson(object value)
        {
            var text = value as string;
            var d = (text != null ? Json.Deserialize(text) : value) as Dictionary<string, object>;
            return new NSRange(Convert.ToUInt32(d["location"], CultureInfo.InvariantCulture), Convert.ToUInt32(d["length"], CultureInfo.InvariantCulture));
        }

        public override string ToString()
        {
            return "{" + location.ToString(CultureInfo.InvariantCulture) + ", " + length.ToString(CultureInfo.InvariantCulture) + "}";
        }

        public override int GetHashCode() { return (int)(location ^ (length << 2)); }

        public override bool Equals(object other)
        {
            return other is NSRange && this == (NSRange)other;
        }

        public static bool operator ==(NSRange a, NSRange b) { return a.location == b.location && a.length == b.length; }
        public static bool operator !=(NSRange a, NSRange b) { return !(a == b); }
    }
}
