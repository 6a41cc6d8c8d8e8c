#pragma once
// The colour value detector's tool entry: its tab host and result view.

#include "ZK_global.h"
#include "CColorToolEntry.h"

#include <QWidget>

class ZK_EXPORT CColorValueDetector : public CColorToolEntry
{
public:
    CColorValueDetector();
    CColorValueDetector(const CColorValueDetector& other) = default;
    CColorValueDetector& operator=(const CColorValueDetector& other) = default;

protected:
    CColorTabHost* createTabHost() override;
    QWidget* createResultView() override;
};
