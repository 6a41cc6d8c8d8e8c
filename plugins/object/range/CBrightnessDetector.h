#pragma once
// The brightness detector's tool entry, tab host, parameter tab and image overlay.
#include "CRangeDetector.h"
#include "CRangeDetectorParamTab.h"
#include "CRangeDetectorWidget.h"
#include "CRangeImageWidgetOverlay.h"

QJ_EXPORT const CRangeDetectorWords& brightnessWords();

class QJ_EXPORT CBrightnessImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // One search region, iconic.
    explicit CBrightnessImageWidgetOverlay(const QString& name);
    // No region, not iconic (used by copy).
    CBrightnessImageWidgetOverlay();

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;
};

class QJ_EXPORT CBrightnessDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CBrightnessDetectorParamTab(QWidget* parent = nullptr);
};

class QJ_EXPORT CBrightnessDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CBrightnessDetectorWidget(QWidget* parent = nullptr);
};

class QJ_EXPORT CBrightnessDetector : public CRangeDetector
{
public:
    CBrightnessDetector();

protected:
    CRangeDetectorWidget* createTabHost() override;
};
