#pragma once
#include "Dalvin_global.h"
#include <ITranslatable.h>
#include <QWidget>

class QComboBox;
class QLabel;
class CDetectorInfo;

// The "m_Channel" tab of colour sensors: which channel of the colour image a
// single-channel detector works on. It shows and writes the algorithm's
// m_eColor (COLOR_SINGLE) and m_nChannelSingle (1 grey, 6..8 RGB, 12..14 HSV,
// 15..17 Lab). updateData fills it with signals blocked; a user change emits
// dataChanged(); uploadData writes into the current detector of the active job.
class DALVIN_EXPORT CChannelSelectionTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CChannelSelectionTab(QWidget* parent = nullptr);
    ~CChannelSelectionTab() override;
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    int currentChannel() const;
    void setCurrentChannel(int channel);
    void reloadString() override;

signals:
    void dataChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_pLabel;
    QComboBox* m_pChannels;
    CDetectorInfo* m_pInfo = nullptr;
};
