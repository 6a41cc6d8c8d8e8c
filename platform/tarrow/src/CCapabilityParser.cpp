/*
 * Reads capability lists from preferences in which each section is one capability and repeated
 * "module" and "detector" entries are its contents. Entries keep file order and duplicates;
 * unusable ones are left out, so a result may be shorter than the file's list.
 */
#include "CCapabilityParser.h"

#include "CLogger.h"

#include <QRegularExpression>

CCapabilityParser::CCapabilityParser() = default;
CCapabilityParser::~CCapabilityParser() = default;

QStringList CCapabilityParser::getModules(const QString& capability) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    QStringList modules;
    for (const QString& m : getStringValues(capability, QStringLiteral("module"))) {
        const QString name = m.trimmed();
        // The pattern bars a leading dot and any slash but would let "a..b" through, hence the
        // second test.
        if (plain.match(name).hasMatch() && !name.contains(QLatin1String(".."))) {
            modules.append(name);
        } else {
            CLogger::displayMessage(QStringLiteral("CCapabilityParser: module name \"%1\" refused").arg(name),
                                    QStringLiteral("LOG_EXCEPTION"));
        }
    }
    return modules;
}

QStringList CCapabilityParser::getDetectorIds(const QString& capability) const
{
    QStringList ids;
    for (const QString& id : getStringValues(capability, QStringLiteral("detector"))) {
        const QString t = id.trimmed();
        if (!t.isEmpty())
            ids.append(t);
    }
    return ids;
}

QStringList CCapabilityParser::capabilities() const
{
    return sectionNames();
}

QString CCapabilityParser::highestCapability() const
{
    QString best;
    // Starting at -1 lets capability 0 win. Values compare as numbers, so "10" beats "2"; on a tie
    // the first section stays, and without a numeric name the result is empty.
    qint64 bestValue = -1;
    for (const QString& c : sectionNames()) {
        bool ok = false;
        const qint64 v = c.trimmed().toLongLong(&ok);
        if (ok && v > bestValue) {
            bestValue = v;
            best = c;
        }
    }
    return best;
}
