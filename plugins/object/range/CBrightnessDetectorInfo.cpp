/*
 * Binds the shared range instance to the brightness algorithm and passes on that algorithm's
 * sample and mark images.
 */
#include "CBrightnessDetectorInfo.h"
#include "CBrightnessImageWidgetOverlay.h"

#include <Dtc_Brightness.h>
#include <InstanceSupport.h>

CBrightnessDetectorInfo::CBrightnessDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Brightness"),
                         PluginKit::newAtJobSize<CDtc_Brightness>(),
                         new CBrightnessImageWidgetOverlay(id))
{
    // Called from this body because virtual calls reach this class only once the base constructor
    // has finished.
    completeConstruction();
}

// The algorithm takes height first, the reverse of this signature. Without an overlay the
// construction is not completed.
CBrightnessDetectorInfo::CBrightnessDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Brightness"), new CDtc_Brightness(height, width), nullptr)
{
}

// Both constructors create a CDtc_Brightness, so the static cast holds.
CDtc_Brightness* CBrightnessDetectorInfo::brightness() const { return static_cast<CDtc_Brightness*>(const_cast<CBrightnessDetectorInfo*>(this)->detector()); }

CImage* CBrightnessDetectorInfo::sampleImage() const { return brightness()->m_pSampleImage; }

CImage* CBrightnessDetectorInfo::markImage() const { return brightness()->m_pMarkImage; }

int CBrightnessDetectorInfo::markRow() const { return brightness()->m_nMarkRow; }

int CBrightnessDetectorInfo::markColumn() const { return brightness()->m_nMarkCol; }
