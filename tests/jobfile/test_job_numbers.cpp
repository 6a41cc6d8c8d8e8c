// Numbers in job files reach float-to-int conversions, divisions and loop
// counts in every plug-in. Numeric parameters of a job of each detector are
// replaced by hostile values: the file is refused, or the job opens and runs
// without undefined behaviour (the sanitizers end the test on any).
#include "JobFileSupport.h"

#include <CImageWidgetOverlay.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace jobfile;

namespace {

// Changes single values in saved jobs and checks what the framework makes of them, both through
// the text of the file and through the parameter maps of an open detector. The tests start from a
// job that everyDetectorJob has just saved, locate a value by its position in the decoded text and
// splice in another. They share one framework, so the active job, the current image and the sensor
// type carry over from one case to the next. Where a refusal must leave the open job alone, a good
// job is opened first and its pointer compared afterwards.
struct Param
{
    QString key;
    QString value;
    int start; // of the value text in the file
};

// Finds parameters by pattern rather than with an XML parser, because the tests need the offset of
// the value text. Offsets count QString characters, not bytes, so they fit only the text decoded
// from the same UTF-8 data.
QList<Param> numericParams(const QByteArray& xml)
{
    // Matches only this attribute order and spacing. A parameter written differently would be
    // passed over silently, which the size check in the test below catches only when fewer than
    // three numbers remain.
    static const QRegularExpression param(QStringLiteral("<Param key=\"([^\"]*)\" value=\"([^\"]*)\"/>"));
    QList<Param> out;
    const QString text = QString::fromUtf8(xml);
    for (auto it = param.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        m.captured(2).toDouble(&ok);
        // Values that do not parse completely as a number, such as words or an empty text, are
        // left out.
        if (ok)
            out.append({m.captured(1), m.captured(2), int(m.capturedStart(2))});
    }
    return out;
}

} // namespace

// Either outcome is accepted for a value within the limit, so for those the test asserts nothing
// about opening and relies on the run itself to expose trouble.
TEST(JobFileNumbers, HostileValuesAreRefusedOrHarmless)
{
    // beyond +-10^9 and not finite: always refused; the rest may open
    const QStringList refused = {"nan", "inf", "-inf", "1e308", "4294967296", "-1e10", "2147483647"};
    const QStringList inRange = {"0", "-1", "1e-30", "1e9", "-1e9", "100000"};
    const bool all = !qgetenv("ZENTO_JOB_EXHAUSTIVE").isEmpty();
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(128);
    CDalvin* fw = framework();
    // Counts the parameters tried over all detectors, not per detector, so that both the starting
    // parameter and the chosen values keep rotating.
    int n = 0;
    for (const Plugin& plugin : plugins()) {
        for (const QString& id : plugin.ids) {
            // a job of this one detector; three of its numbers in turn (all of
            // them, with every value, when ZENTO_JOB_EXHAUSTIVE is set)
            const QByteArray job = everyDetectorJob(plugin.sensorType, id);
            const QList<Param> params = numericParams(job);
            ASSERT_GT(params.size(), 2) << id.toStdString();
            const QString text = QString::fromUtf8(job);
            // With 10 parameters the step is 3. If n is 7 on entry, the start is 7 % 3 = 1 and
            // parameters 1, 4 and 7 are tried.
            const int step = all ? 1 : qMax(1, params.size() / 3);
            for (int at = n % step; at < params.size(); at += step) {
                const Param& p = params.at(at);
                QStringList values;
                // The exhaustive run tries all 13 values on each parameter. Otherwise one of each
                // kind is picked by n: 8 gives refused[1], "inf", and inRange[2], "1e-30".
                if (all)
                    values = refused + inRange;
                else
                    values << refused.at(n % refused.size()) << inRange.at(n % inRange.size());
                ++n;
                for (const QString& v : values) {
                    SCOPED_TRACE((id + " " + p.key + "=" + v).toStdString());
                    // Each mutant is cut from the unchanged text, so the offsets stay valid even
                    // when the new value is longer or shorter than the old one.
                    const QByteArray mutant = (text.left(p.start) + v + text.mid(p.start + p.value.size())).toUtf8();
                    // Empties the active job first, so a refused file must leave zero detectors.
                    // Without it the job of the previous round would still be counted.
                    fw->newJob();
                    const bool opened = fw->openJobData(mutant, QStringLiteral("mutant.zjob"));
                    if (refused.contains(v)) {
                        EXPECT_FALSE(opened);
                        EXPECT_EQ(fw->activeJob()->detectorCount(), 0);
                        continue;
                    }
                    if (!opened)
                        continue;
                    CJob* j = fw->activeJob();
                    fw->setCurrentImage(image);
                    // Reads every instance back in both forms, map and block, so that conversions
                    // on the way out also meet the changed value.
                    for (int i = 0; i < j->detectorCount(); ++i) {
                        QMap<QString, QString> map;
                        j->detectorInfoAt(i)->getData(&map);
                        QByteArray block;
                        j->detectorInfoAt(i)->getData(block, 0);
                    }
                    fw->runJob();
                }
            }
        }
    }
}

// Every detector checks its map's values against its keys' ranges: a value
// just outside is refused as a whole (setData gives -1 and the instance keeps
// everything; the job file does not open and the open job stays), the value
// at the edge is taken.
TEST(JobFileNumbers, ValuesOutsideAKeysRangeAreRefused)
{
    // The detector is named without its common prefix. The edge value need not lie next to the bad
    // one: StepImage refuses 0 and is then tried with 10.
    struct Case
    {
        const char* detector;
        const char* key;
        const char* bad;
        const char* edge;
    };
    // The bad numbers do not exceed 10^9 in size, so the general limit of the test above does not
    // account for their refusal. Keys that take a fixed set of words are covered too, such as
    // distance_mode.
    const Case cases[] = {
        {"EdgeAlignment", "NumRay_Horz", "101", "100"},
        {"EdgeAlignment", "SigmaVertical", "20.5", "20"},
        {"EdgeAlignment", "TransitionHorizontal", "3", "2"},
        {"ContourAlignment", "MinContrast", "256", "255"},
        {"ContourAlignment", "AngleStep", "0.25", "0.1963"},
        {"PatternMatchingAlignment", "StepImage", "0", "10"},
        {"PatternMatchingAlignment", "LastAlignmentTrafoX", "100001", "-100000"},
        {"Brightness", "ThresholdMax", "100.5", "100"},
        {"Contrast", "Shape", "3", "2"},
        {"Grey", "GreyLevelMax", "256", "255"},
        {"Caliper", "probe_1_search_rays", "4097", "4096"},
        {"Caliper", "probe_2_sigma", "1000000", "20"},
        {"Caliper", "distance_mode", "longest", "maximum"},
        {"Blob", "rectangle5_angle_smoothing", "45", "44"},
        {"Blob", "threshold_correction_factor", "1e9", "100"},
        {"Blob", "dent1_search_radius", "0", "1000"},
        {"Contour", "ScaleStep", "1.5", "0"},
        {"Contour", "PositionControl", "Sometimes", "Off"},
        {"PatternMatching", "AngleExtent", "7", "6.2832"},
        {"PatternMatching", "Trafo_Alignment_Detector_Teach_deltaAngle", "1001", "-1000"},
        {"ColorValue", "Color_Max_Channel_0", "1000.5", "1000"},
        {"ColorArea", "Color_ObjectSize_Min", "-1", "0"},
        {"ColorList", "NumOfColorRows", "1001", "0"},
        {"ColorList", "Detector_Color", "CMYK", "HSV"},
        {"BarCoderReader", "NumScanlines", "1001", "1000"},
        {"BarCoderReader", "Barcode_Type", "27", "26"},
        {"DataCode", "ModuleSizeMax", "101", "100"},
        {"DataCode", "SymbolType", "5", "4"},
        {"OpticalCharacterReader", "Morphology Size_Thresholding", "101", "100"},
        {"OpticalCharacterReader", "BaseLineTolerance_HalconTextModel", "1.5", "1"},
        {"OpticalCharacterReader", "Channel_single", "Purple", "Gray"},
    };
    CDalvin* fw = framework();
    for (const Case& c : cases) {
        const QString id = QStringLiteral("Navigatable.Detector.") + QLatin1String(c.detector);
        SCOPED_TRACE(std::string(c.detector) + " " + c.key);
        // Stays -1 when no plug-in lists the id, so a misspelt name in the table stops the test
        // instead of building an empty job.
        int sensorType = -1;
        for (const Plugin& p : plugins())
            if (p.ids.contains(id))
                sensorType = p.sensorType;
        ASSERT_GE(sensorType, 0);
        const QByteArray job = everyDetectorJob(sensorType, id);
        // The unchanged file has to open first, otherwise the refusal of the changed one further
        // down would prove nothing.
        ASSERT_TRUE(fw->openJobData(job, QStringLiteral("good.zjob"))) << fw->lastError().toStdString();
        ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
        CDetectorInfo* info = fw->activeJob()->detectorInfoAt(0);
        QMap<QString, QString> before;
        info->getData(&before);

        // A full map with one entry changed, so a refusal can only be due to that key.
        QMap<QString, QString> bad = before;
        bad.insert(QLatin1String(c.key), QLatin1String(c.bad));
        QString why;
        EXPECT_FALSE(info->checkMap(bad, &why));
        // The reason has to name the key, which shows that the intended check fired and not
        // another one.
        EXPECT_TRUE(why.contains(QLatin1String(c.key))) << why.toStdString();
        EXPECT_EQ(info->setData(&bad), -1);
        QMap<QString, QString> after;
        info->getData(&after);
        // Comparing whole maps also catches a partial update, where other keys were taken over
        // before the bad one was met.
        EXPECT_EQ(after, before);

        // the same value in a file: not opened, the open job as it was
        QMap<QString, QString> edge = before;
        // Starts again from the values before the change. Once this map is set the instance no
        // longer matches the saved file, so the file part below works from the job's text.
        edge.insert(QLatin1String(c.key), QLatin1String(c.edge));
        EXPECT_TRUE(info->checkMap(edge, &why)) << why.toStdString();
        EXPECT_GE(info->setData(&edge), 0);
        const QString text = QString::fromUtf8(job);
        // The key is escaped as it would stand in an XML attribute, and the opening quote is
        // included so that the value starts right after the match.
        const QString param = QStringLiteral("<Param key=\"%1\" value=\"").arg(QString(QLatin1String(c.key)).toHtmlEscaped());
        const int at = text.indexOf(param);
        QString mutant = text;
        if (at >= 0) {
            const int start = at + param.size();
            // The old value's length is the distance to its closing quote. For value="50" that is
            // 2 characters, and an empty value gives 0, which turns the replacement into an
            // insertion.
            mutant.replace(start, text.indexOf(QLatin1Char('"'), start) - start, QLatin1String(c.bad));
        } else {
            // A key the saved file does not hold is added as a last parameter. The replacement
            // applies to every closing tag, which is one here because the job has a single
            // detector.
            mutant.replace(QStringLiteral("</Detector>"), param + QLatin1String(c.bad) + QStringLiteral("\"/>\n</Detector>"));
        }
        CJob* open = fw->activeJob();
        EXPECT_FALSE(fw->openJobData(mutant.toUtf8(), QStringLiteral("bad.zjob")));
        // Compares the pointer, so replacing the job with an equal copy would fail as well.
        EXPECT_EQ(fw->activeJob(), open);
        EXPECT_EQ(fw->activeJob()->detectorCount(), 1);
    }
}

// Region keys are read by the framework for every detector: a malformed or
// out-of-range region value refuses the map (the instance keeps its regions)
// and the job file (the open job stays), whichever plug-in the detector is.
TEST(JobFileNumbers, RegionValuesOutsideTheirRangeAreRefused)
{
    struct Case
    {
        const char* key;
        const char* bad;
    };
    // All keys concern the region count or region 0, so one existing region is enough for the
    // whole table.
    const Case cases[] = {
        {"ROI_Count", "256"},          {"ROI_Count", "1.5"},          {"ROI0_Shape", "80"},
        {"ROI0_Shape", "17"},          {"ROI0_Purpose", "16"},        {"ROI0_CenterCol", "1000001"},
        {"ROI0_HalfWidth", "-2e6"},    {"ROI0_Angle", "1e7"},         {"ROI0_Mask", "2x2:AAA"},
        {"ROI0_Mask", "0x1:"},         {"ROI0_Mask", "2x2:AAAA!A=="},
    };
    CDalvin* fw = framework();
    // The choice covers all four plug-ins and all three sensor types.
    for (const char* detector : {"Brightness", "EdgeAlignment", "ContourAlignment", "Contour", "ColorValue", "DataCode"}) {
        const QString id = QStringLiteral("Navigatable.Detector.") + QLatin1String(detector);
        int sensorType = -1;
        for (const Plugin& p : plugins())
            if (p.ids.contains(id))
                sensorType = p.sensorType;
        ASSERT_GE(sensorType, 0) << detector;
        const QByteArray job = everyDetectorJob(sensorType, id);
        ASSERT_TRUE(fw->openJobData(job, QStringLiteral("good.zjob"))) << fw->lastError().toStdString();
        CDetectorInfo* info = fw->activeJob()->detectorInfoAt(0);
        CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
        ASSERT_NE(overlay, nullptr) << detector;
        QMap<QString, QString> before;
        info->getData(&before);
        // The overlay adds its keys to the map the instance has filled, so the two are later
        // checked and set with one combined map.
        overlay->getData(&before);
        // Without a region 0 in the map, the bad values would be new keys rather than changes to
        // existing ones.
        ASSERT_TRUE(before.contains(QStringLiteral("ROI0_Shape"))) << detector;
        // what was written is taken back
        QMap<QString, QString> same = before;
        // The unchanged map must be accepted by both, or the refusals below could come from
        // something other than the changed key.
        EXPECT_GE(info->setData(&same), 0) << detector;
        EXPECT_GE(overlay->setData(&same), 0) << detector;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(detector) + " " + c.key + "=" + c.bad);
            QMap<QString, QString> bad = before;
            bad.insert(QLatin1String(c.key), QLatin1String(c.bad));
            QString why;
            EXPECT_FALSE(CImageWidgetOverlay::checkRegionMap(bad, &why));
            EXPECT_TRUE(why.contains(QLatin1String(c.key))) << why.toStdString();
            // Instance and overlay are given the bad map separately, since each has to refuse it
            // by itself.
            EXPECT_EQ(info->setData(&bad), -1);
            EXPECT_EQ(overlay->setData(&bad), -1);
            QMap<QString, QString> after;
            info->getData(&after);
            overlay->getData(&after);
            // Looks only at keys that were there before, so an additional key in the new map would
            // go unnoticed.
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

            QString mutant = QString::fromUtf8(job);
            const QString param = QStringLiteral("<Param key=\"%1\" value=\"").arg(QLatin1String(c.key));
            const int at = mutant.indexOf(param);
            if (at >= 0) {
                const int start = at + param.size();
                mutant.replace(start, mutant.indexOf(QLatin1Char('"'), start) - start, QLatin1String(c.bad));
            } else {
                mutant.replace(QStringLiteral("</Detector>"), param + QLatin1String(c.bad) + QStringLiteral("\"/>\n</Detector>"));
            }
            // The instance and overlay pointers taken above belong to this job and are used again
            // for the next case, so they rely on a refused file leaving the job in place.
            CJob* open = fw->activeJob();
            EXPECT_FALSE(fw->openJobData(mutant.toUtf8(), QStringLiteral("bad.zjob")));
            EXPECT_EQ(fw->activeJob(), open);
            EXPECT_EQ(fw->activeJob()->detectorCount(), 1);
        }
    }
}

// A key a detector writes as text holds text, digits or not: a job whose
// reference string is an EAN-13's 13 digits (beyond the range of numbers)
// saves and opens again with it, as does a no-read string of digits.
TEST(JobFileNumbers, TextOfDigitsOpensAsWritten)
{
    struct Case
    {
        const char* detector;
        const char* key;
        const char* value;
    };
    // The first value is about 4 * 10^12, far beyond the 10^9 limit for numbers. The row of zeros
    // would come back shortened if it passed through a number on the way.
    const Case cases[] = {
        {"BarCoderReader", "RefString", "4006209700068"},
        {"BarCoderReader", "Default_Result_String", "0000000000000"},
        {"DataCode", "RegularExpression", "90022331390840"},
        {"OpticalCharacterReader", "Reference_string", "4021337091727"},
    };
    CDalvin* fw = framework();
    for (const Case& c : cases) {
        const QString id = QStringLiteral("Navigatable.Detector.") + QLatin1String(c.detector);
        SCOPED_TRACE(std::string(c.detector) + " " + c.key);
        int sensorType = -1;
        for (const Plugin& p : plugins())
            if (p.ids.contains(id))
                sensorType = p.sensorType;
        ASSERT_GE(sensorType, 0);
        const QString text = QString::fromUtf8(everyDetectorJob(sensorType, id));
        const QString param = QStringLiteral("<Param key=\"%1\" value=\"").arg(QLatin1String(c.key));
        const int at = text.indexOf(param);
        // The key must already be in the saved file. Unlike the tests above, nothing is appended
        // when it is absent.
        ASSERT_GE(at, 0);
        const int start = at + param.size();
        QString job = text;
        job.replace(start, text.indexOf(QLatin1Char('"'), start) - start, QLatin1String(c.value));
        ASSERT_TRUE(fw->openJobData(job.toUtf8(), QStringLiteral("digits.zjob"))) << fw->lastError().toStdString();
        ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
        QMap<QString, QString> map;
        fw->activeJob()->detectorInfoAt(0)->getData(&map);
        // Compares text with text, so lost leading zeros or a switch to exponent notation would
        // show.
        EXPECT_EQ(map.value(QLatin1String(c.key)), QLatin1String(c.value));
    }
}
