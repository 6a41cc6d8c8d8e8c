/*
 * Binds the shared range instance to the contrast algorithm and passes on that algorithm's sample
 * and mark images.
 */
#include "CContrastDetectorInfo.h"
#include "CContrastImageWidgetOverlay.h"

#include <Dtc_Contrast.h>
#include <InstanceSupport.h>

CContrastDetectorInfo::CContrastDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Contrast"),
                         PluginKit::newAtJobSize<CDtc_Contrast>(),
                         new CContrastImageWidgetOverlay(id))
{
    // Must follow the base constructor, since virtual calls made before then would miss this
    // class's overrides.
    completeConstruction();
}

// Height goes first to the algorithm, the reverse of this signature.
CContrastDetectorInfo::CContrastDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Contrast"), new CDtc_Contrast(height, width), nullptr)
{
}

// The const_cast is needed because detector() is not const. Both constructors create a
// CDtc_Contrast.
CDtc_Contrast* CContrastDetectorInfo::contrast() const { return static_cast<CDtc_Contrast*>(const_cast<CContrastDetectorInfo*>(this)->detector()); }

CImage* CContrastDetectorInfo::sampleImage() const { return contrast()->m_pSampleImage; }

CImage* CContrastDetectorInfo::markImage() const { return contrast()->m_pMarkImage; }

int CContrastDetectorInfo::markRow() const { return contrast()->m_nMarkRow; }

int CContrastDetectorInfo::markColumn() const { return contrast()->m_nMarkCol; }
