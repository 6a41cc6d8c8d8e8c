/*
 * Tab host for the pattern-matching settings; the matching base class supplies its behaviour.
 */
#pragma once

#include "CMatchingDetectorWidget.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CPatternMatchingDetectorWidget : public CMatchingDetectorWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingDetectorWidget(QWidget* parent = nullptr);
};
