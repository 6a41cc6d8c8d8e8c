/*
 * Gives the parameter tabs their common ground: finding the detector to edit through sensor and
 * active job, the image size to work with, translation, and silencing controls while they are
 * filled.
 */
#include "CMatchingParamTab.h"

#include "CContourDetectorInfo.h"
#include "CMatchingDetectorInfo.h"
#include "MatchingUiSupport.h"

#include <CJob.h>
#include <CSensor.h>

using namespace MatchingUi;

CMatchingParamTab::CMatchingParamTab(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
}

CMatchingDetectorInfo* CMatchingParamTab::currentInstance(bool contour)
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CMatchingDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    // A tab writes only into an instance of its own detector.
    if (info && (qobject_cast<CContourDetectorInfo*>(info) != nullptr) != contour) return nullptr;
    return info;
}

QSize CMatchingParamTab::jobImageSize()
{
    CJob* job = fw()->activeJob();
    return job ? job->imageSize() : QSize(640, 480);
}

// The runtime class name is the translation context, so a derived tab's keys are looked up under
// that tab's own name.
QString CMatchingParamTab::tr2(const char* key) const { return QCoreApplication::translate(metaObject()->className(), key); }

void CMatchingParamTab::blockControls(bool block)
{
    // The search covers nested children but not the tab itself, whose own signals still go out.
    for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(block);
}
