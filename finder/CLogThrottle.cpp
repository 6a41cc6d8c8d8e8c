/*
 * Holds back repeated log lines by counting them in a hash keyed by kind and sender. log() writes
 * a line or adds to its entry's count, and the timer's onTick() writes due counts, drops entries
 * that stayed quiet and stops the timer once the table is empty. Each write restarts the entry's
 * clock, so the interval runs from the last line written.
 */
#include "CLogThrottle.h"

#include <CLogger.h>

#include <QTimer>

namespace {
// Keys held at most: spoofed senders cannot make the table grow without end;
// beyond it, lines of new senders share one key.
constexpr int MaxKeys = 256;
} // namespace

CLogThrottle::CLogThrottle(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intervalMs(qMax(1, intervalMs))
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &CLogThrottle::onTick);
}

CLogThrottle::~CLogThrottle()
{
    // Counts not yet due would otherwise be lost with the table.
    flush();
}

void CLogThrottle::setInterval(int ms)
{
    m_intervalMs = qMax(1, ms);
    if (m_timer->isActive())
        m_timer->start(m_intervalMs);
}

void CLogThrottle::log(const QString& sender, const QString& kind, const QString& text, const QString& level)
{
    QString key = kind + QLatin1Char('\n') + sender;
    // The shared key is one per kind, so the table may pass 256 entries by as many as there are
    // kinds.
    if (!m_entries.contains(key) && m_entries.size() >= MaxKeys)
        key = kind + QStringLiteral("\n*");
    Entry& e = m_entries[key];
    e.text = text;
    e.level = level;
    if (!m_timer->isActive())
        m_timer->start(m_intervalMs);
    // With 10000 ms, a line at 0 s is written, lines at 2 s and 5 s only raise repeats to 2.
    if (e.since.isValid() && e.since.elapsed() < m_intervalMs) {
        ++e.repeats;
        return;
    }
    writeRepeats(e);
    CLogger::displayMessage(text, level);
    e.since.start();
}

void CLogThrottle::writeRepeats(Entry& e)
{
    if (e.repeats == 0)
        return;
    CLogger::displayMessage(QStringLiteral("%1 (repeated %2 times in %3 s)")
                                .arg(e.text)
                                .arg(e.repeats)
                                .arg(QString::number(qMax<qint64>(e.since.elapsed(), 1) / 1000.0, 'f', 1)),
                            e.level);
    e.repeats = 0;
    e.since.start();
}

void CLogThrottle::onTick()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = it.value();
        if (e.repeats > 0 && e.since.elapsed() >= m_intervalMs)
            writeRepeats(e);
        if (e.repeats > 0) {
            ++it;
        } else if (!e.since.isValid() || e.since.elapsed() >= m_intervalMs) {
            // quiet for a whole interval: its next line is written at once again
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (m_entries.isEmpty())
        m_timer->stop();
}

void CLogThrottle::flush()
{
    for (Entry& e : m_entries)
        writeRepeats(e);
}
