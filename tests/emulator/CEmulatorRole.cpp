#include "CEmulatorRole.h"

#include <QThread>

void CEmulatorRole::runOnRoleThread(const std::function<void()>& f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}
