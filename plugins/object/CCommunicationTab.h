#pragma once
// The output tab: edits the output-data mask the framework keeps on every
// detector instance (bits: 0 position, 1 angle, 2 delta positions, 3 delta
// angle, 4 direction, 5 scale in the contour form). No detector of this
// plug-in places it yet.

#include "QJ_global.h"

#include <ITranslatable.h>
#include <QWidget>

class CDetectorInfo;
class QCheckBox;
class QGroupBox;

class QJ_EXPORT CCommunicationTab : public QWidget, public ITranslatable
{
public:
    explicit CCommunicationTab(QWidget* parent = nullptr);
    ~CCommunicationTab() override;
    // Ticks the boxes of the instance's mask (signals blocked).
    void updateData(CDetectorInfo* info);
    // Writes the mask of the boxes into the current detector of the active job.
    void uploadData();
    void reloadString() override;

    QCheckBox* box(int bit) const;

protected:
    CCommunicationTab(QWidget* parent, bool withScale);

private:
    void build(bool withScale);
    QCheckBox* m_pPosition = nullptr;
    QCheckBox* m_pDeltaPositions = nullptr;
    QCheckBox* m_pAngle = nullptr;
    QCheckBox* m_pDeltaAngle = nullptr;
    QCheckBox* m_pDirection = nullptr;
    QCheckBox* m_pScale = nullptr;
    QGroupBox* m_pGroup = nullptr;
};
