#include "CMatchingInstance.h"

#include "CMatchingOverlay.h"

#include <CLogger.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Image.h>

#include <QImage>

#include <cstring>

namespace PluginKit {

CMatchingInstance::CMatchingInstance(const QString& id) : CDetectorInfo(id) {}

void CMatchingInstance::connectPatternSignals(CMatchingOverlay* overlay, QObject* host)
{
    connect(overlay, &CImageWidgetOverlay::roiResizeCompleted, this, &CMatchingInstance::onROIResizedCompleted);
    // String form: the host is a class of the plug-in.
    if (host && host->metaObject()->indexOfSlot("onPatternChanged(CImageWidgetOverlay*)") >= 0)
        connect(overlay, SIGNAL(overlayPatternChanged(CImageWidgetOverlay*)), host,
                SLOT(onPatternChanged(CImageWidgetOverlay*)));
    connect(overlay, &CMatchingOverlay::overlayPatternChanged, this, &CMatchingInstance::onPatternChanged);
}

void CMatchingInstance::lendPattern(CImage*& own, const CImage* pattern)
{
    CImage* copy = nullptr;
    if (pattern && pattern->m_pPlane[0] && pattern->m_nRows > 0 && pattern->m_nCols > 0) {
        copy = new CImage(pattern->m_nRows, pattern->m_nCols, COLOR_SINGLE);
        std::memcpy(copy->m_pPlane[0], pattern->m_pPlane[0], size_t(pattern->m_nRows) * size_t(pattern->m_nCols));
    }
    delete own;
    own = copy;
}

void CMatchingInstance::reportTeach(bool taught)
{
    const QString text = taught ? QStringLiteral("teach of detector %1 succeeded.\n")
                                      .arg(m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0)
                                : QStringLiteral("Error: teach failed!\n");
    CLogger::displayMessage(text, QStringLiteral("LOG_INFO"));
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->setResultROI(static_cast<unsigned char>(0), taught);
}

void CMatchingInstance::showPassRange(double min, double max)
{
    if (!m_pImageWidgetOverlay)
        return;
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar(0))
        bar->setThresholdRange(int(min), int(max));
}

void CMatchingInstance::dropMaskUnlessFree()
{
    CRoiUI* teach = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->roiAt(1) : nullptr;
    if (teach && teach->getPurpose() == 0 && teach->getShape() != 0x30)
        m_pImageWidgetOverlay->setOverlayMaskImage(QImage(), false);
}

} // namespace PluginKit
