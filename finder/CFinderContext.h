#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CHelpWidget;
class CJobPropertyMap;
class CMainWidget;
class CPreferences;
class CSensorTypeCatalog;
class CZentoFind;
class ITranslatable;
class QTranslator;

// The finder's application context: preference files, the configuration table
// config.xml, the firmware map, translations, the current user, the main window
// and central widget, and the simulation catalogue. One per process.
class CFinderContext
{
public:
    static CFinderContext* getInstance();
    ~CFinderContext();

    void initBrand(const QStringList& arguments);
    void init();

    void setMainWidget(CMainWidget* widget) { m_mainWidget = widget; }
    CMainWidget* mainWidget() const { return m_mainWidget; }
    void setMainWindow(CZentoFind* window) { m_mainWindow = window; }
    CZentoFind* mainWindow() const { return m_mainWindow; }
    void registerTranslatable(ITranslatable* object);
    // Forgets a widget that goes away before the context (tests build several).
    void unregisterTranslatable(ITranslatable* object);
    CHelpWidget* helpWidget() const;

    CPreferences* finderPreferences();
    CPreferences* globalPreferences();
    // Languages whose script reads badly in bold or highlighted headers (Chinese, Russian).
    static bool isPlainEmphasisLanguage(const QString& language);
    // The same for the configuration software's current language.
    bool hasPlainEmphasisLanguage();
    CPreferences* dataHmiMap();
    CPreferences* finderHmiMap();
    CJobPropertyMap* propertyMap();
    // False when the file could not be written, or when it could not be read
    // at start and stays untouched for the session.
    bool saveFinderPreferences();
    bool saveGlobalPreferences();
    // True while no valid administrator password hash is stored: the passwords
    // must be set before anything else (first start).
    bool needsPasswords();
    bool isLoginDisabled() const { return m_loginDisabled; }

    void setCurrentUser(const QString& user);
    QString currentUser() const { return m_currentUser; }

    void loadTranslators();
    void switchLanguage(const QString& language);
    void setLanguageFont(const QString& language);
    bool isHelpAvailable(const QString& language);
    QString helpFilePath(const QString& language);
    QString helpRootPath() const;
    QString localeHelpFolder() const;

    QString capabilityName(unsigned short id);
    int capabilityId(const QString& name);
    int hardwareId(const QString& name);
    QString hardwareName(const unsigned short& id);
    QStringList sensorTypes() const;
    QStringList hardwareNames(const QString& sensorType) const;
    QStringList capabilities(const QString& sensorType, const QString& hardware) const;
    QStringList softwareVersions(const QString& sensorType) const;
    QMap<QString, QStringList> hardwareCapabilities(const QString& sensorType, const QString& version) const;
    QString firmwareToHmiVersion(const QString& section, const QString& firmwareVersion);

    // Drops the catalogue and the loaded files so that a test can start over
    // with other data (the object itself lives on).
    void reset();

private:
    CFinderContext();
    bool loadTranslator(QTranslator* translator, const QString& language, const QString& file, bool qtFolder);
    QString dataPath(const QString& file) const;
    // Loads `path`; a file that fails to load is renamed aside with a time stamp
    // (or, when that fails, left alone and never saved), the user is told, and
    // `prefs` starts from `defaults`. False when the file was not loaded.
    bool loadPreferences(CPreferences* prefs, const QString& path, const QString& defaults);
    bool savePreferences(CPreferences* prefs, const QString& path);

    CMainWidget* m_mainWidget = nullptr;
    CPreferences* m_finderPreferences = nullptr;
    CPreferences* m_globalPreferences = nullptr;
    QString m_currentUser = QStringLiteral("user");
    CZentoFind* m_mainWindow = nullptr;
    QList<ITranslatable*>* m_translatables;
    CPreferences* m_dataHmiMap = nullptr;
    CPreferences* m_finderHmiMap = nullptr;
    bool m_loginDisabled = false;
    QTranslator* m_finderTranslator = nullptr;
    QTranslator* m_qtTranslator = nullptr;
    QTranslator* m_commonTranslator = nullptr;
    // English catalogs under the chosen language's: a key it lacks reads as English.
    QTranslator* m_finderFallback = nullptr;
    QTranslator* m_commonFallback = nullptr;
    void installEnglishFallback();
    CSensorTypeCatalog* m_catalog = nullptr;
    CJobPropertyMap* m_propertyMap = nullptr;
    QStringList m_unsaved;
};
