#pragma once

#include <QString>

#include <functional>

class QLockFile;
class QLocalServer;
class QObject;

// One running finder per desktop session: a lock file marks the running
// instance, and a local server named like it receives the activation request
// ("1") of a second start. ZENTO_FINDER_INSTANCE changes the name
// ([A-Za-z0-9_-]+, default "ZentoFind").
class CSingleInstance
{
public:
    static QString name();
    // True when this process is the first instance (the lock is held until exit).
    static bool acquire();
    // Asks the running instance to come to the front; false when none answered.
    static bool notifyRunning();
    // The server of the first instance; `onActivate` runs for each request.
    static QLocalServer* listen(QObject* parent, const std::function<void()>& onActivate);
};
