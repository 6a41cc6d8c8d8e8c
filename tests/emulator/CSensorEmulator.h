#pragma once

#include "CEmulatorRole.h"

#include <QHostAddress>
#include <QList>

class QThread;

// An emulated sensor: a set of roles bound to one loopback address. Started on a
// thread of its own, so that a client in the test's thread may block in socket
// waits while the sensor answers; or on the caller's thread (the program).
//
// Each protocol of the sensor is one CEmulatorRole: CServiceRole serves the
// request and stream ports. Further roles (discovery and settings datagrams,
// the query, firmware and console connections, the start-up datagram of a
// sensor without settings) derive from CEmulatorRole the same way: they open
// their sockets in start() on the address given (ports configurable, 0 for an
// ephemeral one), record what they receive under a mutex, and marshal calls
// from the test's thread with runOnRoleThread(). Frames are built and cut with
// the codec the client uses (CServiceFrame, CFrameReader, the CTarrow
// converters), so both sides share one definition of the bytes.
class CSensorEmulator
{
public:
    explicit CSensorEmulator(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    ~CSensorEmulator();
    CSensorEmulator(const CSensorEmulator&) = delete;
    CSensorEmulator& operator=(const CSensorEmulator&) = delete;

    static bool isLoopback(const QHostAddress& address);

    // Takes ownership; before start.
    void addRole(CEmulatorRole* role);
    // False when the address is not a loopback address or a role cannot bind.
    bool start(bool ownThread = true);
    void stop();

    QHostAddress address() const { return m_address; }

    template <class Role>
    Role* role() const
    {
        for (CEmulatorRole* r : m_roles) {
            if (auto* found = qobject_cast<Role*>(r))
                return found;
        }
        return nullptr;
    }

private:
    QHostAddress m_address;
    QList<CEmulatorRole*> m_roles;
    QThread* m_thread = nullptr;
    bool m_started = false;
};
