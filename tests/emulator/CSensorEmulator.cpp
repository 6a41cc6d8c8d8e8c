/*
 * Starts and stops a list of roles as one unit, all or none, passing these calls through
 * runOnRoleThread so that sockets are handled on the thread the roles live on.
 */
#include "CSensorEmulator.h"

#include <QThread>

CSensorEmulator::CSensorEmulator(const QHostAddress& address)
    : m_address(address)
{
}

CSensorEmulator::~CSensorEmulator()
{
    stop();
    for (CEmulatorRole* role : m_roles) {
        // With a thread, each role is deleted on it, so this must precede quit(), which ends its
        // event loop.
        if (m_thread)
            role->runOnRoleThread([role] { delete role; });
        else
            delete role;
    }
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

bool CSensorEmulator::isLoopback(const QHostAddress& address)
{
    return address.isLoopback();
}

void CSensorEmulator::addRole(CEmulatorRole* role)
{
    m_roles.append(role);
}

bool CSensorEmulator::start(bool ownThread)
{
    // the emulator never listens beyond this machine
    if (!isLoopback(m_address) || m_started)
        return false;
    if (ownThread && !m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("sensor-emulator"));
        m_thread->start();
        for (CEmulatorRole* role : m_roles)
            role->moveToThread(m_thread);
    }
    bool ok = true;
    for (CEmulatorRole* role : m_roles) {
        bool started = false;
        role->runOnRoleThread([&] { started = role->start(m_address); });
        ok = ok && started;
    }
    // Set even when a role failed, because stop() returns at once without it and the roles that
    // did start would stay open.
    m_started = true;
    if (!ok)
        stop();
    return ok;
}

void CSensorEmulator::stop()
{
    if (!m_started)
        return;
    for (CEmulatorRole* role : m_roles)
        role->runOnRoleThread([role] { role->stop(); });
    m_started = false;
}
