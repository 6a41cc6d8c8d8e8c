#pragma once
// The colour list detector's tool entry: its tab host and result view.

#include "ZK_global.h"
#include "CColorToolEntry.h"

#include <QWidget>

class ZK_EXPORT CColorListDetector : public CColorToolEntry
{
public:
    CColorListDetector();
    CColorListDetector(const CColorListDetector& other) = default;
    CColorListDetector& operator=(const CColorListDetector& other) = default;

protected:
    CColorTabHost* createTabHost() override;
    QWidget* createResultView() override;
};
