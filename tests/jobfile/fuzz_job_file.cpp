// Job files come from anywhere: arbitrary bytes go through the framework's job
// open with all four plug-ins loaded, into the instances' parameter maps and
// blocks, their overlays and, for the first detector, its tool entry and
// tabs; then everything is written back. The first byte picks the sensor type.
//
// With ZENTO_JOB_SEEDS=<folder> set, the target instead saves one job per
// detector (the seed corpus; the OCR reader's, which carries a whole font, is
// left out) and exits.
#include "JobFileSupport.h"

#include <CImageWidgetOverlay.h>

#include <cstddef>
#include <cstdint>

using namespace jobfile;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray seeds = qgetenv("ZENTO_JOB_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(seeds));
        for (const Plugin& p : plugins())
            for (const QString& id : p.ids) {
                const QByteArray job = everyDetectorJob(p.sensorType, id);
                if (job.size() > 32 * 1024)
                    continue;
                QFile f(QString::fromLocal8Bit(seeds) + QLatin1Char('/') + id.mid(id.lastIndexOf(QLatin1Char('.')) + 1));
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(1, char(p.sensorType)) + job);
            }
        std::exit(0);
    }
    // Set-up once, before the clock of a bounded run starts: the framework,
    // every plug-in's tool entry with its pages (built when a detector of its
    // kind first becomes current) and the fonts and styles they load.
    CDalvin* fw = framework();
    // The instances and their views are what is read here, not pixels: a
    // small sensor image keeps the colour/grey switch between sensor types
    // and the views' image work cheap.
    QImage image(80, 60, QImage::Format_Grayscale8);
    image.fill(128);
    fw->setCurrentImage(image);
    for (int type = 0; type < 3; ++type)
        (void)everyDetectorJob(type);
    useSensorType(fw, 0);
    fw->newJob();
    return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDalvin* fw = framework();
    if (size < 1)
        return 0;
    useSensorType(fw, data[0] % 3);
    const QByteArray xml(reinterpret_cast<const char*>(data + 1), int(size - 1));
    fw->newJob();
    if (fw->openJobData(xml, QStringLiteral("fuzz.zjob"))) {
        CJob* job = fw->activeJob();
        // the current detector's tool entry loads its tabs from the instance
        // and writes them back when it is let go
        fw->setCurrentDetector(job->detectorCount() > 0 ? 0 : -1);
        fw->setCurrentDetector(-1);
        for (int i = 0; i < job->detectorCount(); ++i) {
            CDetectorInfo* info = job->detectorInfoAt(i);
            QMap<QString, QString> map;
            info->getData(&map);
            if (CImageWidgetOverlay* o = info->imageWidgetOverlay())
                o->getData(&map);
            QByteArray block;
            const int end = info->getData(block, 0);
            if (end < 0)
                __builtin_trap();
        }
        // what was taken over writes a job that opens again
        const QByteArray again = fw->jobToBlocks();
        (void)again;
    }
    return 0;
}
