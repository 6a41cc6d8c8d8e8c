#pragma once
#include "QJ_global.h"

#include <CResultUI.h>
#include <QWidget>

// The empty result widget of the brightness, contrast and grey-level tool
// entries: the framework's CResultUI defaults act on it.
class QJ_EXPORT CResultWidget : public QWidget, public CResultUI
{
    Q_OBJECT
public:
    explicit CResultWidget(QWidget* parent = nullptr);
};
