// The exact bytes of every request, as the emulated sensor receives them.
#include "HarlinkFixture.h"

#include <CTarrow.h>

#include <QDateTime>

namespace {

// Calls request methods on link and inspects the frames the emulated sensor recorded. One test
// walks a table of calls with fixed frames; another decodes the clock value in the recorder image
// request, which no fixed hex could match. The rest cover the gate that lets a single acquisition
// be outstanding: what opens it, that it opens before callbacks run, and that calls made before
// connecting leave it open.
struct RequestCase
{
    const char* name;
    std::function<void(CHarlink&)> call;
    // Lowercase without separators, as toHex() gives it, because the comparison is on the hex
    // text.
    QByteArray bytes; // hex
};

} // namespace

class HarlinkRequests : public HarlinkFixture
{
};

TEST_F(HarlinkRequests, EveryRequestSendsItsExactBytes)
{
    connectBoth();
    // nothing answers, so every request stands alone
    for (uchar id = 0; id < 255; ++id)
        sensor->setDefaultReply(id, EmuAction::silent());
    const QByteArray hundred(100, '\x07');
    // A frame is a four-byte big-endian length that counts itself, two header bytes, then the
    // payload: changeJob(5) has one payload byte, so 6 + 1 = 7. The hundred bytes give 106, 0x6a,
    // and the third argument of uploadParamAll lands in the fifth byte.
    const std::vector<RequestCase> cases = {
        {"switchToRun", [](CHarlink& l) { l.switchToRun(); }, "000000060208"},
        {"switchToConfig", [](CHarlink& l) { l.switchToConfig(); }, "000000060209"},
        {"downloadIdentity", [](CHarlink& l) { l.downloadIdentity(); }, "0000000602f1"},
        {"triggerAcquisition", [](CHarlink& l) { l.triggerAcquisition(); }, "00000006020a"},
        {"acquireImage", [](CHarlink& l) { l.acquireImage(); }, "00000006020b"},
        {"uploadParamAll", [&](CHarlink& l) { l.uploadParamAll(hundred, 100, 4); },
         QByteArray("0000006a0410") + hundred.toHex()},
        {"downloadParamAll", [](CHarlink& l) { l.downloadParamAll(); }, "000000060211"},
        {"changeJob", [](CHarlink& l) { l.changeJob(5); }, "00000007031205"},
        {"startArchiving", [](CHarlink& l) { l.startArchiving(0x81); }, "00000007032781"},
        {"stopArchiving", [](CHarlink& l) { l.stopArchiving(); }, "000000060328"},
        {"uploadParamImageAcq", [](CHarlink& l) { l.uploadParamImageAcq(hex("a1a2a3"), 3); }, "00000009020da1a2a3"},
        {"uploadParamIO", [](CHarlink& l) { l.uploadParamIO(hex("b1b2"), 2); }, "000000080219b1b2"},
        {"autoShutter", [](CHarlink& l) { l.autoShutter(); }, "00000006020c"},
        {"resetStatistics", [](CHarlink& l) { l.resetStatistics(); }, "000000060214"},
        {"downloadResult_Numeric_Stats", [](CHarlink& l) { l.downloadResult_Numeric_Stats(9); }, "000000060925"},
        // the announced length and the bytes sent always agree
        {"uploadParamAll shorter length", [](CHarlink& l) { l.uploadParamAll(hex("0102030405"), 2, 2); },
         "0000000802100102"},
        {"uploadParamImageAcq longer length", [](CHarlink& l) { l.uploadParamImageAcq(hex("0102"), 9); },
         "00000008020d0102"},
        {"uploadParamIO negative length", [](CHarlink& l) { l.uploadParamIO(hex("0102"), -1); }, "000000060219"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        sensor->clearRequests();
        c.call(*link);
        ASSERT_TRUE(sensor->waitForRequests(1, 15000));
        // The wait ends at the first frame; this pause gives an unwanted second one time to show
        // up in the count.
        pump(20);
        const QList<EmuRequest> got = sensor->requests();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first().frame.toHex(), c.bytes);
    }
}

TEST_F(HarlinkRequests, RecorderImageRequestCarriesWholeSecondsInMilliseconds)
{
    connectBoth();
    // Cut to whole seconds like the sent value, so a request made within the same second still
    // meets the lower bound.
    const qint64 before = QDateTime::currentSecsSinceEpoch() * 1000;
    link->downloadRecorderImage();
    ASSERT_TRUE(sensor->waitForRequests(1, 15000));
    const QByteArray frame = sensor->requests().first().frame;
    ASSERT_EQ(frame.size(), 14);
    EXPECT_EQ(frame.left(6).toHex(), QByteArray("0000000e0213"));
    // Most significant byte first: a final 01 f4 gives 1 * 256 + 244 = 500. Without the uchar
    // cast, a byte from 0x80 up could be sign-extended over the higher bits.
    qint64 ms = 0;
    for (int i = 6; i < 14; ++i)
        ms = (ms << 8) | uchar(frame.at(i));
    EXPECT_EQ(ms % 1000, 0);
    EXPECT_GE(ms, before);
    EXPECT_LE(ms, before + 5000);
}

TEST_F(HarlinkRequests, AcquireGateSendsOneRequestUntilAnsweredOrReset)
{
    connectBoth();
    sensor->setDefaultReply(SERVICE_ID_ACQ_IMAGE, EmuAction::silent());
    // Counts by service, because the upload further down is recorded as well.
    auto acquisitions = [&] {
        int n = 0;
        for (const EmuRequest& r : sensor->requests())
            n += r.serviceId() == SERVICE_ID_ACQ_IMAGE;
        return n;
    };

    link->acquireImage();
    link->acquireImage();
    ASSERT_TRUE(sensor->waitForRequests(1, 15000));
    pump(100);
    EXPECT_EQ(acquisitions(), 1);

    link->resetAcquireImage();
    link->acquireImage();
    ASSERT_TRUE(waitUntil([&] { return acquisitions() == 2; }));

    // a failed answer keeps the gate shut, a successful one opens it
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(SERVICE_ID_ACQ_IMAGE, 1));
    pump(100);
    link->acquireImage();
    pump(100);
    EXPECT_EQ(acquisitions(), 2);
    sensor->send(EmuAction::StreamPort, CServiceFrame::reply(SERVICE_ID_ACQ_IMAGE, 0));
    pump(100);
    link->acquireImage();
    ASSERT_TRUE(waitUntil([&] { return acquisitions() == 3; }));

    // an input/output upload opens the gate too
    link->uploadParamIO(QByteArray(), 0);
    // The third acquisition has had no answer, so a fourth can go out only because of the upload.
    link->acquireImage();
    ASSERT_TRUE(waitUntil([&] { return acquisitions() == 4; }));
}

TEST_F(HarlinkRequests, AcquireReplyOpensTheGateBeforeItsCallbacksRun)
{
    connectBoth();
    // The queued reply serves the first request and the silent default the second, so the callback
    // runs once.
    sensor->queueReply(SERVICE_ID_ACQ_IMAGE, EmuAction::reply(SERVICE_ID_ACQ_IMAGE));
    sensor->setDefaultReply(SERVICE_ID_ACQ_IMAGE, EmuAction::silent());
    struct Ctx { CHarlink* link; int calls = 0; } ctx{link.get()};
    link->registerAcquireImage(&ctx, [](const void* ud, void*, int) {
        auto* c = static_cast<Ctx*>(const_cast<void*>(ud));
        // Requests again from inside the callback: were the gate opened after the callbacks, this
        // call would be dropped and the wait for two requests would fail.
        if (++c->calls == 1)
            c->link->acquireImage();
    });
    link->acquireImage();
    ASSERT_TRUE(sensor->waitForRequests(2, 15000));
    EXPECT_EQ(ctx.calls, 1);
}

TEST_F(HarlinkRequests, RequestsBeforeConnectingSendNothingAndKeepTheGateOpen)
{
    link->switchToRun();
    link->acquireImage();
    EXPECT_TRUE(link->getAuthentication("x").isEmpty());
    EXPECT_TRUE(link->getFlexibleConfigFile(2).isEmpty());
    connectBoth();
    // Goes out only if the unconnected acquireImage() left the gate open.
    link->acquireImage();
    ASSERT_TRUE(sensor->waitForRequests(1, 15000));
    pump(50);
    // One request in total: the four earlier calls were not held back and sent on connecting.
    ASSERT_EQ(sensor->requestCount(), 1);
    EXPECT_EQ(sensor->requests().first().serviceId(), SERVICE_ID_ACQ_IMAGE);
}
