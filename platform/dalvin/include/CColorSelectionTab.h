#pragma once
#include "Dalvin_global.h"
#include <ITranslatable.h>
#include <QWidget>

class QComboBox;
class QCheckBox;
class QLabel;
class CDetectorInfo;

// The colour tab of colour detectors: the colour model (RGB, HSV, LAB) and
// the active channels. It reads and writes the algorithm's m_eColor and, when
// the detector has them, the four channel flags handed through
// setChannelFlags/channelFlags. dataChanged() follows a user change;
// colorModelChanged(model) a change of the model.
class DALVIN_EXPORT CColorSelectionTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorSelectionTab(QWidget* parent = nullptr);
    ~CColorSelectionTab() override;
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    int colorModel() const;
    void setColorModel(int model);
    void setChannelFlags(const bool active[4]);
    void channelFlags(bool active[4]) const;
    void reloadString() override;

signals:
    void dataChanged();
    void colorModelChanged(int model);

protected:
    // Its help page comes up with it, as with the grey channel tab.
    void showEvent(QShowEvent* e) override;

private:
    void refreshChannels();
    QLabel* m_pModelLabel;
    QComboBox* m_pModel;
    QCheckBox* m_pChannel[4];
    CDetectorInfo* m_pInfo = nullptr;
};
