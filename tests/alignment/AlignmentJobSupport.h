/*
 * Provides the steps that alignment job tests share: create the application, start a framework for
 * one sensor, move overlay regions, and read results from the running job or its saved file. A
 * SensorCase carries what differs between sensors, and freshFramework() turns it into a loaded
 * framework with an image. Call ensureApplication() beforehand, as freshFramework() does not do
 * so. The framework is a single shared instance, so each freshFramework() call invalidates
 * pointers obtained from the previous one.
 */
#pragma once
// Whole jobs in a fresh headless framework: the object sensor's plug-in and
// the alignment plug-in loaded from the build, the demo image open.
#include <Alignment.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Roi.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace jobtest {

// The build must define the macro as a plain string literal, because QStringLiteral works on
// literals only.
inline QString binDir() { return QStringLiteral(ALIGNMENT_TEST_BIN_DIR); }
inline bool built(const char* file) { return QFileInfo::exists(binDir() + "/" + file); }

inline const QString kContourAlignment = QStringLiteral("Navigatable.Detector.ContourAlignment");
inline const QString kEdgeAlignment = QStringLiteral("Navigatable.Detector.EdgeAlignment");
inline const QString kPatternAlignment = QStringLiteral("Navigatable.Detector.PatternMatchingAlignment");
// Used twice: as the ids to register with the alignment plug-in and as the filter in
// savedDetectors(). An id left out here would not be loaded and would show up among the other
// detectors.
inline const QStringList kAlignments{kContourAlignment, kEdgeAlignment, kPatternAlignment};

struct PluginLibrary
{
    const char* file;
    const char* detectorFactory;
    const char* sensorFactory;
    QStringList ids;
};

struct SensorCase
{
    const char* sensorType;
    const char* image;
    PluginLibrary plugin;
};

inline const SensorCase kObjectSensor{"Sensor.1", "bracket.png",
                                      {"libQJ.so", "createQJsensorDetectorHandler", "createObjectSensorHandler",
                                       {"Navigatable.Detector.Brightness", "Navigatable.Detector.Contrast",
                                        "Navigatable.Detector.Grey", "Navigatable.Detector.PatternMatching",
                                        "Navigatable.Detector.Contour", "Navigatable.Detector.Caliper",
                                        "Navigatable.Detector.Blob"}}};

// The colour sensor with the one colour detector that the alignment cases carry along.
inline const SensorCase kColourSensor{"Sensor.2", "label_colour.png",
                                      {"libZK.so", "createZKSensorDetectorHandler", "createColorSensorHandler",
                                       {"Navigatable.Detector.ColorValue"}}};

inline void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics. The object is created once and kept until the process ends.
    static int argc = 1;
    static char arg0[] = "AlignmentJobTest";
    static char* argv[] = {arg0, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
    CLogger::setStderrEnabled(false);
}

// A fresh framework with the sensor's plug-in and the alignment plug-in.
inline CDalvin* freshFramework(const SensorCase& c)
{
    // The old instance has to go first, or getInstance() would hand it back with its plug-ins and
    // job. Both libraries are loaded before the start, which names a sensor type, and the image is
    // opened last.
    CDalvin::destroyInstance();
    CTarrow::setCurrentPath(binDir());
    CDalvin* fw = CDalvin::getInstance();
    const PluginLibrary& p = c.plugin;
    EXPECT_TRUE(fw->loadPluginLibrary(binDir() + "/" + p.file, p.detectorFactory, p.sensorFactory, p.ids));
    EXPECT_TRUE(fw->loadPluginLibrary(binDir() + "/libAlignment.so", "createAlignmentSensorDetectorHandler", QString(),
                                      kAlignments));
    EXPECT_TRUE(fw->startHeadless(QString::fromLatin1(c.sensorType), QSize(640, 480)));
    EXPECT_TRUE(fw->openImageFile(binDir() + "/Images/" + c.image)) << fw->lastError().toStdString();
    return fw;
}

// An overlay region (by list index) placed as the user drags it, in image pixels.
inline void placeRegion(CDetectorInfo* info, int index, const CRoi_Rectangle& where)
{
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    ASSERT_NE(overlay, nullptr);
    CRoiUI* roi = overlay->roiAt(index);
    ASSERT_NE(roi, nullptr);
    // A copy is needed because the purpose must be that of the overlay region, not whatever the
    // caller's rectangle carries.
    CRoi_Rectangle r = where;
    r.m_nPurpose = roi->getPurpose();
    roi->setFromRoi(&r);
    roi->setROICordinates();
    // Emitted last, so that listeners find the region already in its new place.
    emit overlay->overlayDataChanged(roi->getPurpose());
}

// The defaults remain when an entry has neither an alignment nor a detector, which then reads as a
// failed result of 0.
struct Outcome
{
    QString name;
    double result = 0;
    bool pass = false;
};

inline QList<Outcome> outcomes(CJob* job)
{
    QList<Outcome> list;
    for (int i = 0; i < job->detectorCount(); ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        Outcome o;
        o.name = info->name();
        // Alignments are asked for first; the plain detector is read only when there is none.
        if (CAlignment* a = info->alignmentDetector()) {
            o.result = a->m_dResult;
            o.pass = a->m_bPass;
        } else if (CDetector* d = info->detector()) {
            o.result = d->m_dResult;
            o.pass = d->m_bPass;
        }
        list << o;
    }
    return list;
}

// The saved entries of a job file that are not alignments: block and
// parameters per detector, in file order.
inline QStringList savedDetectors(const QString& path)
{
    // A file that cannot be opened gives an empty list, just like one without matching entries, so
    // callers should also check that the list is not empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    QXmlStreamReader xml(&file);
    QString current;
    bool inDetector = false;
    // atEnd() is also true after a parse error, so a damaged file yields the entries completed up
    // to that point.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Detector")) {
            const QString id = xml.attributes().value(QStringLiteral("handlerId")).toString();
            inDetector = !kAlignments.contains(id);
            current = id;
        } else if (inDetector && xml.isStartElement() && xml.name() == QLatin1String("Block")) {
            // readElementText() moves the reader on to the closing Block tag, so the text is
            // consumed here and not seen again by the loop.
            current += QStringLiteral("\nBlock ") + xml.readElementText();
        } else if (inDetector && xml.isStartElement() && xml.name() == QLatin1String("Param")) {
            current += QStringLiteral("\n") + xml.attributes().value(QStringLiteral("key")).toString() + "=" +
                       xml.attributes().value(QStringLiteral("value")).toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Detector")) {
            // An entry is stored only at its closing tag, once all its lines are collected, in the
            // form id, then "Block text" and "key=value" lines in file order.
            if (inDetector)
                entries << current;
            inDetector = false;
        }
    }
    return entries;
}

} // namespace jobtest
