#pragma once
// The colour area detector's tool entry: its tab host and result view.

#include "ZK_global.h"
#include "CColorToolEntry.h"

class ZK_EXPORT CColorAreaDetector : public CColorToolEntry
{
public:
    CColorAreaDetector();
    CColorAreaDetector(const CColorAreaDetector& other) = default;
    CColorAreaDetector& operator=(const CColorAreaDetector& other) = default;
    // "ZvResults.html" in sensor mode 3, else "ZcResult.html".
    void showResultHelp() override;

protected:
    CColorTabHost* createTabHost() override;
};
