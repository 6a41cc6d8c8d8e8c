#pragma once
// The tab host the contour and pattern-matching alignments share: a channel
// tab on colour sensors, then the parameter tab; it forwards the overlay's
// pattern and the found pattern to the parameter tab.
#include "Alignment_global.h"
#include "CAlignmentTabHost.h"
#include "IMatchingAlignmentHost.h"

#include <QImage>

class CMatchingAlignmentParamTab;

class ALIGNMENT_EXPORT CMatchingAlignmentWidget : public CAlignmentTabHost, public IMatchingAlignmentHost
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info, bool fromResult = false) override;

public slots:
    void onPatternChanged(CImageWidgetOverlay* overlay) override;
    void setResultPattern(QImage image) override;

private slots:
    void onTeachParamDataChangedGeneral();

protected:
    CMatchingAlignmentWidget(CMatchingAlignmentParamTab* paramTab, QWidget* parent);

    CMatchingAlignmentParamTab* m_pParamTab;
};
