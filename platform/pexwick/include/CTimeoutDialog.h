#pragma once
#include "Pexwick_global.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// Counts down from the given seconds while a long operation runs on a peer.
// fwUpdateTimeout() is emitted once when the time runs out (the dialog then
// rejects itself); onFWUpdateSuccess(text) shows the text and accepts.
class PEXWICK_EXPORT CTimeoutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTimeoutDialog(int seconds, QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;
    int remainingSeconds() const;

public slots:
    void onFWUpdateSuccess(const QString& text);

signals:
    void fwUpdateTimeout();

private slots:
    void onTick();

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QTimer* m_timer;
    int m_total;
    int m_left;
    bool m_done = false;
};
