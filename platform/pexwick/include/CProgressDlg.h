#pragma once
#include "Pexwick_global.h"
#include <QDialog>

class QLabel;
class QProgressBar;

// A progress dialog over 0..maximum (for example bytes of an upload).
class PEXWICK_EXPORT CProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CProgressDlg(int maximum, QWidget* parent = nullptr);
    int progValue() const;
    int maxValue() const;
    void setText(const QString& text);

public slots:
    void setValue(int value);

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};
