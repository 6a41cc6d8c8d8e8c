#pragma once

#include <QHostAddress>
#include <QObject>

#include <functional>

// One protocol the emulated sensor speaks (service ports, discovery, rescue, ...).
// A role lives on the emulator's thread; its public operations may be called from
// any thread and run on the role's own thread.
class CEmulatorRole : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString name() const = 0;
    // Opens the role's sockets on `address`; called on the role's thread.
    virtual bool start(const QHostAddress& address) = 0;
    // Closes every socket; called on the role's thread.
    virtual void stop() = 0;

    // Runs `f` on the role's thread and returns when it is done.
    void runOnRoleThread(const std::function<void()>& f);
};
