// Login and flexible configuration file: the two requests that wait for their answer.
#include "HarlinkFixture.h"

#include <QElapsedTimer>
#include <QTimer>

class HarlinkSync : public HarlinkFixture
{
protected:
    void SetUp() override
    {
        HarlinkFixture::SetUp();
        link->setSyncTimeouts(1600, 1200); // wide margins for a loaded machine
    }
};

TEST_F(HarlinkSync, LoginSendsTheCredentialAndReturnsTheCountedAnswer)
{
    connectBoth();
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("03414243ffff")));
    EXPECT_EQ(link->getAuthentication("secret"), QByteArray("ABC"));
    ASSERT_EQ(sensor->requestCount(), 1);
    EXPECT_EQ(sensor->requests().first().frame.toHex(), QByteArray("0000000d022406") + QByteArray("secret").toHex());

    // a zero count gives an empty answer; a count beyond the frame gives what is there
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("00")));
    EXPECT_TRUE(link->getAuthentication("x").isEmpty());
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("054142")));
    EXPECT_EQ(link->getAuthentication("x"), QByteArray("AB"));
    // the default answer of the emulator
    EXPECT_EQ(link->getAuthentication(""), QByteArray("OK"));
    EXPECT_EQ(sensor->requests().last().frame.toHex(), QByteArray("00000007022400"));
}

TEST_F(HarlinkSync, RefusedOrMissingLoginIsEmptyAndTheReaderGoesOn)
{
    connectBoth();
    Received run;
    link->registerSwitchToRun(&run, recordBytes);
    int failures = 0;
    QObject::connect(link.get(), &CHarlink::connectFalied, [&](const QString&, int) { ++failures; });

    // a refused login is a failure, not an answer
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 1, hex("024e4f")));
    EXPECT_TRUE(link->getAuthentication("wrong").isEmpty());

    // no answer at all: empty after the (shortened) wait
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::silent());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(link->getAuthentication("secret").isEmpty());
    EXPECT_GE(clock.elapsed(), 1200);
    EXPECT_LT(clock.elapsed(), 6000);

    // afterwards replies are dispatched as usual
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(SERVICE_ID_SWITCH_TO_RUN, 0));
    ASSERT_TRUE(waitUntil([&] { return run.frames.size() == 1; }));
}

TEST_F(HarlinkSync, RepliesOfOtherServicesAreDispatchedWhileTheLoginWaits)
{
    connectBoth();
    Received config;
    link->registerSwitchToConfig(&config, recordBytes);
    // an earlier reply in the same write as the login's answer
    const QByteArray earlier = CServiceFrame::reply(SERVICE_ID_SWITCH_TO_CONFIG, 0, hex("0909"));
    sensor->queueReply(SERVICE_ID_AUTHENTICATION,
                       EmuAction::frames(earlier).then(CServiceFrame::reply(SERVICE_ID_AUTHENTICATION, 0, hex("0158"))));
    EXPECT_EQ(link->getAuthentication("pw"), QByteArray("X"));
    ASSERT_EQ(config.frames.size(), 1);
    EXPECT_EQ(config.frames.first(), earlier);

    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                       EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, QByteArray(4, '\0') + "file")
                           .withFault(EmuFault::split(3, 50)));
    EXPECT_EQ(link->getFlexibleConfigFile(2), QByteArray("file"));
}

TEST_F(HarlinkSync, ConfigurationFileDropsTheFirstTwelveBytes)
{
    connectBoth();
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(char(i));
    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                       EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, hex("01020304") + hundred));
    EXPECT_EQ(link->getFlexibleConfigFile(7), hundred);
    EXPECT_EQ(sensor->requests().first().frame.toHex(), QByteArray("0000000607fe"));

    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                       EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, hex("01020304")));
    EXPECT_TRUE(link->getFlexibleConfigFile(2).isEmpty());
    // a failed answer is no file
    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                       EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 4, hex("01020304") + "bad"));
    EXPECT_TRUE(link->getFlexibleConfigFile(2).isEmpty());
    // no answer within the first wait
    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, EmuAction::silent());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(link->getFlexibleConfigFile(2).isEmpty());
    EXPECT_GE(clock.elapsed(), 1600);
    EXPECT_LT(clock.elapsed(), 6000);
    // an answer stalled half-way: empty after the further wait
    sensor->queueReply(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                       EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, QByteArray(40, 'z'))
                           .withFault(EmuFault::stall(20)));
    EXPECT_TRUE(link->getFlexibleConfigFile(2).isEmpty());
}

TEST_F(HarlinkSync, SecondSynchronousRequestIsRefusedWhileOneIsPending)
{
    connectBoth();
    sensor->queueReply(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("0131")));
    link->setLoginEventTime(150);
    QByteArray nested = "unset";
    // fires inside the login's event processing
    QTimer::singleShot(20, [&] { nested = link->getFlexibleConfigFile(2); });
    EXPECT_EQ(link->getAuthentication("pw"), QByteArray("1"));
    EXPECT_NE(nested, QByteArray("unset"));
    EXPECT_TRUE(nested.isEmpty());
    pump(50);
    // only the login went out
    ASSERT_EQ(sensor->requestCount(), 1);
    EXPECT_EQ(sensor->requests().first().serviceId(), SERVICE_ID_AUTHENTICATION);
}

TEST_F(HarlinkSync, SynchronousRequestsWorkWithoutTheStreamPort)
{
    ASSERT_TRUE(link->initConnections(false));
    EXPECT_EQ(link->getAuthentication("pw"), QByteArray("OK"));
    EXPECT_EQ(link->getFlexibleConfigFile(2), QByteArray("<FlexibleConfig/>"));
}

// An answer that stops half-way or trickles in byte by byte: the request gives
// up at its one deadline, whatever each wait allows, and the rest of that answer
// is dropped when it comes instead of being glued onto the next answer.
TEST_F(HarlinkSync, TimedOutAnswerIsDroppedAndTheDeadlineBoundsEveryRequest)
{
    connectBoth();
    link->setSyncTimeouts(400, 400);
    link->setSyncDeadline(700);
    const QByteArray file(60, 'f');
    const QByteArray fileAnswer = CServiceFrame::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, hex("00000000") + file);
    struct Case
    {
        const char* what;
        uchar service;
        EmuAction first;
        int givesUpMs; // the deadline (700) or, for a pause, the wait (400)
    };
    const Case cases[] = {
        // one byte every 25 ms, each well inside the 400 ms wait
        {"trickled file", SERVICE_ID_FLEXIBLE_CONFIG_FILE,
         EmuAction::frames(fileAnswer).withFault(EmuFault::split(fileAnswer.size(), 25)), 700},
        {"file cut in two", SERVICE_ID_FLEXIBLE_CONFIG_FILE,
         EmuAction::frames(fileAnswer).withFault(EmuFault::split(2, 1000)), 400},
        {"login cut in two", SERVICE_ID_AUTHENTICATION,
         EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("0358595a")).withFault(EmuFault::split(2, 1000)), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool login = c.service == SERVICE_ID_AUTHENTICATION;
        auto request = [&] { return login ? link->getAuthentication("pw") : link->getFlexibleConfigFile(2); };
        sensor->queueReply(c.service, c.first);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(request().isEmpty());
        EXPECT_GE(clock.elapsed(), c.givesUpMs - 50);
        EXPECT_LT(clock.elapsed(), 1500);
        // the rest of the first answer has come and gone (timers run late on a loaded machine)
        ASSERT_TRUE(waitUntil([&] { return sensor->pendingPieces() == 0; }));
        pump(300);
        // the next answer comes whole and alone; wide waits, as only the dropped rest is under test here
        link->setSyncTimeouts(1600, 1200);
        link->setSyncDeadline(5000);
        sensor->queueReply(c.service, login ? EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, hex("024f4b"))
                                            : EmuAction::frames(CServiceFrame::reply(
                                                SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0, hex("00000000") + "next")));
        EXPECT_EQ(request(), login ? QByteArray("OK") : QByteArray("next"));
        link->setSyncTimeouts(400, 400);
        link->setSyncDeadline(700);
    }
}
