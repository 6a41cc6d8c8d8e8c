// Stream-port throughput: the emulated sensor pushes image frames back to back;
// the client cuts them into frames and hands each to a callback. The baseline
// reads the same bytes with a plain QTcpSocket loop. Reports MB/s, the peak
// heap growth of a run, and the client-to-baseline time ratio.
#include <CHarlink.h>
#include <CServiceFrame.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both the burst length requested from the emulator and the count at which the client stops, so
// the two sides must share it.
constexpr int kFrames = 40;
constexpr int kGrey = 1280 * 1024;      // 1.3 MB grey image
constexpr int kColour = 1280 * 1024 * 3; // 3.9 MB colour image

// The emulator process for one frame size; started once per size.
struct Sensor
{
    std::unique_ptr<QProcess> process;
    // Ports stay 0 until the emulator announces them; the benchmarks take a zero stream port as a
    // failed start.
    quint16 requestPort = 0;
    quint16 streamPort = 0;
};

Sensor& sensorFor(int dataBytes)
{
    // Map references stay valid when other sizes are added, so callers can keep the returned
    // Sensor.
    static std::map<int, Sensor> sensors;
    Sensor& s = sensors[dataBytes];
    // The process is set even if its start failed, so a failed size is not retried and keeps its
    // zero ports.
    if (s.process)
        return s;
    s.process = std::make_unique<QProcess>();
    // Passes the emulator's error output through while its standard output stays readable for the
    // port lines.
    s.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s.process->start(QStringLiteral(ZENTO_EMULATOR_PROGRAM),
                     {QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--burst-service"),
                      QString::number(SERVICE_ID_DOWNLOAD_RESULT_IMAGE), QStringLiteral("--burst-bytes"),
                      QString::number(dataBytes), QStringLiteral("--burst-count"), QString::number(kFrames)});
    if (!s.process->waitForStarted(5000))
        return s;
    // Ends at the stream port, so the request port has to arrive earlier or in the same batch of
    // lines. Silence for 5 s, or the emulator's exit, also ends the wait.
    while (s.streamPort == 0 && s.process->waitForReadyRead(5000)) {
        while (s.process->canReadLine()) {
            // A line such as "stream-port 40123" gives two words; other lines are ignored.
            const QList<QByteArray> words = s.process->readLine().trimmed().split(' ');
            if (words.size() == 2 && words[0] == "request-port")
                s.requestPort = quint16(words[1].toUInt());
            if (words.size() == 2 && words[0] == "stream-port")
                s.streamPort = quint16(words[1].toUInt());
        }
    }
    return s;
}

} // namespace

// Live heap bytes of this process, counted by wrapping the allocator: the client's
// buffers (the socket's and the frame reader's) show up here, the sensor's do not.
extern "C" {
// The C library's own entry points. The wrappers below must use these, since calling malloc from
// malloc would recurse.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Counts usable block sizes, not requested ones, so that an allocation and its release cancel
// exactly. Atomic because several threads may allocate.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

// Runs inside the allocator, so it must not allocate itself.
void track(long long delta)
{
    const long long now = g_live.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high. With live 100, peak 120 and delta 50, the peak becomes 150.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
} // namespace

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    if (p)
        track((long long)malloc_usable_size(p));
    return p;
}
void* calloc(size_t count, size_t n)
{
    void* p = __libc_calloc(count, n);
    if (p)
        track((long long)malloc_usable_size(p));
    return p;
}
void* realloc(void* old, size_t n)
{
    // Read before the call, because the old block may be gone afterwards.
    const long long before = old ? (long long)malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, n);
    // Growth from 100 to 160 usable bytes adds 60. A failure with n above 0 leaves the old block
    // alive, so nothing is counted.
    if (p)
        track((long long)malloc_usable_size(p) - before);
    else if (n == 0 && old)
        track(-before);
    return p;
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    if (p)
        track((long long)malloc_usable_size(p));
    return p;
}
void* aligned_alloc(size_t alignment, size_t n)
{
    // Goes through the memalign wrapper, which does the counting, so the block is counted once.
    return memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    void* p = memalign(alignment, n);
    // Reports failure by return value and leaves *out untouched.
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p)
{
    // The size has to be read while the block still exists.
    if (p)
        track(-(long long)malloc_usable_size(p));
    __libc_free(p);
}
}

namespace {

// The peak is measured from here on.
long long resetPeak()
{
    const long long now = g_live.load();
    // Starting the peak at the live count leaves out what earlier runs and the fixture hold: 50 MB
    // live and a later peak of 58 MB reads as 8 MB growth.
    g_peak.store(now);
    return now;
}

long long peakSince(long long start)
{
    return g_peak.load() - start;
}

struct Counter
{
    int frames = 0;
    qint64 bytes = 0;
    // Not owned; the loop to leave after the last frame, or null for none.
    QEventLoop* loop = nullptr;
};

void onImage(const void* userData, void* message, int size)
{
    // The registration passes user data as const, but the counter behind it is a plain local of
    // the benchmark.
    auto* c = static_cast<Counter*>(const_cast<void*>(userData));
    benchmark::DoNotOptimize(static_cast<QByteArray*>(message)->constData());
    c->bytes += size;
    // Equality makes the quit happen once, at the last frame of the burst.
    if (++c->frames == kFrames && c->loop)
        c->loop->quit();
}

// The largest heap growth of any one run, in MB and in frames.
void reportMemory(benchmark::State& state, long long peakBytes, int frameBytes)
{
    state.counters["peak_MB"] = double(peakBytes) / (1024.0 * 1024.0);
    // Growth in units of whole frames, so 2.0 means about two complete frames were buffered at the
    // worst moment.
    state.counters["peak_per_frame"] = double(peakBytes) / frameBytes;
}

void BM_HarlinkStream(benchmark::State& state)
{
    const int dataBytes = int(state.range(0));
    Sensor& sensor = sensorFor(dataBytes);
    if (sensor.streamPort == 0) {
        state.SkipWithError("emulator did not start");
        return;
    }
    const int frameBytes = dataBytes + CServiceFrame::ReplyHeaderSize;
    long long peakBytes = 0;
    for (auto _ : state) {
        // Taken before the link exists, so its socket and reader buffers count towards the growth.
        const long long before = resetPeak();
        CHarlink link;
        link.setIpAddress(QStringLiteral("127.0.0.1"));
        link.setPorts(sensor.requestPort, sensor.streamPort);
        QEventLoop loop;
        Counter counter;
        counter.loop = &loop;
        // Registered before connecting, so that no frame of the burst can arrive without a
        // receiver.
        link.registerDownloadResultImage(&counter, onImage);
        if (!link.initConnections(false) || !link.initConnections1(true)) {
            state.SkipWithError("connection failed");
            return;
        }
        // Watchdog for a stalled stream. The loop is the timer's context object, so a pending
        // timer is dropped with it.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // Tells a complete burst from an exit through the watchdog.
        if (counter.frames != kFrames) {
            state.SkipWithError("frames missing");
            return;
        }
        peakBytes = std::max(peakBytes, peakSince(before));
    }
    state.SetBytesProcessed(state.iterations() * qint64(kFrames) * frameBytes);
    // The rate divides by elapsed time. Headers are included and a megabyte is 1e6 bytes here,
    // unlike peak_MB, which uses 1024 * 1024.
    state.counters["MB_per_s"] = benchmark::Counter(double(state.iterations()) * kFrames * frameBytes / 1e6,
                                                    benchmark::Counter::kIsRate);
    reportMemory(state, peakBytes, frameBytes);
}

void BM_PlainSocketStream(benchmark::State& state)
{
    const int dataBytes = int(state.range(0));
    Sensor& sensor = sensorFor(dataBytes);
    if (sensor.streamPort == 0) {
        state.SkipWithError("emulator did not start");
        return;
    }
    const int frameBytes = dataBytes + CServiceFrame::ReplyHeaderSize;
    const qint64 total = qint64(kFrames) * frameBytes;
    // Allocated before resetPeak, so this buffer is not part of the baseline's growth.
    std::vector<char> buffer(256 * 1024);
    long long peakBytes = 0;
    for (auto _ : state) {
        const long long before = resetPeak();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sensor.streamPort);
        if (!socket.waitForConnected(2000)) {
            state.SkipWithError("connection failed");
            return;
        }
        qint64 received = 0;
        while (received < total) {
            // Buffered bytes are used up first, since waitForReadyRead waits for new data and
            // could time out with the rest already here.
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30000))
                break;
            const qint64 n = socket.read(buffer.data(), qint64(buffer.size()));
            if (n < 0)
                break;
            received += n;
        }
        if (received != total) {
            state.SkipWithError("bytes missing");
            return;
        }
        peakBytes = std::max(peakBytes, peakSince(before));
    }
    state.SetBytesProcessed(state.iterations() * total);
    state.counters["MB_per_s"] = benchmark::Counter(double(state.iterations()) * total / 1e6, benchmark::Counter::kIsRate);
    reportMemory(state, peakBytes, frameBytes);
}

// Wall time is needed because much of a run is spent waiting for another process, which CPU time
// would not show. Both benchmarks need the same arguments for the ratio to pair them.
BENCHMARK(BM_HarlinkStream)->Arg(kGrey)->Arg(kColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSocketStream)->Arg(kGrey)->Arg(kColour)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints, after the table, the client's time per run over the baseline's for each frame size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // the median of repetitions when there are some, otherwise the single run
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Other aggregates, such as mean and deviation, and runs without iterations are left
            // out.
            if (!(median || run.run_type == Run::RT_Iteration) || run.iterations == 0)
                continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            // Takes the part between the first two slashes: "BM_HarlinkStream/1310720/real_time"
            // gives "1310720", the key that both tables share.
            const std::string arg = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            auto& table = name.rfind("BM_HarlinkStream", 0) == 0 ? m_client : m_baseline;
            // The "#median" entry marks a size whose median is stored, so that a later single run
            // cannot replace it. Without a median the last single run stays.
            if (median || !table.count(arg + "#median"))
                table[arg] = run.GetAdjustedRealTime();
            if (median)
                table[arg + "#median"] = 1;
        }
        // The base class still prints the normal table.
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        for (const auto& c : m_client) {
            if (c.first.find('#') != std::string::npos)
                continue;
            // A filter may have run only one of the two benchmarks; such a size gets no ratio. A
            // client time of 30 against a baseline of 20 prints 1.50.
            const auto b = m_baseline.find(c.first);
            if (b != m_baseline.end() && b->second > 0)
                std::printf("time ratio client/baseline, frame data %s bytes: %.2f\n", c.first.c_str(), c.second / b->second);
        }
        ConsoleReporter::Finalize();
    }

private:
    std::map<std::string, double> m_client;
    std::map<std::string, double> m_baseline;
};

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since their event loop, timer and sockets rely on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter replaces the default console one, which is why it derives from
    // ConsoleReporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
