/*
 * Connects the plug-in interface to the one shared CDalvin instance, to which start, stop and
 * dispose are passed on, and lets an event filter turn F1 into a help request to it.
 */
#include "CDalvin.h"
#include "CDalvinPlugin.h"
#include "CMainEventFilter.h"
#include "CMainWindow.h"

#include <CLogger.h>
#include <QApplication>
#include <QKeyEvent>

CDalvinPlugin::CDalvinPlugin() = default;
CDalvinPlugin::~CDalvinPlugin() = default;

int CDalvinPlugin::start()
{
    if (!CDalvin::getInstance()->start()) {
        CLogger::logMessage(QStringLiteral("Dalvin: the framework could not start"), QStringLiteral("LOG_EXCEPTION"));
        return 0;
    }
    return 1;
}

int CDalvinPlugin::stop()
{
    CDalvin::getInstance()->stop();
    return 1;
}

void CDalvinPlugin::dispose()
{
    // Ends the shared framework instance; the plug-in object itself stays allocated.
    CDalvin::destroyInstance();
}

// C linkage keeps the exported name unmangled for lookup by name; no pointer is kept here, so the
// caller owns the object.
extern "C" DALVIN_EXPORT CPlugin* createDalvinPlugin()
{
    return new CDalvinPlugin();
}

CMainEventFilter::CMainEventFilter(QObject* parent) : QObject(parent) {}

bool CMainEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // F1 anywhere shows the help page that is current in the framework.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            CDalvin* d = CDalvin::getInstance();
            // Without a current page, F1 goes on to the watched object instead of being consumed.
            if (!d->currentHelpPage().isEmpty()) {
                d->setHelp(d->currentHelpPage());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
