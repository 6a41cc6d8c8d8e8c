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

struct Param
{
    QString key;
    QString value;
    int start; // of the value text in the file
};

QList<Param> numericParams(const QByteArray& xml)
{
    static const QRegularExpression param(QStringLiteral("<Param key=\"([^\"]*)\" value=\"([^\"]*)\"/>"));
    QList<Param> out;
    const QString text = QString::fromUtf8(xml);
    for (auto it = param.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        m.captured(2).toDouble(&ok);
        if (ok)
            out.append({m.captured(1), m.captured(2), int(m.capturedStart(2))});
    }
    return out;
}

} // namespace

TEST(JobFileNumbers, HostileValuesAreRefusedOrHarmless)
{
    // beyond +-10^9 and not finite: always refused; the rest may open
    const QStringList refused = {"nan", "inf", "-inf", "1e308", "4294967296", "-1e10", "2147483647"};
    const QStringList inRange = {"0", "-1", "1e-30", "1e9", "-1e9", "100000"};
    const bool all = !qgetenv("ZENTO_JOB_EXHAUSTIVE").isEmpty();
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(128);
    CDalvin* fw = framework();
    int n = 0;
    for (const Plugin& plugin : plugins()) {
        for (const QString& id : plugin.ids) {
            // a job of this one detector; three of its numbers in turn (all of
            // them, with every value, when ZENTO_JOB_EXHAUSTIVE is set)
            const QByteArray job = everyDetectorJob(plugin.sensorType, id);
            const QList<Param> params = numericParams(job);
            ASSERT_GT(params.size(), 2) << id.toStdString();
            const QString text = QString::fromUtf8(job);
            const int step = all ? 1 : qMax(1, params.size() / 3);
            for (int at = n % step; at < params.size(); at += step) {
                const Param& p = params.at(at);
                QStringList values;
                if (all)
                    values = refused + inRange;
                else
                    values << refused.at(n % refused.size()) << inRange.at(n % inRange.size());
                ++n;
                for (const QString& v : values) {
                    SCOPED_TRACE((id + " " + p.key + "=" + v).toStdString());
                    const QByteArray mutant = (text.left(p.start) + v + text.mid(p.start + p.value.size())).toUtf8();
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
