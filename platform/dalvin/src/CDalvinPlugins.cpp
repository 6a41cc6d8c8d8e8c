// The framework's plug-ins: the handlers the engine's extensions name, libraries
// loaded by hand, and the tool entries of the detectors they serve.

#include "CDalvin.h"

#include "CDetectorUI.h"
#include "CMainWindow.h"
#include "IDetectorHandler.h"
#include "ISensorHandler.h"

#include <CExtension.h>
#include <CKanvel.h>
#include <CLogger.h>
#include <CPluginInfo.h>

#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {
// The plug-ins' C factories, called through their exact types.
using SensorHandlerFactory = ISensorHandler* (*)();
using DetectorHandlerFactory = IDetectorHandler* (*)();
}

// Walks the engine's Sensor extensions, then its Detector extensions, and lets bind turn each into
// a handler by calling the factory it names. It fills the id and handler tables but makes no tool
// entries: buildToolEntries reads these tables, so it has to run afterwards.
void CDalvin::loadExtensions()
{
    CKanvel* engine = CKanvel::getInstance();
    QHash<QString, bool> done;
    auto bind = [&](CExtension* ext, bool sensorPoint) {
        CPluginInfo* info = ext->pluginInfo();
        if (!info) return;
        const QString library = info->libraryName();
        // The descriptor names every handler factory; an extension without one serves nothing.
        const QString factory = ext->getParam(QStringLiteral("handler"));
        if (factory.isEmpty()) {
            CLogger::logMessage(QStringLiteral("Dalvin: extension %1 of %2 names no handler").arg(ext->id(), library),
                                QStringLiteral("LOG_EXCEPTION"));
            return;
        }
        // The id is listed before the library is touched, so it stays in detectorIds() even when
        // loading or resolving fails below; handlerFor then returns null for it.
        if (!sensorPoint) {
            const QString id = ext->id().trimmed();
            if (!m_detectorIds.contains(id)) m_detectorIds.append(id);
        }
        const QString key = library + QLatin1Char('|') + factory;
        // Say detectors X and Y both name factory f of library L: X finds "L|f" new and calls f, Y
        // finds the key and is only mapped to the handler X got. If the first attempt failed,
        // m_libraryHandlers has no such key and Y stays without a handler.
        if (done.contains(key)) {
            // One handler per factory serves all of its detectors.
            if (!sensorPoint && m_libraryHandlers.contains(key))
                m_handlerById.insert(ext->id().trimmed(), m_libraryHandlers.value(key));
            return;
        }
        // Marked before the attempt, so a library or factory that fails is tried and logged once,
        // not once per extension.
        done.insert(key, true);
        QLibrary* lib = info->module();
        if (!lib) {
            lib = CKanvel::loadLibrary(library);
            if (!lib) return;
            // Only a library loaded here is added to m_libraries; one that came from the plug-in
            // info is not.
            m_libraries.append(lib);
        }
        QFunctionPointer fn = lib->resolve(factory.toLatin1().constData());
        if (!fn) {
            CLogger::logMessage(QStringLiteral("Dalvin: %1 has no %2").arg(library, factory), QStringLiteral("LOG_EXCEPTION"));
            return;
        }
        if (sensorPoint) {
            if (ISensorHandler* h = reinterpret_cast<SensorHandlerFactory>(fn)()) registerSensorHandler(h);
        } else if (IDetectorHandler* h = reinterpret_cast<DetectorHandlerFactory>(fn)()) {
            m_detectorHandlers.append(h);
            m_libraryHandlers.insert(key, h);
            m_handlerById.insert(ext->id().trimmed(), h);
        }
    };
    // The returned list is owned here and freed at the end of the method; the extensions it points
    // to are not deleted with it. A null list is passed over.
    std::unique_ptr<QList<CExtension*>> sensors(engine->extensions(QStringLiteral("Sensor")));
    if (sensors)
        for (CExtension* e : qAsConst(*sensors)) bind(e, true);
    std::unique_ptr<QList<CExtension*>> detectors(engine->extensions(QStringLiteral("Detector")));
    if (detectors)
        for (CExtension* e : qAsConst(*detectors)) {
            bind(e, false);
            if (e->getParam(QStringLiteral("kind")) == QLatin1String("alignment")) m_alignmentIds.insert(e->id().trimmed());
        }
}

void CDalvin::buildToolEntries()
{
    // The map owns its entries, so a pointer taken from it before this call dangles afterwards.
    qDeleteAll(m_toolEntries);
    m_toolEntries.clear();
    for (const QString& id : qAsConst(m_detectorIds)) {
        IDetectorHandler* h = m_handlerById.value(id);
        if (!h) continue;
        if (CDetectorUI* entry = h->createDetector(id)) m_toolEntries.insert(id, entry);
    }
}

// --- handlers -----------------------------------------------------------------------

void CDalvin::registerDetectorHandler(IDetectorHandler* handler, const QStringList& ids)
{
    if (!handler) return;
    if (!m_detectorHandlers.contains(handler)) m_detectorHandlers.append(handler);
    for (const QString& id : ids) {
        m_handlerById.insert(id, handler);
        if (!m_detectorIds.contains(id)) m_detectorIds.append(id);
        if (!m_toolEntries.contains(id))
            if (CDetectorUI* entry = handler->createDetector(id)) m_toolEntries.insert(id, entry);
    }
    if (m_pMainWindow) m_pMainWindow->refreshToolList();
}

void CDalvin::registerSensorHandler(ISensorHandler* handler)
{
    // Null and repeated handlers are dropped here, so callers can pass a factory's result straight
    // in.
    if (handler && !m_sensorHandlers.contains(handler)) m_sensorHandlers.append(handler);
}

// Either function name may be empty, and that kind of handler is then skipped. A sensor function
// that cannot be resolved is passed over, while a missing detector function sets the error and
// returns false.
bool CDalvin::loadPluginLibrary(const QString& library, const QString& detectorHandlerFunction,
                                const QString& sensorHandlerFunction, const QStringList& detectorIds)
{
    QLibrary* lib = QFileInfo(library).isAbsolute() ? new QLibrary(library) : CKanvel::loadLibrary(library);
    if (!lib || !lib->load()) {
        delete lib;
        setError(QStringLiteral("cannot load %1").arg(library));
        return false;
    }
    // Listed before any factory is resolved: on a later false return the library stays listed, and
    // a sensor handler registered from it stays registered.
    m_libraries.append(lib);
    if (!sensorHandlerFunction.isEmpty()) {
        if (QFunctionPointer fn = lib->resolve(sensorHandlerFunction.toLatin1().constData()))
            registerSensorHandler(reinterpret_cast<SensorHandlerFactory>(fn)());
    }
    if (!detectorHandlerFunction.isEmpty()) {
        QFunctionPointer fn = lib->resolve(detectorHandlerFunction.toLatin1().constData());
        if (!fn) {
            setError(QStringLiteral("%1 has no %2").arg(library, detectorHandlerFunction));
            return false;
        }
        registerDetectorHandler(reinterpret_cast<DetectorHandlerFactory>(fn)(), detectorIds);
    }
    return true;
}

QStringList CDalvin::detectorIds() const { return m_detectorIds; }
// Null for an unknown id and for a listed one whose factory gave no handler.
IDetectorHandler* CDalvin::handlerFor(const QString& detectorId) const { return m_handlerById.value(detectorId, nullptr); }
