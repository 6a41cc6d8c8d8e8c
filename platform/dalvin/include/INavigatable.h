#pragma once
#include "Dalvin_global.h"
#include <QString>

class QWidget;
class CSensor;

// An entry the user can navigate to: the tool entries of the detectors.
class DALVIN_EXPORT INavigatable
{
public:
    virtual ~INavigatable();
    // The framework selects the entry.
    virtual bool activate() = 0;
    // The framework leaves the entry; the entry writes its tabs into the
    // current detector (uploadData) and returns true.
    virtual bool deactivate() = 0;
    // The tab host, created on first use.
    virtual QWidget* widget() = 0;
    virtual QString id() = 0;
    virtual int showDetectorList() = 0;
    virtual void uploadData() = 0;
    virtual void updateData(CSensor* sensor);
    virtual bool isAlignmentDetector();
};
