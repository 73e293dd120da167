// A 16 MB loopback download through the polled multi handle against one blocking
// curl_easy_perform of the same URL, and the cost of one poll while 16 requests sit idle.
#include "Classes/Quarn/iPhoneWWW.h"
#include "Classes/Tests/LoopbackServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

using namespace Quarn;
using namespace Quarn::Testing;

namespace
{
// 16 << 20 is 16,777,216 bytes. The server's reply and both length checks use this one string, so
// changing the size here changes them together.
const std::string& Payload()
{
    static const std::string payload(16 << 20, 'q');
    return payload;
}

// Shared by both download benchmarks, so the server's own cost, including a copy of the payload
// per reply, weighs equally on each.
LoopbackServer& BigServer()
{
    static LoopbackServer server([](const HttpRequest&) {
        HttpResponse r;
        r.chunks = {Payload()};
        return r;
    });
    return server;
}

void PolledDownload(benchmark::State& state)
{
    // libcurl takes proxy settings from the environment, and a proxy would take the loopback
    // request off its direct path.
    ClearProxyEnvironment();
    const std::string url = BigServer().Url("/big");
    for (auto _ : state)
    {
        WWW* www = new iPhoneWWW(url.c_str(), nullptr, -1, {}, false, 0, 0);
        while (!www->IsDone())
            PollWWWConnections();
        if (www->GetSize() != Payload().size())
            state.SkipWithError("short download");
        www->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(PolledDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returns the number of bytes taken; libcurl treats any other number as a write error and aborts
// the transfer.
size_t Append(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void EasyPerform(benchmark::State& state)
{
    ClearProxyEnvironment();
    const std::string url = BigServer().Url("/big");
    for (auto _ : state)
    {
        std::string body;
        // A new handle per iteration means a new connection each time, with none reused from the
        // last round.
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (body.size() != Payload().size())
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(EasyPerform)->Unit(benchmark::kMillisecond)->UseRealTime();

void PollWith16IdleRequests(benchmark::State& state)
{
    ClearProxyEnvironment();
    LoopbackServer server([](const HttpRequest&) {
        HttpResponse r;
        r.chunks = {"a", "b"};
        r.pauseAfterFirstChunk = true;
        return r;
    });
    std::vector<WWW*> downloads;
    for (int i = 0; i < 16; ++i)
        downloads.push_back(new iPhoneWWW(server.Url("/idle").c_str(), nullptr, -1, {}, false, 0, 0));
    // Polls until every request has received its first chunk, after which the server pauses, so
    // the timed loop finds all 16 open with nothing arriving. The bound keeps a stalled request
    // from hanging the run.
    for (int i = 0; i < 100000; ++i)
    {
        PollWWWConnections();
        bool all = true;
        for (WWW* www : downloads)
            all = all && www->GetSize() > 0;
        if (all)
            break;
    }
    for (auto _ : state)
        PollWWWConnections();
    for (WWW* www : downloads)
        www->Release();
    // Lets the paused replies go on before the server is destroyed at the end of the function.
    server.Resume();
}
BENCHMARK(PollWith16IdleRequests);
} // namespace

BENCHMARK_MAIN();
