#pragma once
#include "Pexwick_global.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// A busy dialog with a message and a running bar that rejects itself after a
// time-out. The soft-reset flag marks a dialog that waits for a sensor reset.
class PEXWICK_EXPORT CProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CProgressDialog(QWidget* parent = nullptr);
    // kind 0: busy bar without percentage; otherwise a 0..100 bar.
    void setText(const QString& text, int kind = 0);
    QString text() const;
    void setTimeOut(int milliseconds);
    int timeOut() const;
    void setSoftResetofSensor(bool on);
    bool isSoftResetofSensor() const;
    void setValue(int percent);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QTimer* m_timer;
    int m_timeout = 0;
    bool m_softReset = false;
};
