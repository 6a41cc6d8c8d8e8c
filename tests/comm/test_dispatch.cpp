// Frames from the sensor reaching the registered callbacks and failure signals.
#include "HarlinkFixture.h"

#include <map>
#include <string>

namespace {

using Register = std::function<void(CHarlink&, Received*)>;

// One row of the request-port table. reg hides which register call a service uses, so a single
// loop can drive lists that differ in name and in what they pass to their callback.
struct DispatchCase
{
    uchar serviceId;
    Register reg;
    const char* failSignal; // emitted on a non-zero status, or nullptr
};

// Counts the failure signals by name.
struct SignalCounter
{
    // An entry appears only once its signal has fired or a test looks it up, and a lookup adds a
    // zero, so neither case disturbs total().
    std::map<std::string, int> counts;
    int lastErrorId = 0;
    QList<QPair<QString, int>> connectFailures;

    // The lambdas capture this, so the counter must stay at the same address for as long as the
    // link can emit. Watching every failure signal, not just the expected one, lets a test notice
    // a signal raised for the wrong service.
    void watch(CHarlink* link)
    {
        QObject::connect(link, &CHarlink::switchToConfigFailed, [this] { ++counts["switchToConfigFailed"]; });
        QObject::connect(link, &CHarlink::uploadParamAllFailed, [this] { ++counts["uploadParamAllFailed"]; });
        QObject::connect(link, &CHarlink::changeJobFailed, [this] { ++counts["changeJobFailed"]; });
        QObject::connect(link, &CHarlink::harlinkError, [this](int id) {
            ++counts["harlinkError"];
            lastErrorId = id;
        });
        // Connection failures are kept out of counts, so they never change total(). The test
        // checks them separately at its end.
        QObject::connect(link, &CHarlink::connectFalied,
                         [this](const QString& text, int port) { connectFailures.append({text, port}); });
    }
    int total() const
    {
        int n = 0;
        for (const auto& c : counts)
            n += c.second;
        return n;
    }
};

// The values 0 to 31 all differ and include a zero byte, so a payload that is shifted, reordered
// or cut at a null does not compare equal.
QByteArray data32()
{
    QByteArray d;
    for (int i = 0; i < 32; ++i)
        d.append(char(i));
    return d;
}

} // namespace

class HarlinkDispatch : public HarlinkFixture
{
};

// Each service gets three frames: a good one, one with status 3 and another good one. The callback
// must see just the two good ones, and the failed one must raise the signal named in the table, or
// none.
TEST_F(HarlinkDispatch, RequestPortRepliesReachTheirCallbacksOrFailureSignals)
{
    connectBoth();
    // bytes: the list gets the frame's bytes; the acquire and change-job lists get the QByteArray
    const std::vector<DispatchCase> cases = {
        {8, [](CHarlink& l, Received* r) { l.registerSwitchToRun(r, recordBytes); }, nullptr},
        {9, [](CHarlink& l, Received* r) { l.registerSwitchToConfig(r, recordBytes); }, "switchToConfigFailed"},
        {11, [](CHarlink& l, Received* r) { l.registerAcquireImage(r, recordArray); }, nullptr},
        {12, [](CHarlink& l, Received* r) { l.registerAutoShutter(r, recordBytes); }, nullptr},
        {13, [](CHarlink& l, Received* r) { l.registerUploadParamImageAcq(r, recordBytes); }, nullptr},
        {16, [](CHarlink& l, Received* r) { l.registerUploadParamAll(r, recordBytes); }, "uploadParamAllFailed"},
        {17, [](CHarlink& l, Received* r) { l.registerDownloadParamAll(r, recordBytes); }, nullptr},
        {18, [](CHarlink& l, Received* r) { l.registerChangeJob(r, recordArray); }, "changeJobFailed"},
        {25, [](CHarlink& l, Received* r) { l.registerUploadParamIO(r, recordBytes); }, nullptr},
        {241, [](CHarlink& l, Received* r) { l.registerDownloadIdentity(r, recordBytes); }, "harlinkError"},
    };
    SignalCounter signalCounter;
    signalCounter.watch(link.get());
    // Sized once before the loop below, because the link is given pointers to the elements.
    // Growing the vector after registration would leave those pointers dangling.
    std::vector<Received> received(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].reg(*link, &received[i]);

    for (size_t i = 0; i < cases.size(); ++i) {
        const DispatchCase& c = cases[i];
        SCOPED_TRACE(int(c.serviceId));
        const QByteArray ok = CServiceFrame::reply(c.serviceId, 0, data32());
        sensor->send(EmuAction::RequestPort, ok);
        ASSERT_TRUE(waitUntil([&] { return received[i].frames.size() == 1; }));
        EXPECT_EQ(received[i].frames.first(), ok);
        // 32 data bytes behind the 8-byte header make 40, so the size handed to the callback
        // covers the whole frame and not only its payload.
        EXPECT_EQ(received[i].sizes.first(), 40);

        // The total runs on across the services, so each round compares with its own starting
        // value. That way an additional signal of any name shows up.
        const int signalsBefore = signalCounter.total();
        sensor->send(EmuAction::RequestPort, CServiceFrame::reply(c.serviceId, 3, data32()));
        // a frame behind it shows that the failed one was read
        sensor->send(EmuAction::RequestPort, ok);
        ASSERT_TRUE(waitUntil([&] { return received[i].frames.size() == 2; }));
        if (c.failSignal) {
            // An absolute 1 works because no two rows name the same signal. A second row with the
            // same failSignal would need a count relative to the round.
            EXPECT_EQ(signalCounter.counts[c.failSignal], 1);
            EXPECT_EQ(signalCounter.total(), signalsBefore + 1);
        } else {
            EXPECT_EQ(signalCounter.total(), signalsBefore);
        }
    }
    // The identity row is the one expecting harlinkError. The id it carries is 1 although the
    // frame's status was 3, so the signal does not pass the status on.
    EXPECT_EQ(signalCounter.lastErrorId, 1);
    // only the own service's list was called
    for (const Received& r : received)
        EXPECT_EQ(r.frames.size(), 2);
    // ids outside the request port's table are dropped
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(SERVICE_ID_DOWNLOAD_RESULT_IMAGE, 0, data32())
                                             + CServiceFrame::reply(8, 0));
    // received[0] belongs to service 8, whose frame follows the image frame in the same write. Its
    // third entry shows that the reader got past the dropped frame and stayed in step.
    ASSERT_TRUE(waitUntil([&] { return received[0].frames.size() == 3; }));
    EXPECT_TRUE(signalCounter.connectFailures.isEmpty());
}

// On the stream port a failed frame goes out ahead of the good one for each service. Since the
// first recorded frame must equal the good one, a failed frame that got through would be caught.
TEST_F(HarlinkDispatch, StreamFramesReachTheirCallbacks)
{
    connectBoth();
    struct StreamCase
    {
        uchar serviceId;
        Register reg;
        // The status that counts as a failure depends on the service: 37 fails on 0x25, while the
        // other rows use 1 or 2.
        quint16 failStatus;
    };
    const std::vector<StreamCase> cases = {
        {11, [](CHarlink& l, Received* r) { l.registerAcquireImage(r, recordArray); }, 1},
        {19, [](CHarlink& l, Received* r) { l.registerDownloadRecorderImage(r, recordArray); }, 1},
        {21, [](CHarlink& l, Received* r) { l.registerDownloadResultNumeric(r, recordArray); }, 1},
        {22, [](CHarlink& l, Received* r) { l.registerDownloadResultImage(r, recordArray); }, 1},
        {24, [](CHarlink& l, Received* r) { l.registerDownloadResultStatistics(r, recordArray); }, 1},
        {37, [](CHarlink& l, Received* r) { l.registerDownloadResult_Numeric_Stats(r, recordArray); }, 0x25},
        {41, [](CHarlink& l, Received* r) { l.registerStartArchive(r, recordArray); }, 2},
    };
    std::vector<Received> received(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].reg(*link, &received[i]);
    for (size_t i = 0; i < cases.size(); ++i) {
        const StreamCase& c = cases[i];
        SCOPED_TRACE(int(c.serviceId));
        const QByteArray ok = CServiceFrame::reply(c.serviceId, 0, data32());
        sensor->pushStream(c.serviceId, c.failStatus, data32());
        sensor->send(EmuAction::StreamPort, ok);
        ASSERT_TRUE(waitUntil([&] { return received[i].frames.size() == 1; }));
        EXPECT_EQ(received[i].frames.first(), ok);
        EXPECT_EQ(received[i].sizes.first(), 40);
    }
    // the second numeric form feeds the numeric list; any status but 0x25 reaches the statistics list
    const QByteArray numeric2 = CServiceFrame::reply(SERVICE_ID_DOWNLOAD_RESULT_NUMERIC2, 0, data32());
    // Status 7 is non-zero, yet this frame has to be delivered, unlike the 0x25 frame sent for the
    // same service in the loop.
    const QByteArray stats7 = CServiceFrame::reply(SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS, 7);
    sensor->send(EmuAction::StreamPort, numeric2 + stats7 + CServiceFrame::reply(SERVICE_ID_SWITCH_TO_RUN, 0));
    // Indexes 2 and 5 are the rows for services 21 and 37 in cases. Inserting or reordering rows
    // means changing these numbers here and in the checks below.
    ASSERT_TRUE(waitUntil([&] { return received[2].frames.size() == 2 && received[5].frames.size() == 2; }));
    EXPECT_EQ(received[2].frames.last(), numeric2);
    EXPECT_EQ(received[5].frames.last(), stats7);
    // Expected counts are 1, 1, 2, 1, 1, 2, 1: the three extra frames, including the run reply
    // sent on the stream port, must not reach another list.
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i].frames.size(), (i == 2 || i == 5) ? 2 : 1);
}

// TCP keeps no message boundaries, so one read may bring several frames or a fragment of one. Both
// ports are tested, each through its own callback list.
TEST_F(HarlinkDispatch, FramesAreAssembledWhateverTheWrites)
{
    connectBoth();
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);
    Received config;
    link->registerSwitchToConfig(&config, recordBytes);

    // two complete frames in one write: both, in order
    const QByteArray first = CServiceFrame::reply(21, 0, "first");
    // Service 26 is the second numeric form and lands in the same list as 21, so one recorder can
    // show the order of both.
    const QByteArray second = CServiceFrame::reply(26, 0, "second");
    sensor->send(EmuAction::StreamPort, first + second);
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 2; }));
    EXPECT_EQ(results.frames, (QList<QByteArray>{first, second}));

    // one frame in three pieces with pauses: one call with the whole frame
    const QByteArray big = CServiceFrame::reply(21, 0, QByteArray(3000, 'x'));
    sensor->send(EmuAction::StreamPort, big, EmuFault::split(3, 60));
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 3; }));
    EXPECT_EQ(results.frames.last(), big);
    const QByteArray reply = CServiceFrame::reply(9, 0, "abc");
    sensor->send(EmuAction::RequestPort, reply, EmuFault::split(3, 60));
    ASSERT_TRUE(waitUntil([&] { return config.frames.size() == 1; }));
    EXPECT_EQ(config.frames.first(), reply);

    // pieces cut inside the length field, and a frame ending with the next one's start
    const QByteArray a = CServiceFrame::reply(21, 0, "a");
    const QByteArray b = CServiceFrame::reply(21, 0, "bb");
    // The frames are 9 and 10 bytes long. Nineteen bytes over seven pieces average under three,
    // less than the four-byte length field, so the reader has to keep a partly received length
    // between reads.
    sensor->send(EmuAction::StreamPort, a + b, EmuFault::split(7, 20));
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 5; }));
    EXPECT_EQ(results.frames.mid(3), (QList<QByteArray>{a, b}));
    // The wait above ends as soon as five frames are there. Waiting a little longer exposes a
    // sixth one delivered late.
    pump(50);
    EXPECT_EQ(results.frames.size(), 5);
}

// Frames that arrive while the link is stopped are discarded, not held back: after resuming, the
// first frame recorded must be "kept".
TEST_F(HarlinkDispatch, StopDropsStreamFramesUntilResumed)
{
    connectBoth();
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);
    Received run;
    link->registerSwitchToRun(&run, recordBytes);

    link->stop(true);
    sensor->pushStream(21, 0, "dropped");
    // the request port is never silenced
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(8, 0));
    ASSERT_TRUE(waitUntil([&] { return run.frames.size() == 1; }));
    // The run reply came over the other connection, so it says nothing about whether the stream
    // frame has been read. This pause gives that frame time to arrive before its absence is
    // checked.
    pump(100);
    EXPECT_TRUE(results.frames.isEmpty());

    link->stop(false);
    const QByteArray kept = CServiceFrame::reply(21, 0, "kept");
    sensor->send(EmuAction::StreamPort, kept);
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 1; }));
    EXPECT_EQ(results.frames.first(), kept);
}

namespace {

// Shared by all callbacks of a test, so calls holds one common order across them. link is there
// for callbacks that change the registrations while they run.
struct CallLog
{
    QStringList calls;
    CHarlink* link = nullptr;
};

// The user data handed to a registration. The link keeps only its address, so it has to outlive
// every frame that can reach the callback. The callbacks get it as const but can still write to
// the log, because only the pointer is const.
struct Tagged
{
    CallLog* log;
    QString tag;
};

void tagA(const void* ud, void*, int)
{
    auto* t = static_cast<const Tagged*>(ud);
    t->log->calls.append(QStringLiteral("A:") + t->tag);
}

void tagB(const void* ud, void*, int)
{
    auto* t = static_cast<const Tagged*>(ud);
    t->log->calls.append(QStringLiteral("B:") + t->tag);
}

// Throws an int, which a handler for std::exception would not catch. The call is logged before the
// throw, so the test can tell that the callback ran.
void throwing(const void* ud, void*, int)
{
    static_cast<const Tagged*>(ud)->log->calls.append(QStringLiteral("throw"));
    throw 42;
}

// Unregisters another callback while the link is still working through the same list, so the list
// changes under the running dispatch.
void removeB(const void* ud, void*, int)
{
    auto* t = static_cast<const Tagged*>(ud);
    t->log->calls.append(QStringLiteral("removeB"));
    t->log->link->unregisterDownloadResultNumeric(tagB);
}

} // namespace

// A registration is a pair of callback and user data, and the same pair may be entered twice.
// Unregistering looks at the callback alone and therefore takes out every pair that has it.
TEST_F(HarlinkDispatch, CallbacksRunInRegistrationOrderAndUnregisterRemovesEveryEntry)
{
    connectBoth();
    CallLog log;
    log.link = link.get();
    Tagged one{&log, "1"}, two{&log, "2"}, three{&log, "3"};
    link->registerDownloadResultNumeric(&one, tagA);
    link->registerDownloadResultNumeric(&two, tagB);
    link->registerDownloadResultNumeric(&three, tagA);
    link->registerDownloadResultNumeric(&one, throwing);
    link->registerDownloadResultNumeric(&two, tagB, 1); // to the front

    // Waits for at least the expected number of calls, so surplus calls do not hide: the exact
    // comparison after it fails on them. calls only grows, so it must be cleared between the
    // steps.
    auto frameAndWait = [&](int expected) {
        sensor->pushStream(21, 0, "r");
        return waitUntil([&] { return log.calls.size() >= expected; });
    };
    ASSERT_TRUE(frameAndWait(5));
    // Four registrations appended in order give A:1, B:2, A:3, throw, and the last one goes in
    // front of them. B:2 appears twice since the second entry does not replace the first.
    EXPECT_EQ(log.calls, QStringList({"B:2", "A:1", "B:2", "A:3", "throw"}));

    // one unregister removes the callback with every user data
    log.calls.clear();
    link->unregisterDownloadResultNumeric(tagA);
    link->unregisterDownloadResultNumeric(throwing);
    link->unregisterDownloadResultNumeric(tagA); // no longer there: nothing changes
    ASSERT_TRUE(frameAndWait(2));
    EXPECT_EQ(log.calls, QStringList({"B:2", "B:2"}));

    // an unregistration inside a callback holds for the rest of that frame
    log.calls.clear();
    // Both tagB entries go first, so that removeB is registered ahead of the only tagB left. In
    // the other order tagB would already have run.
    link->unregisterDownloadResultNumeric(tagB);
    link->registerDownloadResultNumeric(&one, removeB);
    link->registerDownloadResultNumeric(&two, tagB);
    ASSERT_TRUE(frameAndWait(1));
    pump(50);
    EXPECT_EQ(log.calls, QStringList({"removeB"}));

    // the other lists keep their own entries
    log.calls.clear();
    link->registerDownloadResultStatistics(&three, tagA);
    // Calls the dispatch directly, without the sensor, so the result is there on return. The null
    // data pointer is fine for tagA, which does not look at it.
    link->onDownloadResultStatistics(nullptr, 0);
    link->unregisterDownloadResultStatistics(tagA);
    link->onDownloadResultStatistics(nullptr, 0);
    // One entry for two dispatches: the first ran tagA, and the second found it unregistered.
    EXPECT_EQ(log.calls, QStringList({"A:3"}));
}
