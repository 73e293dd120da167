using System;

// A level file whose header or portal records lie outside what the board can hold. Raised by
// the level reader before the value is used; the message names the field and its value.
public class LevelDataException : Exception
{
    public LevelDataException(string message) : base(message) {}
}
