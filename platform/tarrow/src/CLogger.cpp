#include "CLogger.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <memory>

namespace {

struct LogState
{
    QMutex mutex;
    std::unique_ptr<QFile> file;
    bool toStderr = true;
};

LogState& state()
{
    static LogState s;
    return s;
}

void writeLine(const QString& text, const QString& level)
{
    LogState& s = state();
    {
        // Nowhere to write (fuzz targets, quiet tests): no time stamp, no formatting.
        QMutexLocker lock(&s.mutex);
        if (!s.toStderr && !s.file)
            return;
    }
    const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                             + QLatin1Char(' ') + CLogger::formatLine(text, level) + QLatin1Char('\n'))
                                .toUtf8();
    QMutexLocker lock(&s.mutex);
    // Function entry and exit traces go to the log file only: on the console
    // they would bury the messages a user needs.
    const bool trace = level == QLatin1String("LOG_ENTER") || level == QLatin1String("LOG_EXIT");
    // With a log file, information lines are the log's too; stderr keeps what a
    // person must see.
    const bool quiet = trace || (s.file && level == QLatin1String("LOG_INFO"));
    if (s.toStderr && !quiet) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (s.file) {
        s.file->write(line);
        s.file->flush();
    }
}

} // namespace

QString CLogger::formatLine(const QString& text, const QString& level)
{
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QString l = level;
    l.replace(QLatin1Char('\r'), QLatin1Char(' '));
    l.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t + QLatin1Char(' ') + l;
}

void CLogger::displayMessage(const QString& text, const QString& level)
{
    writeLine(text, level);
}

void CLogger::logMessage(const QString& text, const QString& level)
{
    writeLine(text, level);
}

bool CLogger::setLogFile(const QString& path)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.file.reset();
    if (path.isEmpty())
        return true;
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    s.file = std::move(f);
    return true;
}

QString CLogger::logFile()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.file ? s.file->fileName() : QString();
}

void CLogger::setStderrEnabled(bool enabled)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.toStderr = enabled;
}

