#pragma once
#include "Dalvin_global.h"
#include <QObject>

// Application-wide event filter installed by the configuration program before
// the engine starts: turns F1 into the current help page and keeps the
// framework's busy cursor consistent.
class DALVIN_EXPORT CMainEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit CMainEventFilter(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
