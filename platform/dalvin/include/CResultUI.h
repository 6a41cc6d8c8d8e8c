#pragma once
#include "Dalvin_global.h"
#include <QList>
#include <QString>

class CDetectorInfo;

// Second base of every result widget (after QWidget).
// updateResultData refreshes the widget from the instance's results (the
// default does nothing); getResultParamStrings fills the text with one line
// per shown result item ("name: value") and returns their ids (the default
// lists the overall result and the score of the current detector).
class DALVIN_EXPORT CResultUI
{
public:
    virtual void updateResultData(CDetectorInfo* info);
    virtual QList<int> getResultParamStrings(QString& text);
};
