/*
 * Gathers the program's path, its compiled-in versions and the system's name, formats them into
 * one text and passes it to the log, the clipboard and a modal warning box, in that order.
 * reportFatalError drives the other functions and needs a live QApplication for the last two
 * steps.
 */
#include "FatalErrorReport.h"

#include <CBrandSpecific.h>
#include <CLogger.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>

#ifndef ZENTO_FILE_VERSION
// Fallback when the build defines no version. A definition must be a string literal, since
// QStringLiteral takes it below.
#define ZENTO_FILE_VERSION "0.0.0.0"
#endif
#ifndef ZENTO_PRODUCT_VERSION
#define ZENTO_PRODUCT_VERSION "0.0.0"
#endif

QString fatalErrorReportText(const QString& location, const QString& supportAddress, const QString& filePath,
                             const QString& productVersion, const QString& fileVersion, const QString& osVersion)
{
    return QStringLiteral("Application had to be terminated with error in %1.\n"
                          "Please contact technical support at %2.\n"
                          "This information was copied to clipboard.\n\n"
                          "%3\n"
                          "Product: V%4\n"
                          "File: V%5\n"
                          "Windows: %6\n")
        .arg(location, supportAddress, filePath, productVersion, fileVersion, osVersion);
}

int readVersionString(const QString& file, const QString& key, QString& value)
{
    value.clear();
    const QString own = QCoreApplication::applicationFilePath();
    // Comparing canonical paths lets a symbolic link or a relative path to the program count as
    // the same file.
    if (own.isEmpty() || QFileInfo(file).canonicalFilePath() != QFileInfo(own).canonicalFilePath())
        return 4;
    if (key == QLatin1String("FileVersion"))
        value = QStringLiteral(ZENTO_FILE_VERSION);
    else if (key == QLatin1String("ProductVersion"))
        value = QStringLiteral(ZENTO_PRODUCT_VERSION);
    else
        return 1;
    return 0;
}

int windowsVersionString(QString& value)
{
    value = QStringLiteral("?.?.?.?");
    const QString name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    if (name.isEmpty() && kernel.isEmpty())
        return 0;
    // On Linux, the name "Ubuntu 22.04" and kernel "5.15.0" give "Ubuntu 22.04, linux 5.15.0". One
    // empty part still counts as success.
    value = QStringLiteral("%1, %2 %3").arg(name, QSysInfo::kernelType(), kernel);
    return 1;
}

void reportFatalError(const char* location)
{
    const QString path = QCoreApplication::applicationFilePath();
    QString fileVersion;
    QString productVersion;
    QString osVersion;
    // The result codes are dropped: a failed read leaves its value empty and the report still goes
    // out.
    readVersionString(path, QStringLiteral("FileVersion"), fileVersion);
    readVersionString(path, QStringLiteral("ProductVersion"), productVersion);
    windowsVersionString(osVersion);

    const QString text = fatalErrorReportText(QString::fromLatin1(location ? location : ""),
                                              CBrandSpecific::getTechSupportEmail(), path, productVersion,
                                              fileVersion, osVersion);
    // Logged before the box opens, because exec() returns only after the box is closed.
    CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION"));
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
    QMessageBox box(QMessageBox::Warning, CBrandSpecific::getConfigAppName(), text, QMessageBox::Ok);
    box.exec();
}
