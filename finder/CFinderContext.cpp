/*
 * Turns files on disk into state that the rest of the finder reads through one shared object.
 * init() loads the configuration table and both preference files, sets damaged files aside, copies
 * the language over from the global preferences, then builds the sensor catalogue and installs the
 * translations. Preference and map objects are created on first use, so a getter called before
 * init() returns an object that no file has filled. Saving goes through savePreferences(), which
 * refuses the paths loadPreferences() has put in m_unsaved. Language changes run through
 * switchLanguage(), which swaps the translators before it tells the registered objects to reload
 * their texts.
 */
#include "CFinderContext.h"

#include "CMainWidget.h"
#include "CSensorTypeCatalog.h"
#include "CZentoFind.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>

#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>
#include <ITranslatable.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <CTextCatalog.h>

// The static is a pointer, so program exit does not run the destructor and the context outlasts
// other static objects. Construction reads no file; init() has to be called for that.
CFinderContext* CFinderContext::getInstance()
{
    static CFinderContext* instance = new CFinderContext;
    return instance;
}

CFinderContext::CFinderContext()
    : m_translatables(new QList<ITranslatable*>)
{
}

CFinderContext::~CFinderContext()
{
    delete m_catalog;
}

QString CFinderContext::dataPath(const QString& file) const
{
    return CCustomisationManager::getInstance()->dataDir() + QDir::separator() + file;
}

// Only the first "/brand" counts, and the name must be the argument after it. "/brand=" followed
// by "X" works because '=' and '/' are stripped before the comparison, while "/brand=X" becomes
// "brandX" and is skipped.
void CFinderContext::initBrand(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(QLatin1Char('/')))
            continue;
        QString word = arguments.at(i);
        word.remove(QLatin1Char('=')).remove(QLatin1Char('/'));
        if (word != QLatin1String("brand"))
            continue;
        if (i + 1 >= arguments.size()) {
            CLogger::displayMessage(QStringLiteral("/brand without a brand name ignored"), QStringLiteral("LOG_INFO"));
            return;
        }
        // The brand folder of the installed layout: two levels above the program folder.
        QDir folder(CTarrow::currentPath());
        folder.cdUp();
        folder.cdUp();
        CCustomisationManager::getInstance()->init(arguments.at(i + 1), folder.absolutePath() + QStringLiteral("/Brand"));
        return;
    }
}

namespace {
// The context class is no QObject and has no tr() of its own, so the translation context is named
// by hand. It has to match the context name used in the catalogs, or the key itself is shown.
QString contextText(const char* key)
{
    return QCoreApplication::translate("CFinderContext", key);
}
} // namespace

bool CFinderContext::loadPreferences(CPreferences* prefs, const QString& path, const QString& defaults)
{
    if (prefs->loadFromXmlFile(path))
        return true;
    // A file that cannot be read may still hold what nobody can set again (the
    // password hashes): it is kept under another name, never overwritten.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // QFile::rename() does not replace an existing file, so a second failure within the same
    // second needs a free name: first ".damaged-<stamp>", then "-2", "-3" and so on. Without the
    // loop the rename would fail and the path would be barred from saving.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    // After a successful rename the original path is free, so later saves create a fresh file
    // there. After a failed one the unreadable file is still in place, and listing the path in
    // m_unsaved is what keeps savePreferences() from overwriting it.
    if (!QFile::rename(path, aside)) {
        CLogger::displayMessage(QStringLiteral("Preferences \"%1\" could not be read nor set aside; they are not saved "
                                               "in this session")
                                    .arg(path),
                                QStringLiteral("LOG_EXCEPTION"));
        m_unsaved << path;
        FinderUi::message(nullptr, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          contextText("m_The preferences file %1 could not be read. The finder starts with default "
                                      "settings and does not change the file.")
                              .arg(QDir::toNativeSeparators(path)));
    } else {
        CLogger::displayMessage(QStringLiteral("Preferences \"%1\" could not be read; kept as \"%2\", defaults used")
                                    .arg(path, aside),
                                QStringLiteral("LOG_EXCEPTION"));
        FinderUi::message(nullptr, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          contextText("m_The preferences file could not be read. It was kept as %1 and the finder "
                                      "starts with default settings.")
                              .arg(QDir::toNativeSeparators(aside)));
    }
    *prefs = CPreferences();
    // The object is emptied in place, so pointers already handed out by the getters stay valid and
    // nothing from a partial load remains. The result is false even when the defaults load,
    // because it reports on `path` alone.
    if (!defaults.isEmpty() && QFileInfo::exists(defaults))
        prefs->loadFromXmlFile(defaults);
    return false;
}

void CFinderContext::init()
{
    propertyMap()->loadFromXmlFile(dataPath(QStringLiteral("config.xml")));

    const QString globalPath = dataPath(QStringLiteral("Global_Preferences.xml"));
    const QString finderPath = dataPath(QStringLiteral("Preferences_Find.xml"));
    // A save cut short (killed, power lost) leaves its temporary copy, password hashes and all.
    for (const QString& path : {globalPath, finderPath})
        CPreferences::removeInterruptedSaves(path);
    // Remembered before loading, since loadPreferences() may rename the file away. The language
    // step further down relies on this earlier answer.
    const bool globalExists = QFileInfo::exists(globalPath);
    if (globalExists) {
        QFile::setPermissions(globalPath, QFileDevice::WriteUser | QFileDevice::ReadUser);
        loadPreferences(globalPreferences(), globalPath, QString());
    }

    const QString defaultsPath =
        dataPath(QStringLiteral("Defaults") + QDir::separator() + QStringLiteral("DefaultPreferences_Find.xml"));
    // Seeds the user's file on the first start only; an existing one is left as it is. The same
    // defaults path goes to loadPreferences() as well, so a damaged file falls back to the same
    // settings.
    if (!QFileInfo::exists(finderPath))
        QFile::copy(defaultsPath, finderPath);
    // The permission change keeps the file readable: a write-only file could not be loaded here.
    QFile::setPermissions(finderPath, QFileDevice::WriteUser | QFileDevice::ReadUser);
    CPreferences* prefs = finderPreferences();
    loadPreferences(prefs, finderPath, defaultsPath);
    // Who may do what comes from the passwords alone: an editable flag that
    // switches the login off would make anyone administrator.
    m_loginDisabled = false;
    if (prefs->getBoolValue(QStringLiteral("admin"), QStringLiteral("disable")))
        CLogger::displayMessage(QStringLiteral("admin/disable in the preferences is ignored: the login stays on"),
                                QStringLiteral("LOG_INFO"));
    // Cuts off the last path component: a program folder "/opt/app/bin" is stored as "/opt/app".
    // It is set again on each init(), so a moved installation corrects itself.
    QString installDir = CTarrow::currentPath();
    installDir.truncate(installDir.lastIndexOf(QLatin1Char('/')));
    prefs->setStringValue(QStringLiteral("general"), QStringLiteral("install_dir"), installDir);
    saveFinderPreferences();
    dataHmiMap()->loadFromXmlFile(dataPath(QStringLiteral("FirmwareToHMIMap.xml")));

    // This has to come before loadTranslators(), which reads general/language from the finder
    // preferences. It comes after the save above, so the copied value stays in memory until
    // saveFinderPreferences() is called again.
    if (globalExists)
        prefs->setStringValue(QStringLiteral("general"), QStringLiteral("language"),
                              globalPreferences()->getStringValue(QStringLiteral("language"),
                                                                  QStringLiteral("current_language")));
    // init() may run more than once, so the catalogue of an earlier run is released first.
    delete m_catalog;
    m_catalog = new CSensorTypeCatalog;
    loadTranslators();
}

// Judges the preferences in memory, so the answer changes as soon as the stored value does, saved
// or not. After a damaged file was set aside it depends on what the defaults contain.
bool CFinderContext::needsPasswords()
{
    return !CTarrow::isPasswordHash(
        finderPreferences()->getStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password")));
}

// Each pointer is nulled because the getters create a new object only when they find null.
// Pointers fetched earlier from those getters dangle afterwards and must be fetched again.
// Widgets, window and translatables are merely forgotten, as they are not owned here. The
// translators stay installed and are reused by the next loadTranslators(). Until init() runs
// again, the catalogue queries return empty results.
void CFinderContext::reset()
{
    delete m_catalog;
    m_catalog = nullptr;
    delete m_finderPreferences;
    m_finderPreferences = nullptr;
    delete m_globalPreferences;
    m_globalPreferences = nullptr;
    delete m_dataHmiMap;
    m_dataHmiMap = nullptr;
    delete m_finderHmiMap;
    m_finderHmiMap = nullptr;
    delete m_propertyMap;
    m_propertyMap = nullptr;
    m_translatables->clear();
    m_mainWidget = nullptr;
    m_mainWindow = nullptr;
    m_currentUser = QStringLiteral("user");
    m_loginDisabled = false;
    m_unsaved.clear();
}

// The list holds plain pointers without ownership, and switchLanguage() calls through each of
// them, so an object must be unregistered before it is destroyed. Duplicates are not filtered: an
// object added twice reloads twice, and one unregister call removes both entries.
void CFinderContext::registerTranslatable(ITranslatable* object)
{
    m_translatables->append(object);
}

void CFinderContext::unregisterTranslatable(ITranslatable* object)
{
    m_translatables->removeAll(object);
}

CHelpWidget* CFinderContext::helpWidget() const
{
    return m_mainWidget ? m_mainWidget->helpWidget() : nullptr;
}

// Created on first use and then the same object until reset(), so callers share their changes
// without saving. The getters below work the same way.
CPreferences* CFinderContext::finderPreferences()
{
    if (!m_finderPreferences)
        m_finderPreferences = new CPreferences;
    return m_finderPreferences;
}

CPreferences* CFinderContext::globalPreferences()
{
    if (!m_globalPreferences)
        m_globalPreferences = new CPreferences;
    return m_globalPreferences;
}

CPreferences* CFinderContext::dataHmiMap()
{
    if (!m_dataHmiMap)
        m_dataHmiMap = new CPreferences;
    return m_dataHmiMap;
}

// init() does not fill this map, unlike dataHmiMap(); it is empty until a caller loads something
// into it.
CPreferences* CFinderContext::finderHmiMap()
{
    if (!m_finderHmiMap)
        m_finderHmiMap = new CPreferences;
    return m_finderHmiMap;
}

CJobPropertyMap* CFinderContext::propertyMap()
{
    if (!m_propertyMap)
        m_propertyMap = new CJobPropertyMap;
    return m_propertyMap;
}

// False covers two cases: a path barred for the session, which returns without a log entry, and a
// failed write, which is logged.
bool CFinderContext::savePreferences(CPreferences* prefs, const QString& path)
{
    if (m_unsaved.contains(path))
        return false;
    if (prefs->saveToXmlFile(path))
        return true;
    CLogger::displayMessage(QStringLiteral("Preferences \"%1\" could not be saved").arg(path),
                            QStringLiteral("LOG_EXCEPTION"));
    return false;
}

bool CFinderContext::saveFinderPreferences()
{
    return savePreferences(finderPreferences(), dataPath(QStringLiteral("Preferences_Find.xml")));
}

bool CFinderContext::saveGlobalPreferences()
{
    return savePreferences(globalPreferences(), dataPath(QStringLiteral("Global_Preferences.xml")));
}

// The name is stored before widget and window are told, so currentUser() already gives the new one
// while they update. With neither set the name is only stored; setMainWidget() and setMainWindow()
// do not pass it on later.
void CFinderContext::setCurrentUser(const QString& user)
{
    m_currentUser = user;
    if (m_mainWidget)
        m_mainWidget->setCurrentUser(user);
    if (m_mainWindow)
        m_mainWindow->updateForUser(user);
}

// Installs the translator only if its catalog loaded. For example, language "de" with file "Find_"
// reads Language/de/Find_de.qm below the program folder. `file` has no effect for Qt's own texts,
// which are looked up by language alone.
bool CFinderContext::loadTranslator(QTranslator* translator, const QString& language, const QString& file, bool qtFolder)
{
    // The code becomes a folder name: only plain codes are looked up.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_]+$"));
    // Letters and underscores pass, as in "zh_CN". An empty code, or one with dots, slashes,
    // digits or hyphens, is refused before any path is built.
    if (!plain.match(language).hasMatch())
        return false;
    QString folder = CTarrow::currentPath() + QStringLiteral("/Language") + QDir::separator() + language;
    if (qtFolder)
        folder += QDir::separator() + QStringLiteral("Qt");
    // Qt's own texts: the shipped catalog, else the one Qt brings.
    const bool loaded = qtFolder ? CTextCatalog::loadQtCatalog(translator, CTarrow::currentPath() + QStringLiteral("/Language"), language)
                                 : translator->load(file + language + QStringLiteral(".qm"), folder);
    if (!loaded)
        return false;
    QCoreApplication::installTranslator(translator);
    return true;
}

// Qt asks the most recently installed translator first, so these must go in before the chosen
// language's catalogs; installed later, English would hide the translation. They are installed
// once and switchLanguage() never removes them.
void CFinderContext::installEnglishFallback()
{
    if (m_finderFallback)
        return;
    m_finderFallback = new CTextCatalog;
    m_commonFallback = new CTextCatalog;
    loadTranslator(m_commonFallback, QStringLiteral("en"), QStringLiteral("Common_"), false);
    loadTranslator(m_finderFallback, QStringLiteral("en"), QStringLiteral("Find_"), false);
}

void CFinderContext::loadTranslators()
{
    installEnglishFallback();
    // One pointer stands for all three, because they are created together here and in
    // switchLanguage(). Keep them together, or the null check there no longer covers the other
    // two.
    if (!m_finderTranslator) {
        m_qtTranslator = new QTranslator;
        m_finderTranslator = new CTextCatalog;
        m_commonTranslator = new CTextCatalog;
    }
    const QString language = finderPreferences()->getStringValue(QStringLiteral("general"), QStringLiteral("language"));
    loadTranslator(m_qtTranslator, language, QStringLiteral("qt_"), true);
    loadTranslator(m_finderTranslator, language, QStringLiteral("Find_"), false);
    loadTranslator(m_commonTranslator, language, QStringLiteral("Common_"), false);
}

// Applies a language at run time: catalogs first, then the registered texts, then help and font.
// The choice is written to the finder preferences in memory only; the caller has to save it.
void CFinderContext::switchLanguage(const QString& language)
{
    // The old translators are removed before loading. A language code that loadTranslator()
    // refuses leaves their contents untouched, so if they stayed installed the previous language
    // would remain visible; removed, the English fallback shows instead.
    if (m_finderTranslator) {
        QCoreApplication::removeTranslator(m_finderTranslator);
        QCoreApplication::removeTranslator(m_qtTranslator);
        QCoreApplication::removeTranslator(m_commonTranslator);
    } else {
        installEnglishFallback();
        m_qtTranslator = new QTranslator;
        m_finderTranslator = new CTextCatalog;
        m_commonTranslator = new CTextCatalog;
    }
    loadTranslator(m_commonTranslator, language, QStringLiteral("Common_"), false);
    loadTranslator(m_qtTranslator, language, QStringLiteral("qt_"), true);
    loadTranslator(m_finderTranslator, language, QStringLiteral("Find_"), false);
    // Iterates over a copy, so a reloadString() that registers or unregisters objects does not
    // disturb the loop.
    const QList<ITranslatable*> objects = *m_translatables;
    for (ITranslatable* object : objects)
        object->reloadString();
    if (CHelpWidget* help = helpWidget()) {
        if (isHelpAvailable(language))
            help->setLocale(language, helpFilePath(language), false);
        else
            help->setLocale(QStringLiteral("en"), helpFilePath(QStringLiteral("en")), false);
        // the page on screen follows at once, not only when the next one is opened
        if (!help->currentPage().isEmpty())
            help->showHelp(help->currentPage());
    }
    finderPreferences()->setStringValue(QStringLiteral("general"), QStringLiteral("language"), language);
    setLanguageFont(language);
}

bool CFinderContext::isPlainEmphasisLanguage(const QString& language)
{
    return language == QLatin1String("zh_CN") || language == QLatin1String("ru");
}

bool CFinderContext::hasPlainEmphasisLanguage()
{
    return isPlainEmphasisLanguage(
        globalPreferences()->getStringValue(QStringLiteral("language"), QStringLiteral("current_language")));
}

// Sets the font of the whole application: 9 points for the languages isPlainEmphasisLanguage()
// names, 8 for the others. Family and style are kept, since the current font is the starting
// point.
void CFinderContext::setLanguageFont(const QString& language)
{
    QFont font = QApplication::font();
    font.setPointSize(isPlainEmphasisLanguage(language) ? 9 : 8);
    QApplication::setFont(font);
}

bool CFinderContext::isHelpAvailable(const QString& language)
{
    const QString value = finderPreferences()->getStringValue(QStringLiteral("help"), language);
    return QFileInfo::exists(QDir(CTarrow::currentPath()).absoluteFilePath(value));
}

// English steps in only when the language has no entry under "help". An entry whose file is
// missing is still returned, which is why switchLanguage() asks isHelpAvailable() first.
QString CFinderContext::helpFilePath(const QString& language)
{
    QString value = finderPreferences()->getStringValue(QStringLiteral("help"), language);
    if (value.isEmpty())
        value = finderPreferences()->getStringValue(QStringLiteral("help"), QStringLiteral("en"));
    return QDir::cleanPath(QDir(CTarrow::currentPath()).absoluteFilePath(value));
}

QString CFinderContext::helpRootPath() const
{
    return QDir::cleanPath(QDir(CTarrow::currentPath()).absoluteFilePath(QStringLiteral("./Help")));
}

QString CFinderContext::localeHelpFolder() const
{
    CHelpWidget* help = helpWidget();
    return help ? QFileInfo(help->getLocaleHelpFilePath()).absolutePath() : QString();
}

QString CFinderContext::capabilityName(unsigned short id)
{
    return propertyMap()->getPropertyName(QStringLiteral("capability"), id);
}

// An unknown name gives -1, so callers must check before converting the result to the unsigned id
// that capabilityName() takes. hardwareId() follows the same rule.
int CFinderContext::capabilityId(const QString& name)
{
    return propertyMap()->getIntValue(QStringLiteral("capability"), name, -1);
}

int CFinderContext::hardwareId(const QString& name)
{
    return propertyMap()->getIntValue(QStringLiteral("Hardware"), name, -1);
}

QString CFinderContext::hardwareName(const unsigned short& id)
{
    return propertyMap()->getPropertyName(QStringLiteral("Hardware"), id);
}

// Before init() and after reset() there is no catalogue; this and the following queries then
// return an empty result instead of failing.
QStringList CFinderContext::sensorTypes() const
{
    return m_catalog ? m_catalog->sensorTypes() : QStringList();
}

QStringList CFinderContext::hardwareNames(const QString& sensorType) const
{
    return m_catalog ? m_catalog->hardwareNames(sensorType) : QStringList();
}

QStringList CFinderContext::capabilities(const QString& sensorType, const QString& hardware) const
{
    return m_catalog ? m_catalog->capabilities(sensorType, hardware) : QStringList();
}

QStringList CFinderContext::softwareVersions(const QString& sensorType) const
{
    return m_catalog ? m_catalog->softwareVersions(sensorType) : QStringList();
}

QMap<QString, QStringList> CFinderContext::hardwareCapabilities(const QString& sensorType, const QString& version) const
{
    return m_catalog ? m_catalog->hardwareCapabilities(sensorType, version) : QMap<QString, QStringList>();
}

// Looks for the exact version first, then for keys under ever shorter prefixes, and returns an
// empty string when nothing fits. An exact key with an empty value counts as not found and also
// goes on to the prefixes.
QString CFinderContext::firmwareToHmiVersion(const QString& section, const QString& firmwareVersion)
{
    CPreferences* map = dataHmiMap();
    const QString value = map->getStringValue(section, firmwareVersion);
    if (!value.isEmpty())
        return value;
    const QStringList keys = map->propertyNames(section);
    const int last = firmwareVersion.lastIndexOf(QLatin1Char('.'));
    if (last < 0)
        return value;
    const QString first = firmwareVersion.left(last);
    const int secondCut = first.lastIndexOf(QLatin1Char('.'));
    QStringList prefixes{first};
    if (secondCut >= 0)
        prefixes << first.left(secondCut);
    for (const QString& prefix : prefixes) {
        // The wildcard "<prefix>.*": a plain prefix is compared as text (a
        // pattern compiled per look-up cost more than the look-up); one with
        // wildcard characters of its own goes through the pattern.
        static const QRegularExpression special(QStringLiteral("[*?\\[\\]\\\\]"));
        const bool plain = !prefix.contains(special);
        const QString dotted = prefix + QLatin1Char('.');
        const QRegularExpression pattern(
            plain ? QString()
                  : QRegularExpression::anchoredPattern(
                        QRegularExpression::wildcardToRegularExpression(prefix + QStringLiteral(".*"))));
        // All keys are tested against the longer prefix before the shorter one gets its turn.
        // Running backwards makes the last listed match win. A key need not end in "*": for
        // "2.5.1", a key "2.5.9" fits the prefix "2.5" just as "2.5.*" does.
        for (int i = keys.size() - 1; i >= 0; --i) {
            const QString& key = keys.at(i);
            // The dot in `dotted` keeps "2.50.1" from matching the prefix "2.5". Keys with a '/'
            // after the prefix are rejected because the "*" of a Qt wildcard does not cross a
            // slash either, so both branches agree.
            const bool match = plain ? key.startsWith(dotted) && key.indexOf(QLatin1Char('/'), dotted.size()) < 0
                                     : pattern.match(key).hasMatch();
            if (match)
                return map->getStringValue(section, key);
        }
    }
    return value;
}
