/*
 * Helpers that detector instances call to reach the active job, show a region's mask, log a run,
 * set sensor capabilities and empty their results. They hold no state: lookups start at the
 * CDalvin singleton, and a missing sensor, job, map or table ends in null, a fallback or no
 * action. jobImageSize gives newAtJobSize the size of a new algorithm, and clearResultItems is the
 * last step of releaseInstance, after the algorithm and the overlay are deleted.
 */
#include "InstanceSupport.h"

#include "ByteForms.h"

#include <CCapability.h>
#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CLogger.h>

namespace PluginKit {

CDetectorInfo* currentDetector()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? job->getCurrentDetector() : nullptr;
}

QSize jobImageSize(const QSize& fallback)
{
    CJob* job = CDalvin::getInstance()->activeJob();
    return job ? job->imageSize() : fallback;
}

void showMaskOfReadRegion(CImageWidgetOverlay* overlay)
{
    CRoiUI* search = overlay ? overlay->roiAt(0) : nullptr;
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    if (!search || !map) return;
    const QString section = QStringLiteral("OverlayMask");
    // Both lookups fall back to -1, so when the map has neither key, type equals none and the last
    // argument below is false even for a free shape.
    const int none = map->getIntValue(section, QStringLiteral("None"), -1);
    const int type = search->getShape() == SHAPE_FREE ? map->getIntValue(section, QStringLiteral("SelectedPixels"), -1) : none;
    overlay->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, type != none);
}

QRgb translucentOverlayColor(const QString& key)
{
    QColor colour = CDalvin::getInstance()->getOverlayColor(key);
    colour.setAlpha(100);
    // rgba() keeps the alpha of 100 out of 255; rgb() would give the colour back opaque.
    return colour.rgba();
}

namespace {

void logInfo(const QString& text) { CLogger::displayMessage(text, QStringLiteral("LOG_INFO")); }

} // namespace

void logInactive(unsigned char active)
{
    logInfo(QStringLiteral("NOT active returning from exeucte......"));
    logInfo(QString::number(active));
}

void logRun(int result, int number, double score, bool pass)
{
    if (result != 0) {
        logInfo(QStringLiteral("Error: CDetector::Execute() failed!\n"));
        return;
    }
    logInfo(QStringLiteral("Execution of detector %1 succeeded.\n").arg(number));
    // Six significant digits: a score of 87.654321 is logged as 87.6543.
    logInfo(QStringLiteral("Score ") + QString::number(score, 'g', 6) + QLatin1Char('\n'));
    logInfo(QStringLiteral("Result ") + QString::number(pass ? 1 : 0) + QLatin1Char('\n'));
}

void applySensorCapabilities(int capability, const SensorCapabilities& values)
{
    if (capability != 2)
        return;
    CCapability* table = CDalvin::getInstance()->capabilityTable();
    if (!table)
        return;
    table->setJobCapability(values.job);
    table->setDetectorCapability(values.detector);
    table->setLogicCapability(values.logic);
    table->setInterfacesCapability(values.interfaces);
    table->setEncoderCapability(values.encoder);
    table->setFreeShapeCapability(values.freeShape);
    // This value and telegram may be left out: their default of -1 skips the setter, while 0 is
    // still written.
    if (values.contourFreeShape >= 0)
        table->setContourFreeShapeCapability(values.contourFreeShape);
    if (values.telegram >= 0)
        table->setTelegramCapability(values.telegram);
}

void clearResultItems(CDetectorResultInfoGroup* results)
{
    if (results)
        results->clear();
}

} // namespace PluginKit
