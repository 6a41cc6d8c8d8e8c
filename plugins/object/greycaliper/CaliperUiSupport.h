/*
 * Finds the caliper instance or algorithm a page works on and retranslates combo boxes from a
 * table of data values and text keys.
 */
#pragma once
// What the caliper detector's pages share.

#include "CCaliperDetectorInfo.h"

#include <FrameworkAccess.h>
#include <CJob.h>
#include <CSensor.h>
#include <Dtc_Caliper.h>

#include <QComboBox>

#include <cmath>
#include <memory>
#include <vector>

namespace CaliperUi {

inline CCaliperDetectorInfo* currentCaliper()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CCaliperDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    // An instance without its algorithm counts as none, so callers need only one null check.
    return info && info->caliper() ? info : nullptr;
}

inline CDtc_Caliper* caliperOf(CDetectorInfo* info) { return info ? dynamic_cast<CDtc_Caliper*>(info->detector()) : nullptr; }

struct Item
{
    int data;
    const char* key;
};

template <typename Tr, size_t N>
void retranslateItems(QComboBox* combo, const Item (&items)[N], Tr tr)
{
    for (int i = 0; i < combo->count(); ++i) {
        QString text;
        // Entries are matched by item data, not position, so a combo box may list them in another
        // order or leave some out. An entry without a match gets an empty text.
        for (const Item& item : items)
            if (item.data == combo->itemData(i).toInt()) text = tr(item.key);
        combo->setItemText(i, text);
    }
}

} // namespace CaliperUi
