#pragma once

// A throw-away program folder for engine tests: brand configuration,
// capability table, plug-in descriptors and copies of the test libraries.

#include <CTarrow.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

class CKanvelTestPeer;

struct ProgramFolder
{
    QTemporaryDir dir;

    ProgramFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("plugin"));
        QDir(dir.path()).mkpath(QStringLiteral("Data/Object"));
        CTarrow::setCurrentPath(dir.path());
    }
    ~ProgramFolder() { CTarrow::setCurrentPath(QString()); }

    QString path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }

    void write(const QString& relative, const QByteArray& text) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        file.write(text);
    }

    // A copy of a test library under the name the engine looks for.
    void library(const char* built, const QString& as) const
    {
        const QString source = QStringLiteral(KT_LIB_DIR "/lib%1.so").arg(QLatin1String(built));
        ASSERT_TRUE(QFile::copy(source, path(as))) << source.toStdString();
    }

    // Brand "Zento": sensor type 1 lives in "Object", 7 in "Allround" (no table).
    void brand(const QString& brand = QStringLiteral("Zento")) const
    {
        write(QStringLiteral("Data/Config_%1.xml").arg(brand),
              "<?xml version=\"1.0\"?><preferences><section name=\"Sensor\">"
              "<entry key=\"Object\">1</entry><entry key=\"Allround\">7</entry>"
              "</section></preferences>");
    }

    // Capability 1: module Alpha with the brightness detector; 3: Alpha, Beta
    // with brightness and blob; 2 (on hardware 5 only): Beta.
    void capabilityTable() const
    {
        write(QStringLiteral("Data/Object/DetectorCapabilityTable.xml"),
              "<?xml version=\"1.0\"?><capabilities>"
              "<section name=\"1\"><entry key=\"module\">Alpha</entry>"
              "<entry key=\"detector\">Navigatable.Detector.Brightness</entry></section>"
              "<section name=\"3\"><entry key=\"module\">Alpha</entry><entry key=\"module\">Beta</entry>"
              "<entry key=\"detector\">Navigatable.Detector.Brightness</entry>"
              "<entry key=\"detector\">Navigatable.Detector.Blob</entry></section>"
              "<section name=\"2\"><entry key=\"module\" hardwareType=\"5\">Beta</entry></section>"
              "</capabilities>");
    }

    void descriptor(const QString& module, const QByteArray& xml) const
    {
        write(QStringLiteral("plugin/%1.xml").arg(module), xml);
    }
};

inline QStringList takeLog()
{
    QCoreApplication* app = QCoreApplication::instance();
    const QStringList log = app->property("ktLog").toStringList();
    app->setProperty("ktLog", QStringList());
    return log;
}
