#pragma once
#include "Dalvin_global.h"
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class CSensor;
class CJob;
class CSensorType;
class CMainWindow;
class CCapability;
class CJobPropertyMap;
class CPreferences;
class CDetectorUI;
class CDetectorInfo;
class IDetectorHandler;
class ISensorHandler;
class ITranslatable;
class QLibrary;
class QTranslator;

// The framework singleton. The engine's CDalvinPlugin starts it with the
// command line (start()); tests start it headless (startHeadless()) and
// drive it synchronously.
//
// Plug-ins reach it through CDalvin::getInstance() for: the sensor and its
// active job, the sensor type, the main window, the job property map and the
// capability table, help pages (setHelp), overlay colours, language switches
// (registerLanguageSwitch: reloadString() after every switchLanguage), and
// the notifications of their instances (onExecutionCompleted,
// onDetectorResultParamChanged, ...).
//
// Plug-in handlers are found through the engine's extensions: an extension of
// the point "Sensor" (id "Sensor.<n>") or "Detector" (id "Navigatable.Detector.<name>")
// names the C factory of its handler in the parameter "handler"; the
// library is the descriptor's. Without the parameter the known factory names
// of the plug-in library are tried.
class DALVIN_EXPORT CDalvin : public QObject
{
    Q_OBJECT
public:
    static CDalvin* getInstance();
    // Deletes the singleton (the engine's dispose, tests).
    static void destroyInstance();
    // The singleton if it exists, without creating it (for destructors).
    static CDalvin* existingInstance() { return s_pInstance; }

    // --- start and stop ------------------------------------------------------
    // Builds the framework from the engine's switches, extensions and
    // capability table and shows the main window. False when it cannot start.
    bool start();
    // The same without engine and without showing a window: sensor type,
    // image size; the tool entries come from registerDetectorHandler /
    // loadPluginLibrary. With a widget application a main window is built but
    // never shown, so that plug-in code reaching the image widget works.
    bool startHeadless(const QString& sensorTypeId = QStringLiteral("Sensor.1"), const QSize& imageSize = QSize(640, 480));
    void stop();
    bool isHeadless() const { return m_bHeadless; }

    // --- services the plug-ins use ------------------------------------------
    CSensor* sensor() const { return m_pSensor; }
    // The sensor mode a "/mode=" value stands for: 1 run, 3 view ("view" or
    // "zentoview", the finder's View), 0 configuration and everything else.
    static unsigned char sensorModeFromArgument(const QString& mode);
    // View mode: job, image and results can be looked at; nothing is changed,
    // taught or saved (the calls that would are refused with lastError).
    bool isViewMode() const;
    CJob* activeJob() const;
    CSensorType* sensorType() const { return m_pSensorType; }
    QString sensorTypeId() const { return m_strSensorTypeId; }
    CMainWindow* mainWindow() const;
    CJobPropertyMap* jobPropertyMap() const { return m_pJobPropertyMap; }
    CPreferences* preferences() const;
    CCapability* capabilityTable() const { return m_pCapability; }
    CDetectorUI* getNavigatable(const QString& id) const;
    void setHelp(const QString& page);
    QString currentHelpPage() const { return m_strHelpPage; }
    // The page shown at the start and whenever no detector is shown.
    static QString startHelpPage() { return QStringLiteral("ZcGettingStarted.html"); }
    void setCurrentButton(int button);
    void enableAlignmentRoi(bool enable, bool show);
    void setBusyCursor(bool busy);
    QString appliactionTitle() const;
    QString productName() const;
    void updateFlashInfo();
    unsigned char currentImageResolution() const;
    unsigned int getDefaultResolution() const;
    QString getSensorTypeDataDir() const;
    // Overlay colour by key: "Search_ROI_Color", "Teach_ROI_Color",
    // "Result_ROI_Color", "Pos_Control_ROI_Color", "Pass_Color", "Fail_Color",
    // "Alignment_Color", "Focus_Color"; the job property map's "OverlayColor"
    // section may override them ("#rrggbb"). Unknown keys give yellow.
    QColor getOverlayColor(const QString& key) const;
    // reloadString() is called on the object after every language switch
    // until it is unregistered or (for QObjects) destroyed.
    void registerLanguageSwitch(ITranslatable* object);
    void unregisterLanguageSwitch(ITranslatable* object);
    int languageSwitchCount() const;
    void onExecutionCompleted(int number, bool pass);
    void onDetectorResultParamChanged(const QString& name, const QMap<unsigned short, bool>& visibility);
    void onDetectorResultParamRemoved(const QString& name);
    // 1: the next click on the image goes to the current detector's setPipetteValue.
    void setUIFunction(int function);

    // --- plug-in handlers -----------------------------------------------------
    // The framework owns the handlers. ids: the detector ids it serves.
    void registerDetectorHandler(IDetectorHandler* handler, const QStringList& ids);
    void registerSensorHandler(ISensorHandler* handler);
    // Loads a plug-in library (path or base name in the program folder) and
    // registers the handlers its factories return.
    bool loadPluginLibrary(const QString& library, const QString& detectorHandlerFunction,
                           const QString& sensorHandlerFunction, const QStringList& detectorIds);
    QStringList detectorIds() const;
    IDetectorHandler* handlerFor(const QString& detectorId) const;
    // A detector id of an alignment (descriptor kind "alignment", or the tool
    // entry says so).
    bool isAlignmentId(const QString& id) const;
    // Selects the sensor type by id ("Sensor.1"); a type no plug-in serves
    // gets the framework's generic type.
    bool setSensorType(const QString& id);

    // --- job and image ----------------------------------------------------------
    // A new empty job of the current image size becomes the active job.
    CJob* newJob();
    // A new instance of a detector in the active job (through the detector's
    // handler), named `name` or "<detectorName> <n>", its overlay placed and
    // shown; becomes the current detector. Null when no handler serves the id.
    CDetectorInfo* addDetector(const QString& detectorId, const QString& name = QString());
    bool removeDetector(int index);
    bool renameDetector(int index, const QString& name);
    // Changes the current detector. Before the change the old detector's tool
    // entry uploads its tabs into the old instance (deactivate) and lets it
    // go (disconnectSignal); then the new entry is bound (updateData, activate).
    bool setCurrentDetector(int index);
    CDetectorUI* currentToolEntry() const;

    // Current image (PGM, PNG, BMP, ...), grey or colour as the sensor type needs.
    bool openImageFile(const QString& path);
    void setCurrentImage(const QImage& image);
    QString defaultImagePath() const;
    // The sample image of simulation at a job's image size.
    QImage sampleImage(const QSize& size) const;

    // Runs every active detector of the active job on the current image.
    int runJob();

    // Job file (XML, written atomically): every detector's handler id, name,
    // parameter block (base64) and parameter map.
    bool saveJob(const QString& path);
    // A map value that is not a number where the instance writes one, or a
    // number that is not finite or beyond +-10^9 (CMapValue), or a value the
    // instance refuses (CDetectorInfo::checkMap: its key's range), refuses the whole
    // file (logged, lastError); the open job then stays as it was.
    bool openJob(const QString& path);
    // The same on the file's bytes; `path` names it in messages.
    bool openJobData(const QByteArray& xml, const QString& path = QString());
    QString jobFilePath() const { return m_strJobFile; }
    // Parameter blocks of the whole job (see CDalvin.cpp for the layout).
    QByteArray jobToBlocks() const;
    bool blocksToJob(const QByteArray& data);
    bool exportJobBlocks(const QString& path);
    bool importJobBlocks(const QString& path);
    QString lastError() const { return m_strError; }

    // --- languages ----------------------------------------------------------------
    // Installs the translations of a language ("en", "de", ...) from the
    // "Language" folder and calls reloadString on every registered object.
    void switchLanguage(const QString& language);
    QString currentLanguage() const { return m_strLanguage; }
    QStringList availableLanguages() const;

signals:
    void helpRequested(const QString& page);
    void languageChanged(const QString& language);
    void jobChanged();
    void currentDetectorChanged(int index);
    void executionCompleted(int number, bool pass);
    void resultParamChanged(const QString& name);
    void imageChanged();

private:
    CDalvin();
    ~CDalvin() override;
    void initCommon(const QString& sensorTypeId, const QSize& imageSize);
    void buildToolEntries();
    void loadExtensions();
    void attachOverlay(CDetectorInfo* info);
    void renumberOverlays();
    void releaseCurrentEntry();
    CDetectorInfo* createInstance(const QString& id);
    // "<tool name as listed> <n>", the first not yet used in the job.
    QString newInstanceName(const QString& detectorId, const CJob* job) const;
    void setError(const QString& text);
    // True (with lastError) when the call would change or save the job in view mode.
    bool refusedInViewMode();

    static CDalvin* s_pInstance;
    bool m_bHeadless = true;
    bool m_bStarted = false;
    CSensor* m_pSensor;
    CSensorType* m_pSensorType = nullptr;
    QString m_strSensorTypeId;
    QPointer<CMainWindow> m_pMainWindow;
    CJobPropertyMap* m_pJobPropertyMap;
    CPreferences* m_pPreferences;
    CCapability* m_pCapability;
    QList<IDetectorHandler*> m_detectorHandlers;
    QList<ISensorHandler*> m_sensorHandlers;
    QMap<QString, IDetectorHandler*> m_handlerById;
    QMap<QString, IDetectorHandler*> m_libraryHandlers;
    QSet<QString> m_alignmentIds;
    QStringList m_detectorIds;
    QMap<QString, CDetectorUI*> m_toolEntries;
    QString m_strHelpPage;
    QString m_strLanguage = QStringLiteral("en");
    QList<QTranslator*> m_translators;
    QTranslator* m_pKeyTranslator = nullptr;
    QList<ITranslatable*> m_translatables;
    QHash<ITranslatable*, QPointer<QObject>> m_translatableObjects;
    QString m_strJobFile;
    QString m_strError;
    unsigned char m_ucResolution = 0;
    int m_nBusy = 0;
    QList<QLibrary*> m_libraries;
    CDetectorUI* m_pCurrentEntry = nullptr;
};
