#pragma once
// The contrast detector's tool entry, tab host, parameter tab and image overlay.
#include "CRangeDetector.h"
#include "CRangeDetectorParamTab.h"
#include "CRangeDetectorWidget.h"
#include "CRangeImageWidgetOverlay.h"

QJ_EXPORT const CRangeDetectorWords& contrastWords();

class QJ_EXPORT CContrastImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // One search region, iconic.
    explicit CContrastImageWidgetOverlay(const QString& name);
    // No region, not iconic (used by copy).
    CContrastImageWidgetOverlay();

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;
};

class QJ_EXPORT CContrastDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CContrastDetectorParamTab(QWidget* parent = nullptr);
};

class QJ_EXPORT CContrastDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CContrastDetectorWidget(QWidget* parent = nullptr);
};

class QJ_EXPORT CContrastDetector : public CRangeDetector
{
public:
    CContrastDetector();

protected:
    CRangeDetectorWidget* createTabHost() override;
};
