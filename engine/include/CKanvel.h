#pragma once

#include "KanvelGlobal.h"

#include <QList>
#include <QString>

class CCapabilityParser;
class CExtension;
class CExtensionPoint;
class CPlugin;
class CPluginDescriptorReader;
class CPluginInfo;
class CTypeCommandlineSwitchProcessor;
class QLibrary;

// The plug-in engine: one object per process.
//
// The configuration program calls getInstance, setArgs, start (which runs the
// event loop), stop, dispose and deletes the engine. setArgs reads the
// switches "/hardware=", "/brand=", "/type=" and the leading "/capability="
// group (each switch one token, its value the next); the capability table of
// the sensor type then names the modules whose descriptors ("plugin/<module>.xml"
// in the program folder) start() reads. start() loads the framework library
// ("Dalvin.dll", i.e. libDalvin.so in the program folder) and every module's
// library, starts the framework, then creates and starts each detector plug-in.
//
// The framework queries the extension registry with extensions().
class KANVEL_EXPORT CKanvel
{
    friend class CPluginDescriptorReader;
    friend class CTypeCommandlineSwitchProcessor;
    friend class CKanvelTestPeer;

public:
    // Created on the first call. Deleting the engine clears the instance, so
    // a later call creates a fresh one.
    static CKanvel* getInstance();
    ~CKanvel();

    CKanvel(const CKanvel&) = delete;
    CKanvel& operator=(const CKanvel&) = delete;

    // Reads the switches and keeps the list (not owned; it must outlive the engine).
    void setArgs(QList<QString>* args);
    // The list handed to setArgs, unchanged.
    QList<QString>* getArgs();

    // 0 when the framework failed to start, 1 when the event loop has ended.
    int start();
    // The framework plug-in's stop(), or 1 when there is none.
    int stop();
    // Disposes the framework plug-in, then every detector plug-in; always 1.
    int dispose();

    // A new list (owned by the caller) of the registered extensions whose
    // extension point id equals `extensionPointId`, both trimmed; in registry order.
    QList<CExtension*>* extensions(QString extensionPointId);
    // Always empty: no descriptor declares extension points.
    QList<CExtensionPoint*>* extensionPoints();

    // The sensor type's capability table, loaded on the first call.
    CCapabilityParser* capabilityParser();
    QString capabilityNumber();
    void setCapabilityNumber(QString number);
    QString sensorTypeNumber();

    // The brand the engine took from "/brand=" (empty when none or refused).
    QString brand();

    // Maps a library name as descriptors write it ("Dalvin.dll", "QJ") to the
    // shared object of that base name in the program folder ("libDalvin.so").
    static QString libraryFilePath(const QString& name);
    // Loads a library (local symbol binding); null when it cannot be loaded.
    static QLibrary* loadLibrary(const QString& name);

private:
    CKanvel();

    void addExtension(CExtension* extension);
    void addExtensionPoint(CExtensionPoint* point);
    void addPlugin(CPluginInfo* info);
    void setAddOnPluginType(QList<QString> types);
    void setAddOnPluginVersion(QString version);

    CPlugin* m_pFrameworkPlugin;
    QList<CPlugin*>* m_pPlugins;
    QList<CExtensionPoint*>* m_pExtensionPoints;
    QList<CExtension*>* m_pExtensions;
    QList<CPluginInfo*>* m_pPluginInfos;
    QList<QString>* m_pArgs;
    QList<QString> m_addOnPluginTypes;
    QString m_addOnPluginVersion;
    QString m_descriptorPath;
    CPluginDescriptorReader* m_pReader;
    CCapabilityParser* m_pCapabilityParser;
    QString m_capabilityNumber;
    QString m_SensorTypeNumber;
    QString m_brand;
    // libraries loaded for the framework and the descriptors; never unloaded
    QList<QLibrary*> m_libraries;
};
