#pragma once

#include "../support/EventWait.h"

#include <CHarlink.h>
#include <CSensorEmulator.h>
#include <CServiceFrame.h>
#include <CServiceRole.h>

#include <CLogger.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline QCoreApplication* testApp()
{
    static int argc = 1;
    static char name[] = "HarlinkTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return app;
}

// Processes the test thread's events until `done` holds or the time is up.
// Generous: the sanitizer build runs many test programs at once.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000)
{
    return eventwait::waitUntil(done, timeoutMs);
}

using eventwait::pump;

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Collects the log lines written while it lives, without their time stamps:
// "<text> <level>".
class LogCapture
{
public:
    LogCapture()
    {
        CLogger::setStderrEnabled(false);
        CLogger::setLogFile(m_dir.filePath(QStringLiteral("log.txt")));
    }
    ~LogCapture()
    {
        CLogger::setLogFile(QString());
        CLogger::setStderrEnabled(true);
    }
    QStringList lines() const
    {
        QFile f(m_dir.filePath(QStringLiteral("log.txt")));
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.size() > 24)
                out.append(QString::fromUtf8(line.mid(24)));
        }
        return out;
    }
    bool contains(const QString& line) const { return lines().contains(line); }
    QString all() const { return lines().join(QLatin1Char('\n')); }
    void clear() const
    {
        QFile f(m_dir.filePath(QStringLiteral("log.txt")));
        f.resize(0);
    }

private:
    QTemporaryDir m_dir;
};

// Frames handed to one callback list: a copy of each, whatever form the message has.
struct Received
{
    QList<QByteArray> frames;
    QList<int> sizes;
};

// For lists whose message is the frame's bytes.
inline void recordBytes(const void* userData, void* message, int size)
{
    auto* r = static_cast<Received*>(const_cast<void*>(userData));
    r->frames.append(QByteArray(static_cast<const char*>(message), size));
    r->sizes.append(size);
}

// For lists whose message is the QByteArray holding the frame.
inline void recordArray(const void* userData, void* message, int size)
{
    auto* r = static_cast<Received*>(const_cast<void*>(userData));
    r->frames.append(*static_cast<QByteArray*>(message));
    r->sizes.append(size);
}

// A client and an emulated sensor on loopback ports of the system's choosing.
class HarlinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        emulator = std::make_unique<CSensorEmulator>();
        sensor = new CServiceRole(0, 0, listenStream());
        emulator->addRole(sensor);
        ASSERT_TRUE(emulator->start());
        link = std::make_unique<CHarlink>();
        link->setIpAddress(QStringLiteral("127.0.0.1"));
        link->setPorts(sensor->requestPort(), sensor->streamPort());
    }

    void TearDown() override
    {
        link.reset();
        emulator.reset();
    }

    virtual bool listenStream() const { return true; }

    // Both ports connected and wired, and the sensor has seen both connections.
    void connectBoth()
    {
        // Wait until the emulator has accepted the new connections and dropped any
        // earlier ones, so nothing the test sends next goes to a closing socket.
        const int requestsBefore = sensor->acceptedCount(EmuAction::RequestPort);
        const int streamsBefore = sensor->acceptedCount(EmuAction::StreamPort);
        ASSERT_TRUE(link->initConnections(false));
        ASSERT_TRUE(link->initConnections1(true));
        ASSERT_TRUE(waitUntil([&] {
            return sensor->acceptedCount(EmuAction::RequestPort) == requestsBefore + 1
                && sensor->acceptedCount(EmuAction::StreamPort) == streamsBefore + 1
                && sensor->connectionCount(EmuAction::RequestPort) == 1
                && sensor->connectionCount(EmuAction::StreamPort) == 1;
        }));
    }

    std::unique_ptr<CSensorEmulator> emulator;
    CServiceRole* sensor = nullptr; // owned by the emulator
    std::unique_ptr<CHarlink> link;
};
