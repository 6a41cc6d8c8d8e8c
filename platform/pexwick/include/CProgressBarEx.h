#pragma once
#include "Pexwick_global.h"
#include <QProgressBar>

// A progress bar that shows its text inside ("%p %" or a given text) and
// can be coloured for pass (green) or fail (red).
class PEXWICK_EXPORT CProgressBarEx : public QProgressBar
{
    Q_OBJECT
public:
    explicit CProgressBarEx(QWidget* parent = nullptr);
    void setBarText(const QString& text);
    void setPassColor(bool pass);
    QString text() const override;

private:
    QString m_text;
};
