using QuarnEngine;

// Turns a target to the device's attitude every frame and shifts its own object a little
// against the tilt (a parallax); on Android the shift follows the smoothed accelerometer.
// Does nothing in the editor.
public class OrientationWatcher : MonoBehaviour
{
    public static float tiltOffset = -45.0f;

    public Transform attitudeTarget;
    public float amplitude = 0.05f;
    public Vector2 range = new Vector2(1.0f, 1.0f);
    public float accelX;
    public float accelY;

    void Start()
    {
        if (Application.platform == RuntimePlatform.Android)
        {
            Vector3 a = Input.acceleration;
            accelX = a.x;
            accelY = a.y;
        }
    }

    public static Quaternion ToEngineRotation(Quaternion attitude)
    {
        return new Quaternion(attitude.x, attitude.y, -attitude.z, -attitude.w);
    }

    public static Quaternion GetScreenRotation()
    {
        switch (Screen.orientation)
        {
            case ScreenOrientation.PortraitUpsideDown: return Quaternion.Euler(0.0f, 0.0f, 180.0f);
            case ScreenOrientation.LandscapeLeft: return Quaternion.Euler(0.0f, 0.0f, -90.0f);
            case ScreenOrientation.LandscapeRight: return Quaternion.Euler(0.0f, 0.0f, 90.0f);
            default: return Quaternion.identity;
        }
    }

    // The shift (x, y) for the z components of the target's up and right axes. A unit axis
    // rebuilt from a rotation can reach a hair past 1 in a component, where the arc sine has
    // no value: the components are clamped to -1 ... 1 first, so the shift stays a number.
    public static Vector2 GyroShift(float upZ, float rightZ, float amplitude)
    {
        const double toDegrees = 180.0 / System.Math.PI;
        double a = System.Math.Asin(System.Math.Max(-1.0, System.Math.Min(1.0, upZ))) * toDegrees - tiltOffset;
        double b = System.Math.Asin(System.Math.Max(-1.0, System.Math.Min(1.0, rightZ))) * toDegrees;
        a = System.Math.Max(-45.0, System.Math.Min(45.0, a));
        b = System.Math.Max(-45.0, System.Math.Min(45.0, b));
        return new Vector2((float)(amplitude * System.Math.Sin(b / 45.0 * System.Math.PI / 2.0)),
                           (float)(amplitude * System.Math.Sin(a / 45.0 * System.Math.PI / 2.0)));
    }

    void Update()
    {
        if (Application.isEditor)
            return;
        Step(Input.gyro.attitude, Input.acceleration, Application.platform == RuntimePlatform.Android);
    }

    // One frame over the device's readings: the target takes the attitude, the own object the
    // shift of the gyroscope's angles, or on Android of the smoothed accelerometer.
    public void Step(Quaternion attitude, Vector3 acceleration, bool android)
    {
        attitudeTarget.rotation = ToEngineRotation(attitude);
        Vector2 shift = GyroShift(attitudeTarget.up.z, attitudeTarget.right.z, amplitude);
        if (android)
        {
            accelX = Mathf.Lerp(accelX, acceleration.x, 0.1f);
            accelY = Mathf.Lerp(accelY, acceleration.y, 0.1f);
            shift = new Vector2(amplitude * 1.5f * accelX, amplitude * 1.5f * (accelY - 0.5f));
        }
        transform.localPosition = new Vector3(-2.0f * shift.x * range.x, -2.0f * shift.y * range.y, 0.0f);
    }
}
