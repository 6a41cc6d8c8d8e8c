/*
 * Holds the current brand and serves its preferences, images, style and font to the whole process
 * through one shared instance. init chooses the brand and reads its configuration at once; without
 * init, the first call of getBrandData reads that of the default brand. Image requests go through
 * a path check and then a search in the brand's own folder before the shared one. Nothing here
 * locks, so calls from several threads need outside ordering.
 */
#include "CCustomisationManager.h"

#include "CBrandSpecific.h"
#include "CLogger.h"
#include "CPreferences.h"
#include "CTarrow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

bool guiRunning()
{
    // The cast gives null both for a console program and when no application object exists yet.
    // Pixmaps need the GUI application, so the image getters return null images in those cases.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A relative path that stays below its folder.
bool isSafeRelative(const QString& fileName)
{
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName) || fileName.contains(QLatin1Char('\\')))
        return false;
    // Splitting keeps empty parts, so "a//b" and "a/" are refused along with "." and "..", while
    // "icons/a.png" passes.
    const QStringList parts = fileName.split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String("."))
            return false;
    return true;
}

} // namespace

CCustomisationManager::CCustomisationManager()
    : m_brand(CBrandSpecific::defaultBrand())
    , m_brandData(new CPreferences)
{
}

CCustomisationManager* CCustomisationManager::getInstance()
{
    // lives until the program ends
    static CCustomisationManager* instance = new CCustomisationManager;
    return instance;
}

bool CCustomisationManager::init(const QString& brand, const QString& brandFolder)
{
    // An empty folder is allowed and makes brandFolder fall back to the default location.
    m_brandFolder = QDir::fromNativeSeparators(brandFolder);
    bool ok = true;
    if (CBrandSpecific::isValidBrandName(brand)) {
        m_brand = brand;
    } else {
        CLogger::displayMessage(QStringLiteral("CCustomisationManager: brand name \"%1\" refused, using \"%2\"")
                                    .arg(brand, CBrandSpecific::defaultBrand()),
                                QStringLiteral("LOG_EXCEPTION"));
        // After a refused name the manager is still usable with the default brand. The false
        // result reports only the name, not whether a configuration file was found or read.
        m_brand = CBrandSpecific::defaultBrand();
        ok = false;
    }
    m_loaded = false;
    loadBrandData();
    return ok;
}

QString CCustomisationManager::brand() const
{
    return m_brand;
}

QString CCustomisationManager::brandFolder() const
{
    if (!m_brandFolder.isEmpty())
        return m_brandFolder;
    // Two levels above the program folder: a program in "/a/b/c" gets "/a/Brand".
    return QDir::cleanPath(CTarrow::currentPath() + QStringLiteral("/../../Brand"));
}

QString CCustomisationManager::dataDir() const
{
    return CTarrow::currentPath() + QStringLiteral("/Data");
}

void CCustomisationManager::loadBrandData()
{
    // Set before reading, and kept even when the file is missing, so getBrandData does not search
    // and log again on each call.
    m_loaded = true;
    // Reading into a fresh object means a missing or malformed file leaves the data empty rather
    // than keeping the previous brand's values. The content is then copied into the existing
    // object, so pointers handed out by getBrandData stay valid across init.
    CPreferences fresh;
    const QString path = CBrandSpecific::brandConfigPath(m_brand);
    if (QFileInfo::exists(path))
        fresh.loadFromXmlFile(path);
    else
        CLogger::displayMessage(QStringLiteral("CCustomisationManager: no brand configuration \"%1\"").arg(path),
                                QStringLiteral("LOG_INFO"));
    *m_brandData = fresh;
}

CPreferences* CCustomisationManager::getBrandData()
{
    if (!m_loaded)
        loadBrandData();
    return m_brandData;
}

QString CCustomisationManager::imagePath(const QString& fileName) const
{
    const QString name = QDir::fromNativeSeparators(fileName);
    if (!isSafeRelative(name))
        return QString();
    const QString folder = brandFolder();
    // Order matters: the brand's own file hides a shared one of the same name, and a brand needs
    // to supply only the images that differ.
    const QString candidates[] = {folder + QLatin1Char('/') + m_brand + QLatin1Char('/') + name,
                                  folder + QLatin1Char('/') + name};
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    return QString();
}

QPixmap CCustomisationManager::getPixmap(const QString& fileName) const
{
    if (!guiRunning())
        return QPixmap();
    const QString path = imagePath(fileName);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon CCustomisationManager::getIcon(const QString& fileName) const
{
    if (!guiRunning())
        return QIcon();
    const QString path = imagePath(fileName);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QPixmap CCustomisationManager::getScaledPixmap(int index)
{
    const QString file = getBrandData()->getStringValue(QStringLiteral("scaled_pixmap"), QString::number(index));
    // Without an entry the file name is empty, which imagePath refuses, so the result is a null
    // pixmap.
    const QPixmap p = getPixmap(file);
    if (p.isNull())
        return p;
    // The aspect ratio is kept, so 16 x 16 is a limit and not the exact size: a 64 x 32 image
    // becomes 16 x 8.
    return p.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString CCustomisationManager::getStyle()
{
    return getBrandData()->getStringValue(QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("Fusion"));
}

QFont CCustomisationManager::getFont()
{
    QFont font;
    const QString family = getBrandData()->getStringValue(QStringLiteral("font"), QStringLiteral("family"));
    if (!family.isEmpty())
        font.setFamily(family);
    // A missing or non-numeric size gives 8 points. A number outside 1 to 199, such as 0, leaves
    // the size of the default font instead.
    const int size = getBrandData()->getIntValue(QStringLiteral("font"), QStringLiteral("size"), 8);
    if (size > 0 && size < 200)
        font.setPointSize(size);
    return font;
}
