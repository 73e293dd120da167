using System;
using System.Collections.Generic;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

// The platform's own alert boxes: one button, or two with the cancel side at index 0 and the
// confirm side at index 1. None waits: the answer arrives later through the callback, which
// runs at most once per alert. The binding layer keeps each delegate alive while its alert is
// shown; the controller keeps neither.
public partial class GameAppController
{
    public const string InfoAlertNotice = "Alert: ";
    public const string InfoAlertSeparator = ": ";

    // The title and message of every alert asked for in this run, in order (the log's record).
    public readonly List<string> alerts = new List<string>();

    public void ShowInfoAlert(string title, string message, Action onClosed)
    {
        Debug.Log(InfoAlertNotice + title + InfoAlertSeparator + message);
        alerts.Add(title + "\n" + message);
        InfoAlertDelegate answer = new InfoAlertDelegate();
        answer.onClosed = onClosed;
        UIAlertView alert = new UIAlertView();
        alert.Title = title;
        alert.Message = message;
        alert.AddButtonWithTitle(TextTable.Get(TextKeys.AlertOk));
        alert.Delegate = answer;
        alert.Show();
    }

    public void ShowConfirmAlert(string title, string message, string confirmText, string cancelText, Action onConfirm, Action onCancel)
    {
        alerts.Add(title + "\n" + message);
        ConfirmAlertDelegate answer = new ConfirmAlertDelegate();
        answer.onConfirm = onConfirm;
        answer.onCancel = onCancel;
        UIAlertView alert = new UIAlertView();
        alert.Title = title;
        alert.Message = message;
        alert.AddButtonWithTitle(cancelText);
        alert.AddButtonWithTitle(confirmText);
        alert.Delegate = answer;
        alert.Show();
    }

    public void ShowConfirmAlertB(string title, string message, Action onConfirm, Action onCancel)
    {
        ShowConfirmAlert(title, message, TextTable.Get(TextKeys.AlertOk), TextTable.Get(TextKeys.AlertCancel), onConfirm, onCancel);
    }
}

// The one-button alert's answer: any dismissal closes it.
public class InfoAlertDelegate : UIAlertViewDelegate
{
    public const string ClosedNotice = "Alert closed";

    public Action onClosed;

    public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex)
    {
        Debug.Log(ClosedNotice);
        Action run = onClosed;
        onClosed = null;
        if (run != null)
            run();
    }
}

// The two-button alert's answer: button 1 confirms; button 0 and a cancel by the system cancel.
public class ConfirmAlertDelegate : UIAlertViewDelegate
{
    public const string CancelledNotice = "Alert cancelled";
    public const string ConfirmedNotice = "Alert confirmed";
    public const string SystemCancelNotice = "Alert cancelled by the system";
    public const string OtherButtonNotice = "Alert closed with button ";

    public Action onConfirm;
    public Action onCancel;

    public override void AlertViewCancel(UIAlertView alertView)
    {
        Debug.Log(SystemCancelNotice);
        RunCancel();
    }

    public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex)
    {
        if (buttonIndex == 0)
        {
            Debug.Log(CancelledNotice);
            RunCancel();
        }
        else if (buttonIndex == 1)
        {
            Debug.Log(ConfirmedNotice);
            Action run = onConfirm;
            onConfirm = null;
            if (run != null)
                run();
        }
        else
            Debug.Log(OtherButtonNotice + buttonIndex);
    }

    void RunCancel()
    {
        Action run = onCancel;
        onCancel = null;
        if (run != null)
            run();
    }
}
