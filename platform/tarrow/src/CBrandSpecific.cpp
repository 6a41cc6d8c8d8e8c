/*
 * Turns the current brand's configuration into the names, titles and notices that programs show,
 * with a built-in text wherever the configuration gives none. The text getters read the
 * preferences held by CCustomisationManager, which loads them on first use, so a getter may be
 * called before init and then sees the default brand. That manager in turn calls back here for the
 * default brand, the name check and the configuration path; those three must not read brand data,
 * or loading would call itself.
 */
#include "CBrandSpecific.h"

#include "CCustomisationManager.h"
#include "CPreferences.h"
#include "CTarrow.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const QString kBrandSection = QStringLiteral("brand");

// An entry that is present but empty counts as missing, so a brand cannot blank out a text that
// has a fallback.
QString brandText(const char* key, const QString& fallback)
{
    const CPreferences* data = CCustomisationManager::getInstance()->getBrandData();
    const QString v = data->getStringValue(kBrandSection, QString::fromLatin1(key));
    return v.isEmpty() ? fallback : v;
}

QString numbered(const char* section, int number)
{
    const CPreferences* data = CCustomisationManager::getInstance()->getBrandData();
    return data->getStringValue(QString::fromLatin1(section), QString::number(number));
}

// The configured value is a translation key, not the final text. A number without an entry comes
// back as digits, so an unlisted type 7 shows as "7" and never as an empty label.
QString translatedNumbered(const char* section, int number)
{
    const QString key = numbered(section, number);
    if (key.isEmpty())
        return QString::number(number);
    return QCoreApplication::translate("CBrandSpecific", key.toUtf8().constData());
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return re.match(name).hasMatch();
}

} // namespace

QString CBrandSpecific::defaultBrand()
{
    return QStringLiteral("Zento");
}

bool CBrandSpecific::isValidBrandName(const QString& brand)
{
    return isPlainName(brand);
}

QString CBrandSpecific::brandConfigPath(const QString& brand)
{
    // The name becomes part of a file name. Since a slash or dot fails the check, "../x" yields an
    // empty path instead of one outside the Data folder.
    if (!isValidBrandName(brand))
        return QString();
    return CTarrow::currentPath() + QStringLiteral("/Data/Config_") + brand + QStringLiteral(".xml");
}

QString CBrandSpecific::getConfigAppName()
{
    return brandText("config_app_name", QStringLiteral("Zento Config"));
}

QString CBrandSpecific::getConfigTitle(int sensorType)
{
    // The title falls back in steps: the entry for this sensor type, then config_app_name, then
    // the built-in name.
    const QString title = numbered("config_title", sensorType);
    return title.isEmpty() ? getConfigAppName() : title;
}

QString CBrandSpecific::getFinderAppName()
{
    return brandText("finder_app_name", QStringLiteral("Zento Find"));
}

QString CBrandSpecific::getFinderWindowTitle()
{
    return brandText("finder_window_title", getFinderAppName());
}

QString CBrandSpecific::getViewAppName()
{
    return brandText("view_app_name", QStringLiteral("Zento View"));
}

QString CBrandSpecific::getAutostartBatchname()
{
    const QString fallback = QStringLiteral("ZentoAutostart");
    const QString name = brandText("autostart_batchname", fallback);
    // The configured name is checked after the lookup, and one such as "my start" is replaced as a
    // whole, not repaired.
    return isPlainName(name) ? name : fallback;
}

QString CBrandSpecific::getCopyRightString()
{
    return brandText("copyright", QStringLiteral("Copyright (C) Zento. All rights reserved."));
}

QString CBrandSpecific::getRightsNotice()
{
    return brandText("rights_notice", getCopyRightString());
}

QString CBrandSpecific::getTechSupportEmail()
{
    return brandText("tech_support_email", QStringLiteral("support@zento.invalid"));
}

QString CBrandSpecific::getWebsiteLink()
{
    return brandText("website_link", QString());
}

QString CBrandSpecific::getHardwareName()
{
    return brandText("hardware_name", QStringLiteral("Zento vision sensor"));
}

QString CBrandSpecific::getVisionsensorAboutLabel()
{
    return brandText("visionsensor_about_label", getHardwareName());
}

QString CBrandSpecific::getSensorTypeTranslatedString(int sensorType)
{
    return translatedNumbered("sensor_type", sensorType);
}

QString CBrandSpecific::getCapabilityString(int capability)
{
    return translatedNumbered("capability", capability);
}

QString CBrandSpecific::getHWPlatformString(int platform)
{
    return translatedNumbered("hw_platform", platform);
}
