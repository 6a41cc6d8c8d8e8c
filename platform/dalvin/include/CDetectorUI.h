#pragma once
#include "Dalvin_global.h"
#include "INavigatable.h"
#include <ITranslatable.h>
#include <QPointer>
#include <QString>

class CDetectorInfo;
class QWidget;

// Tool entry of one detector type, created by a plug-in's detector handler
// (createDetector). The framework lists it in the tool list (detectorName,
// description, iconFilePath), shows widget() as the tab host and resultWidget()
// below the image while an instance of the detector is current.
//
// The framework calls, when the current detector changes:
//   oldEntry->deactivate()  (uploads the tabs into the old current detector),
//   oldEntry->disconnectSignal(),
//   job->setCurrentDetector(new),
//   newEntry->updateData(newInstance), newEntry->activate().
class DALVIN_EXPORT CDetectorUI : public INavigatable, public ITranslatable
{
public:
    CDetectorUI();
    ~CDetectorUI() override;

    virtual QString detectorName() = 0;
    virtual QString description();
    virtual QString iconFilePath();
    virtual QWidget* resultWidget() = 0;
    virtual void showResultHelp() = 0;
    virtual void setDetectorInfo(CDetectorInfo* info);
    virtual CDetectorInfo* detectorInfo();
    // A small widget that shows the region symbol of the detector (may be null).
    virtual QWidget* roiSymbol();
    virtual void updateData(CDetectorInfo* info) = 0;
    virtual void disconnectSignal();
    virtual void resetUI();

    using INavigatable::updateData;
    void reloadString() override;

protected:
    // Cleared when the instance is deleted, whoever deletes it.
    QPointer<CDetectorInfo> m_pDetectorInfo;
};
