#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// Log lines caused by what any host may send (unwanted datagrams, stray
// answers): the first line of a sender and kind is written at once; further
// ones within the interval are only counted, and the count is written once
// when the interval ends. A flood of datagrams costs a few lines, not one each.
class CLogThrottle : public QObject
{
    Q_OBJECT

public:
    explicit CLogThrottle(int intervalMs = 10000, QObject* parent = nullptr);
    ~CLogThrottle() override;

    // `sender` and `kind` tell which lines count as repeats of each other.
    void log(const QString& sender, const QString& kind, const QString& text, const QString& level);
    void setInterval(int ms);
    int interval() const { return m_intervalMs; }
    // Writes the counts held now (also done when the interval ends).
    void flush();

private:
    struct Entry
    {
        QElapsedTimer since; // the line last written
        int repeats = 0;
        QString text;
        QString level;
    };
    void writeRepeats(Entry& e);
    void onTick();

    int m_intervalMs;
    QHash<QString, Entry> m_entries;
    QTimer* m_timer;
};
