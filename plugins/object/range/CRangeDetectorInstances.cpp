// The brightness and contrast instances: their algorithm, overlay and result images.
#include "CBrightnessDetector.h"
#include "CBrightnessDetectorInfo.h"
#include "CContrastDetector.h"
#include "CContrastDetectorInfo.h"

#include <InstanceSupport.h>
#include <CDalvin.h>
#include <CJob.h>
#include <Dtc_Brightness.h>
#include <Dtc_Contrast.h>

#include <QSize>

// --- brightness ----------------------------------------------------------------------

CBrightnessDetectorInfo::CBrightnessDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Brightness"),
                         PluginKit::newAtJobSize<CDtc_Brightness>(),
                         new CBrightnessImageWidgetOverlay(id))
{
    // Has to wait for this body: while the base constructor runs, virtual calls don't reach this
    // class's overrides, and sampleImage() and its siblings are still pure virtual.
    completeConstruction();
}

// Takes width before height, but the algorithm wants rows first, so the two swap here: width 640
// and height 480 build CDtc_Brightness(480, 640).
CBrightnessDetectorInfo::CBrightnessDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Brightness"), new CDtc_Brightness(height, width), nullptr)
{
}

// The unchecked downcast holds because both constructors pass in a CDtc_Brightness. const_cast is
// needed since detector() is not const.
CDtc_Brightness* CBrightnessDetectorInfo::brightness() const { return static_cast<CDtc_Brightness*>(const_cast<CBrightnessDetectorInfo*>(this)->detector()); }
// Returns the algorithm's own pointer, not a copy, so the image stays the algorithm's and callers
// must not delete it.
CImage* CBrightnessDetectorInfo::sampleImage() const { return brightness()->m_pSampleImage; }
CImage* CBrightnessDetectorInfo::markImage() const { return brightness()->m_pMarkImage; }
int CBrightnessDetectorInfo::markRow() const { return brightness()->m_nMarkRow; }
int CBrightnessDetectorInfo::markColumn() const { return brightness()->m_nMarkCol; }

// --- contrast -------------------------------------------------------------------------

CContrastDetectorInfo::CContrastDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Contrast"),
                         PluginKit::newAtJobSize<CDtc_Contrast>(),
                         new CContrastImageWidgetOverlay(id))
{
    // Runs last so that the algorithm and overlay handed to the base are already in place.
    completeConstruction();
}

// With a null overlay and no completeConstruction() call, code using such an instance must cope
// with a missing overlay.
CContrastDetectorInfo::CContrastDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Contrast"), new CDtc_Contrast(height, width), nullptr)
{
}

// Keep this cast in step with the algorithm type created in both constructors above.
CDtc_Contrast* CContrastDetectorInfo::contrast() const { return static_cast<CDtc_Contrast*>(const_cast<CContrastDetectorInfo*>(this)->detector()); }
CImage* CContrastDetectorInfo::sampleImage() const { return contrast()->m_pSampleImage; }
CImage* CContrastDetectorInfo::markImage() const { return contrast()->m_pMarkImage; }
int CContrastDetectorInfo::markRow() const { return contrast()->m_nMarkRow; }
int CContrastDetectorInfo::markColumn() const { return contrast()->m_nMarkCol; }
