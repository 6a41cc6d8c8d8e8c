// The library's log lines: request entry and exit, write failures, failed
// replies, throwing callbacks; and what never reaches the log.
#include "HarlinkFixture.h"

namespace {

// One request and the texts it logs. Both texts are compared letter by letter, so their odd
// spellings have to match the library's.
struct RequestLogCase
{
    const char* text;
    const char* writeFailure;
    std::function<void(CHarlink&)> call;
};

const std::vector<RequestLogCase>& requestLogCases()
{
    // Built on the first call and then shared, so the connected and the disconnected pass run the
    // same requests.
    static const std::vector<RequestLogCase> cases = {
        {"switchToRun", "SOCKET write failed for swithc to run", [](CHarlink& l) { l.switchToRun(); }},
        {"switchToConfig", "SOCKET write failed for switch to config param all", [](CHarlink& l) { l.switchToConfig(); }},
        {"downloadIdentity", "SOCKET write failed for download identity all", [](CHarlink& l) { l.downloadIdentity(); }},
        {"triggerAcquisition", "SOCKET write failed for trigger ackuisition all",
         [](CHarlink& l) { l.triggerAcquisition(); }},
        {"acquireImage", "SOCKET write failed for acquireImage", [](CHarlink& l) { l.acquireImage(); }},
        {"uploadParamAll", "SOCKET write failed for upload param all",
         [](CHarlink& l) { l.uploadParamAll("ab", 2, 2); }},
        {"downloadParamAll", "SOCKET write failed for download param all", [](CHarlink& l) { l.downloadParamAll(); }},
        {"changeJob", "SOCKET write failed changeJob", [](CHarlink& l) { l.changeJob(1); }},
        {"StartArchive", "SOCKET write failed startArchive", [](CHarlink& l) { l.startArchiving(1); }},
        {"StopArchive", "SOCKET write failed for StopArchive", [](CHarlink& l) { l.stopArchiving(); }},
        {"uploadParamImageAcq", "SOCKET write failed for uploadParamImageAcq",
         [](CHarlink& l) { l.uploadParamImageAcq("ab", 2); }},
        {"uploadParamIO", "SOCKET write failed for uploadParamIO", [](CHarlink& l) { l.uploadParamIO("ab", 2); }},
        {"autoShutter", "SOCKET write failed for autoShutter", [](CHarlink& l) { l.autoShutter(); }},
        {"resetStatistics", "SOCKET write failed for resetStatistics", [](CHarlink& l) { l.resetStatistics(); }},
        {"downloadRecorderImage", "SOCKET write failed for downloadRecorderImage",
         [](CHarlink& l) { l.downloadRecorderImage(); }},
        {"downloadResult_Numeric_Stats", "SOCKET write failed for downloadResult_Numeric_Stats",
         [](CHarlink& l) { l.downloadResult_Numeric_Stats(2); }},
    };
    return cases;
}

// Unlike the int thrown in the dispatch tests, this is a std::exception type. It ignores its
// arguments, so it can be registered with null user data.
void throwingCallback(const void*, void*, int)
{
    throw std::runtime_error("client failure");
}

} // namespace

class HarlinkLogging : public HarlinkFixture
{
};

// Runs every request twice, first over live connections and then after the sensor has closed them.
// In the second pass a failure line must stand between entry and exit, so a failed write does not
// skip the exit line.
TEST_F(HarlinkLogging, RequestsLogEntryExitAndWriteFailures)
{
    LogCapture log;
    connectBoth();
    for (const RequestLogCase& c : requestLogCases()) {
        SCOPED_TRACE(c.text);
        log.clear();
        link->resetAcquireImage();
        c.call(*link);
        // The whole list is compared, so any additional line fails the check. Nothing is awaited
        // after the call: the lines have to be written before the request returns.
        EXPECT_EQ(log.lines(), QStringList({QString::fromLatin1(c.text) + " LOG_ENTER",
                                            QString::fromLatin1(c.text) + " LOG_EXIT"}));
    }
    // the sensor goes away: every write now fails, is logged, and the request returns
    sensor->closeConnections();
    ASSERT_TRUE(waitUntil([&] { return sensor->connectionCount(EmuAction::RequestPort) == 0; }));
    // The count above is the sensor's view. The pause lets the link notice the closed connections
    // too, as a write made before that could still succeed.
    pump(100);
    for (const RequestLogCase& c : requestLogCases()) {
        SCOPED_TRACE(c.text);
        log.clear();
        link->resetAcquireImage();
        c.call(*link);
        EXPECT_EQ(log.lines(), QStringList({QString::fromLatin1(c.text) + " LOG_ENTER",
                                            QString::fromLatin1(c.writeFailure) + " LOG_EXCEPTION",
                                            QString::fromLatin1(c.text) + " LOG_EXIT"}));
    }
}

// Whether a failed reply is logged depends on the service, the port and the status together.
// Service 8 logs on the request port but not on the stream port, and service 37 logs for 0x25 but
// not for 1.
TEST_F(HarlinkLogging, FailedRepliesLogTheirServiceAndSilentOnesNothing)
{
    struct FailureCase
    {
        EmuAction::Port port;
        uchar serviceId;
        quint16 status;
        // The complete expected line, including the level at its end. Double spaces and missing
        // words count, as the comparison is exact.
        const char* line; // nullptr: no line
    };
    const FailureCase cases[] = {
        {EmuAction::RequestPort, 8, 1, "SWITCH_TO_RUN  FAILED LOG_INFO"},
        {EmuAction::RequestPort, 9, 1, "SWITCH_TO_CONFIG  FAILED LOG_INFO"},
        {EmuAction::RequestPort, 11, 1, "SERVICE_ID_ACQ_IMAGE  FAILED LOG_INFO"},
        {EmuAction::RequestPort, 12, 1, nullptr},
        {EmuAction::RequestPort, 13, 1, nullptr},
        {EmuAction::RequestPort, 16, 1, nullptr},
        {EmuAction::RequestPort, 17, 1, "DOWNLOAD_PARAM all failed LOG_INFO"},
        {EmuAction::RequestPort, 18, 3, "SERVICE_ID_CHANGE_JOB LOG_INFO"},
        {EmuAction::RequestPort, 25, 1, nullptr},
        {EmuAction::RequestPort, 241, 1, "DOWNLOAD_IDENTITY  FAILED LOG_INFO"},
        {EmuAction::RequestPort, 99, 1, nullptr},
        {EmuAction::StreamPort, 11, 1, "SERVICE_ID_ACQ_IMAGE  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 19, 1, "SERVICE_ID_DOWNLOAD_RECORDER_IMAGE LOG_INFO"},
        {EmuAction::StreamPort, 21, 1, "SERVICE_ID_DOWNLOAD_RESULT_NUMERIC  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 22, 1, "SERVICE_ID_DOWNLOAD_RESULT_IMAGE  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 24, 1, "SERVICE_ID_DOWNLOAD_STATISTICS  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 26, 1, "SERVICE_ID_DOWNLOAD_RESULT_NUMERIC  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 37, 0x25, "SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS  FAILED LOG_INFO"},
        {EmuAction::StreamPort, 37, 1, nullptr},
        {EmuAction::StreamPort, 41, 1, nullptr},
        {EmuAction::StreamPort, 8, 1, nullptr},
    };
    LogCapture log;
    connectBoth();
    Received marker;
    // Service 8 with status 0 serves as the marker because it reaches a callback and adds no line
    // of its own.
    link->registerSwitchToRun(&marker, recordBytes);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(int(c.serviceId));
        log.clear();
        // The marker collects one frame per case, so each round waits for its own increase. The
        // failed service 8 frame in the first case is not delivered and does not upset the count.
        const int before = marker.frames.size();
        // a successful reply behind the failed frame shows that it was read
        sensor->send(c.port, CServiceFrame::reply(c.serviceId, c.status, "data"));
        sensor->send(EmuAction::RequestPort, CServiceFrame::reply(8, 0));
        ASSERT_TRUE(waitUntil([&] { return marker.frames.size() == before + 1; }));
        // For stream cases the marker travels over the other connection and may overtake the
        // failed frame, so the link gets some more time before the log is read.
        pump(20);
        // For a null line the expected list is empty, so a silent service must log nothing at all.
        // The full log is printed when the check fails.
        EXPECT_EQ(log.lines(), c.line ? QStringList({QString::fromLatin1(c.line)}) : QStringList()) << qPrintable(log.all());
    }
    // while stopped, failed stream frames leave no line either
    link->stop(true);
    log.clear();
    const int before = marker.frames.size();
    // The same service and status produced a FAILED line in the table above, so an empty log here
    // is due to the stop alone.
    sensor->pushStream(21, 1, "data");
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(8, 0));
    ASSERT_TRUE(waitUntil([&] { return marker.frames.size() == before + 1; }));
    pump(50);
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.all());
}

// For each list a throwing callback is registered ahead of a recording one. The recorder gets its
// frame only if the exception is caught around the single callback and not around the whole list.
TEST_F(HarlinkLogging, ThrowingCallbacksAreLoggedAndTheOthersStillRun)
{
    struct ThrowCase
    {
        EmuAction::Port port;
        uchar serviceId;
        // Takes the callback as a parameter, unlike the table in the dispatch tests, because each
        // list is given two different ones.
        std::function<void(CHarlink&, HarlinkCallback, Received*)> reg;
        const char* text;
    };
    using P = EmuAction::Port;
    // Each service id may appear only once. The recorder of a round is gone when the round ends
    // but stays registered, so a second frame for the same service would write through a dangling
    // pointer.
    const std::vector<ThrowCase> cases = {
        {P::RequestPort, 8, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerSwitchToRun(r, f); },
         "Exception at on swtich to run call back........"},
        {P::RequestPort, 9, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerSwitchToConfig(r, f); },
         "Exception at onSwitchToConfigResponse call back........"},
        {P::RequestPort, 241, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadIdentity(r, f); },
         "Exception at onDownloadIdentityResponse call back........"},
        {P::StreamPort, 41, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerStartArchive(r, f); },
         "Exception at onStartArchiveResponse call back......"},
        {P::RequestPort, 16, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerUploadParamAll(r, f); },
         "Exception at onUploadParamResponse call back........"},
        {P::RequestPort, 17, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadParamAll(r, f); },
         "Exception at onDownloadResponse call back........"},
        {P::StreamPort, 11, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerAcquireImage(r, f); },
         "Exception at onImageAcquisitionResponse call back........"},
        {P::StreamPort, 21, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadResultNumeric(r, f); },
         "Exception at DownloadResultNumericEventHandlerList call back........"},
        {P::StreamPort, 24,
         [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadResultStatistics(r, f); },
         "Exception at DownloadResultStatisticsEventHandlerList call back........"},
        {P::StreamPort, 22, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadResultImage(r, f); },
         "Exception at DownloadResultImageEventHandlerList call back........"},
        {P::RequestPort, 18, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerChangeJob(r, f); },
         "Exception at change job event  call back........"},
        {P::RequestPort, 13, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerUploadParamImageAcq(r, f); },
         "Exception at upload param image acq event  call back........"},
        {P::RequestPort, 25, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerUploadParamIO(r, f); },
         "Exception at upload param IO event  call back........"},
        {P::RequestPort, 12, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerAutoShutter(r, f); },
         "Exception at auto shutter event  call back........"},
        {P::StreamPort, 19, [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadRecorderImage(r, f); },
         "Exception at download recorder image  call back........"},
        {P::StreamPort, 37,
         [](CHarlink& l, HarlinkCallback f, Received* r) { l.registerDownloadResult_Numeric_Stats(r, f); },
         "Exception at download results, stats........"},
    };
    LogCapture log;
    connectBoth();
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.text);
        Received after;
        c.reg(*link, throwingCallback, nullptr);
        // The recorder must match what the list passes. Services 11 and 18 and the stream lists
        // hand over a QByteArray, the remaining request-port lists the frame's raw bytes; the
        // wrong choice would misread the pointer.
        c.reg(*link, (c.serviceId == 11 || c.serviceId == 18 || c.port == P::StreamPort) ? recordArray : recordBytes,
              &after);
        log.clear();
        sensor->send(c.port, CServiceFrame::reply(c.serviceId, 0, "x"));
        ASSERT_TRUE(waitUntil([&] { return after.frames.size() == 1; }));
        // Exactly one line, naming the list that was running. The exception's own text, "client
        // failure", is not part of it.
        EXPECT_EQ(log.lines(), QStringList({QString::fromLatin1(c.text) + " LOG_EXCEPTION"}));
    }
}

// None of these callbacks was registered and no connection is open, so unregistering must cope
// with a callback it cannot find. The two lines expected use the texts of the matching requests
// but have no LOG_EXIT partner.
TEST_F(HarlinkLogging, UnregisteringLogsOnlyForArchiveAndRun)
{
    LogCapture log;
    link->unregisterStartArchive(throwingCallback);
    link->unregisterSwitchToRun(throwingCallback);
    link->unregisterSwitchToConfig(throwingCallback);
    link->unregisterDownloadResultNumeric(throwingCallback);
    link->unregisterDownloadResult_Numeric_Stats(throwingCallback);
    EXPECT_EQ(log.lines(), QStringList({"StartArchive LOG_ENTER", "switchToRun LOG_ENTER"}));
}

// Takes authentication through success, refusal, no answer, an oversized credential and a closed
// connection, then searches everything logged on the way.
TEST_F(HarlinkLogging, TheCredentialNeverReachesTheLog)
{
    // Capturing starts before the connections are made, so lines from connecting are searched as
    // well.
    LogCapture log;
    // Limits how long the silent case below can hold up the test.
    link->setSyncTimeouts(300, 300);
    connectBoth();
    const QByteArray credential = "Tr0ub4dor&3-secret";
    // The payload is a length byte of 1 followed by the single byte 0x59, the letter Y, which is
    // what the next line expects back without its length.
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("0159")));
    EXPECT_EQ(link->getAuthentication(credential), QByteArray("Y"));
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 1));
    EXPECT_TRUE(link->getAuthentication(credential).isEmpty());
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::silent());
    EXPECT_TRUE(link->getAuthentication(credential).isEmpty());
    // One length byte can state at most 255, so 300 characters cannot be sent. The call returns
    // empty, as it does for the other failures.
    EXPECT_TRUE(link->getAuthentication(QByteArray(300, 's')).isEmpty()); // too long for its length byte
    sensor->closeConnections();
    ASSERT_TRUE(waitUntil([&] { return sensor->connectionCount(EmuAction::RequestPort) == 0; }));
    pump(50);
    EXPECT_TRUE(link->getAuthentication(credential).isEmpty());
    // Looks for the credential's last word and not the whole, so a line that holds only its end is
    // found too.
    EXPECT_FALSE(log.all().contains(QLatin1String("secret"))) << qPrintable(log.all());
    // Three letters are enough to find any longer piece of the 300-character credential.
    EXPECT_FALSE(log.all().contains(QLatin1String("sss")));
    // Shows that the capture did record the refused attempt. With an empty log the two checks
    // above would pass without proving anything.
    EXPECT_TRUE(log.contains(QStringLiteral("SERVICE_ID_AUTHENTICATION  FAILED LOG_INFO")));
}
