// Captures what the engine reports while it is alive (the standard output and the standard
// error), so that tests can check which messages were logged.
#pragma once

#include <gtest/gtest.h>
#include <string>

class LogCapture
{
public:
    LogCapture()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~LogCapture() { Text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Ends the capture on the first call and answers everything captured.
    const std::string& Text()
    {
        if (m_Capturing)
        {
            m_Text = testing::internal::GetCapturedStdout();
            m_Text += testing::internal::GetCapturedStderr();
            m_Capturing = false;
        }
        return m_Text;
    }
    bool Contains(const std::string& message) { return Text().find(message) != std::string::npos; }

private:
    bool m_Capturing = true;
    std::string m_Text;
};
