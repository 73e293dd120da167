#include "Runtime/Misc/WWW.h"
#include "Runtime/Streaming/WebStream.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A request whose transfer the test drives: bytes arrive when the test says so.
class TestRequest : public WWW
{
public:
    explicit TestRequest(uint32_t crc = 0) : WWW(false, 0, crc) {}

    void Receive(const uint8_t* bytes, size_t length)
    {
        m_Data.insert(m_Data.end(), bytes, bytes + length);
        FeedWebStream(false);
    }
    void End()
    {
        m_Done = true;
        FeedWebStream(true);
    }

    const uint8_t* GetData() override { return m_Data.data(); }
    const uint8_t* GetPartialData() override { return m_Data.data(); }
    size_t GetSize() override { return m_Data.size(); }
    size_t GetPartialSize() override { return m_Data.size(); }
    double GetETA() override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 0; }
    float GetUploadProgress() override { return 0; }
    const char* GetError() override { return nullptr; }
    std::string GetUrl() override { return "http://127.0.0.1/test.unity3d"; }
    std::string GetResponseHeaders() override { return ""; }
    bool IsDownloadingDone() override { return m_Done; }
    int GetType() override { return 1; }
    bool IsDownloadFinished() override { return m_Done; }

private:
    std::vector<uint8_t> m_Data;
    bool m_Done = false;
};

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = 7;
    for (uint8_t& b : bytes)
        b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}

// Two levels, the first to load first; the second is large, so the first is decoded long
// before the download ends.
std::vector<uint8_t> TwoLevelContainer()
{
    ContainerOptions options;
    options.compressed = false;
    options.levelFileCounts = {1, 2};
    return WriteContainer({{"BuildPlayer-Level0", Pattern(1000)}, {"level1", Pattern(2000000)}}, options);
}

// Fails by hanging if the stream never decodes its first level.
void UpdateUntilDone(WWW& request)
{
    while (!request.IsDone())
    {
        UpdateAllWebStreams();
        Thread::Sleep(0.001);
    }
}
} // namespace

TEST(WWW, ADownloadThatIsNotAContainerIsDoneWhenTheTransferEnds)
{
    auto* request = new TestRequest;
    const std::string text = "<html>not a container, long enough to rule a header out</html>";
    request->Receive(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(request->GetWebStream(), nullptr);
    EXPECT_FALSE(request->IsDone());
    request->End();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetStreamedSize(), 0u);
    request->Release();
}

TEST(WWW, AContainerIsDoneOnceItsFirstLevelsAreDecodedBeforeTheTransferEnds)
{
    const std::vector<uint8_t> bytes = TwoLevelContainer();
    auto* request = new TestRequest;
    // The header arrives in two pieces: recognised only when it is whole.
    request->Receive(bytes.data(), 10);
    EXPECT_EQ(request->GetWebStream(), nullptr);
    const size_t part = 3 * WebStream::kChunkSize;
    request->Receive(bytes.data() + 10, part - 10);
    ASSERT_NE(request->GetWebStream(), nullptr);
    UpdateUntilDone(*request);
    EXPECT_FALSE(request->IsDownloadFinished());
    EXPECT_EQ(request->GetStreamedSize(), bytes.size());
    EXPECT_EQ(request->GetWebStream()->GetLevelsAvailable(), 1);
    request->Receive(bytes.data() + part, bytes.size() - part);
    request->End();
    request->GetWebStream()->WaitAndUpdate();
    EXPECT_EQ(request->GetWebStream()->GetLevelsAvailable(), 2);
    request->Release();
}

// With an expected CRC the request waits for the whole stream, which is then checked.
// The header is tried again only as the bytes double: one arriving a byte at a time is still
// recognised, and the stream gets every byte from the first.
TEST(WWW, AContainerArrivingAByteAtATimeIsRecognisedAndFedWhole)
{
    const std::vector<uint8_t> bytes = TwoLevelContainer();
    auto* request = new TestRequest;
    size_t at = 0;
    for (; at < 4096 && !request->GetWebStream(); ++at)
        request->Receive(bytes.data() + at, 1);
    ASSERT_NE(request->GetWebStream(), nullptr);
    EXPECT_EQ(request->GetBytesFedToStream(), at);
    request->Receive(bytes.data() + at, bytes.size() - at);
    request->End();
    UpdateUntilDone(*request);
    request->GetWebStream()->WaitAndUpdate();
    EXPECT_EQ(request->GetWebStream()->GetError(), "");
    EXPECT_EQ(request->GetWebStream()->GetLevelsAvailable(), 2);
    request->Release();
}

TEST(WWW, WithAnExpectedCrcARequestIsDoneOnlyWhenTheStreamFinished)
{
    const std::vector<uint8_t> bytes = TwoLevelContainer();
    auto* request = new TestRequest(0x1234);
    const size_t part = 3 * WebStream::kChunkSize;
    request->Receive(bytes.data(), part);
    request->GetWebStream()->SetThreadPriority(1);
    for (int i = 0; i < 50 && request->GetWebStream()->GetLevelsAvailable() < 1; ++i)
    {
        UpdateAllWebStreams();
        Thread::Sleep(0.01);
    }
    EXPECT_FALSE(request->IsDone());
    request->Receive(bytes.data() + part, bytes.size() - part);
    request->End();
    UpdateUntilDone(*request);
    EXPECT_NE(request->GetWebStream()->GetError().find("CRC Mismatch. Expected 1234"), std::string::npos);
    request->Release();
}

TEST(WWW, ACorruptContainerIsDoneAtOnceWithTheStreamsError)
{
    std::vector<uint8_t> bytes = TwoLevelContainer();
    bytes.resize(600); // inside the first level
    auto* request = new TestRequest;
    request->Receive(bytes.data(), bytes.size());
    request->End();
    UpdateUntilDone(*request);
    EXPECT_EQ(request->GetWebStream()->GetError(), "Bad file length.");
    request->Release();
}

TEST(WWW, TheRemainingTimeIsEstimatedFromTheRateSoFar)
{
    struct Case
    {
        size_t done, total;
        double start, now, seconds;
    };
    const Case cases[] = {
        {0, 1000, 0.0, 5.0, 0.0},     // nothing received: no rate, no estimate (not inf or NaN)
        {100, 1000, 0.0, 0.0, 0.9},   // right after the start: 0.1 s elapsed
        {100, 1000, 0.0, 1.0, 9.0},
        {1000, 1000, 0.0, 3.0, 0.0},  // finished
        {2000, 1000, 0.0, 3.0, 0.0},  // more than announced: not below 0
        {500, 0, 0.0, 1.0, 0.0},      // no size announced
    };
    for (const Case& c : cases)
    {
        const double estimate = EstimateDownloadRate(c.done, c.total, c.start, c.now);
        EXPECT_TRUE(std::isfinite(estimate));
        EXPECT_DOUBLE_EQ(estimate, c.seconds) << c.done << "/" << c.total;
    }
}
