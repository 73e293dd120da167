namespace Pexla.iOS.Native.UIKit
{
    public enum UIDatePickerMode
    {
        UIDatePickerModeTime = 0,
        UIDatePickerModeDate = 1,
        UIDatePickerModeDateAndTime = 2,
        UIDatePickerModeCountDownTimer = 3
    }
}
