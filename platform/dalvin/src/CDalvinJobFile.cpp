// The configuration framework's job file (XML with the detectors' parameter blocks and
// maps) and the export of a job as parameter blocks.
#include "CDalvin.h"
#include "ConfigLanguage.h"

#include "CCapability.h"
#include "CDalvinUtils.h"
#include "CDetectorInfo.h"
#include "CDetectorUI.h"
#include "CImageWidget.h"
#include "CImageWidgetOverlay.h"
#include "CImageWindow.h"
#include "CJob.h"
#include "CJobInfo.h"
#include "CMainWindow.h"
#include "CSensor.h"
#include "CSensorType.h"
#include "IDetectorHandler.h"
#include "ISensorHandler.h"
#include "SampleImages.h"

#include <CCapabilityParser.h>
#include <CExtension.h>
#include <CJobPropertyMap.h>
#include <CKanvel.h>
#include <CLogger.h>
#include <CMapValue.h>
#include <CPluginInfo.h>
#include <CResolution.h>
#include <CTarrow.h>
#include <ITranslatable.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTranslator>

#include <CTextCatalog.h>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <Transformation.h>

#include <cmath>

namespace {
QString fileText(const char* key) { return QCoreApplication::translate("CDalvin", key); }

// Why a file cannot be written, in the user's language where one of ours fits
// (the system's text is neither translated nor a sentence).
QString writeCause(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return fileText("m_The folder does not exist.");
    if (!folder.isDir()) return fileText("m_The folder is a file.");
    if (info.isDir()) return fileText("m_A folder of that name is there.");
    // a save writes a new file beside the old one: the folder must take it
    if (!folder.isWritable() || (info.exists() && !info.isWritable())) return fileText("m_There is no permission to write there.");
    return file.errorString();
}

QString readCause(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    if (!info.exists()) return fileText("m_The file does not exist.");
    if (info.isDir()) return fileText("m_It is a folder.");
    if (!info.isReadable()) return fileText("m_There is no permission to read it.");
    return file.errorString();
}

QString jobNotSaved(const QString& path, const QString& cause)
{
    return fileText("m_The job could not be saved to \"%1\". %2").arg(QDir::toNativeSeparators(path), cause);
}

QString jobNotOpened(const QString& path, const QString& cause)
{
    return fileText("m_The job \"%1\" could not be opened. %2").arg(QDir::toNativeSeparators(path), cause);
}
}

// --- job file ------------------------------------------------------------------------------
//
// <ZentoJob version="1" sensorType="Sensor.1" width="640" height="480" name="...">
//   (the regions below lie where they were taught: an alignment's pose is a
//   run's result and is not stored; older files' pose attributes are ignored)
//   <Detector handlerId="Navigatable.Detector.Brightness" name="..." current="1">
//     <Block>base64 of the detector parameter block (written at position 0)</Block>
//     <Param key="..." value="..."/> ...   (the detector parameter map, with
//                                           "name" and the overlay's region keys)
//   </Detector> ...
// </ZentoJob>
// Written through QSaveFile: a failed save leaves the old file untouched.

bool CDalvin::saveJob(const QString& path)
{
    if (refusedInViewMode()) return false;
    CJob* job = activeJob();
    if (!job) return false;
    if (m_pCurrentEntry) m_pCurrentEntry->uploadData();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(jobNotSaved(path, writeCause(path, file)));
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ZentoJob"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("sensorType"), m_strSensorTypeId);
    xml.writeAttribute(QStringLiteral("width"), QString::number(job->imageSize().width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(job->imageSize().height()));
    xml.writeAttribute(QStringLiteral("name"), CTarrow::xmlSafeText(job->name()));
    const CJobTaughtFrame taught(job);
    for (int i = 0; i < job->detectorCount(); ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        xml.writeStartElement(QStringLiteral("Detector"));
        xml.writeAttribute(QStringLiteral("handlerId"), info->handlerId());
        xml.writeAttribute(QStringLiteral("name"), CTarrow::xmlSafeText(info->name()));
        if (i == job->currentDetectorIndex()) xml.writeAttribute(QStringLiteral("current"), QStringLiteral("1"));
        QByteArray block;
        info->getData(block, 0);
        xml.writeTextElement(QStringLiteral("Block"), QString::fromLatin1(block.toBase64()));
        QMap<QString, QString> map;
        info->getData(&map);
        if (CImageWidgetOverlay* o = info->imageWidgetOverlay()) {
            QMap<QString, QString> regions;
            o->CImageWidgetOverlay::getData(&regions);
            for (auto it = regions.cbegin(); it != regions.cend(); ++it)
                if (!map.contains(it.key())) map.insert(it.key(), it.value());
        }
        map.insert(QStringLiteral("name"), info->name());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeEmptyElement(QStringLiteral("Param"));
            xml.writeAttribute(QStringLiteral("key"), CTarrow::xmlSafeText(it.key()));
            xml.writeAttribute(QStringLiteral("value"), CTarrow::xmlSafeText(it.value()));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit()) {
        setError(jobNotSaved(path, writeCause(path, file)));
        return false;
    }
    job->setChanged(false);
    m_strJobFile = path;
    return true;
}

bool CDalvin::openJob(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(jobNotOpened(path, readCause(path, file)));
        return false;
    }
    if (file.size() == 0) {
        setError(jobNotOpened(path, fileText("m_The file is empty.")));
        return false;
    }
    if (file.size() > 256LL * 1024 * 1024) {
        setError(jobNotOpened(path, fileText("m_The file is too large for a job.")));
        return false;
    }
    return openJobData(file.readAll(), path);
}

bool CDalvin::openJobData(const QByteArray& data, const QString& path)
{
    struct Entry { QString id, name; QByteArray block; QMap<QString, QString> map; bool current = false; };
    QList<Entry> entries;
    QSize size;
    QString jobName;
    QXmlStreamReader xml(data);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("ZentoJob")) {
            root = true;
            const int w = xml.attributes().value(QLatin1String("width")).toInt();
            const int h = xml.attributes().value(QLatin1String("height")).toInt();
            if (w > 0 && h > 0 && w <= 8192 && h <= 8192) size = QSize(w, h);
            jobName = xml.attributes().value(QLatin1String("name")).toString();
        } else if (root && xml.name() == QLatin1String("Detector")) {
            Entry e;
            e.id = xml.attributes().value(QLatin1String("handlerId")).toString();
            e.name = xml.attributes().value(QLatin1String("name")).toString();
            e.current = xml.attributes().value(QLatin1String("current")) == QLatin1String("1");
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Block")) {
                    e.block = QByteArray::fromBase64(xml.readElementText().toLatin1());
                } else if (xml.name() == QLatin1String("Param")) {
                    e.map.insert(xml.attributes().value(QLatin1String("key")).toString(),
                                 xml.attributes().value(QLatin1String("value")).toString());
                    xml.skipCurrentElement();
                } else {
                    xml.skipCurrentElement();
                }
            }
            entries.append(e);
        }
    }
    if (xml.hasError() || !root) {
        CLogger::logMessage(QStringLiteral("Dalvin: %1: %2").arg(path, xml.errorString()), QStringLiteral("LOG_EXCEPTION"));
        setError(jobNotOpened(path, fileText("m_It is not a job file, or it is damaged.")));
        return false;
    }
    // Every number in a map is checked before any instance sees it: one out of
    // range refuses the whole file, and the open job stays as it was.
    QList<QPair<CDetectorInfo*, Entry*>> made;
    // Instances take their algorithms' image size from the active job: while they
    // are made, that is the size the file was saved for, and the open job keeps its own.
    CJob* open = activeJob();
    const QSize openSize = open ? open->imageSize() : QSize();
    if (open && size.isValid()) open->setImageSize(size);
    auto restoreSize = qScopeGuard([&] {
        if (open) open->setImageSize(openSize);
    });
    for (Entry& e : entries) {
        CDetectorInfo* info = createInstance(e.id);
        if (!info) {
            CLogger::logMessage(QStringLiteral("Dalvin: detector %1 (%2) skipped, no plug-in serves it").arg(e.name, e.id),
                                QStringLiteral("LOG_EXCEPTION"));
            continue;
        }
        made.append({info, &e});
        QMap<QString, QString> written;
        info->getData(&written);
        if (CImageWidgetOverlay* o = info->imageWidgetOverlay()) o->CImageWidgetOverlay::getData(&written);
        QString why;
        if (!CMapValue::checkNumbers(e.map, written, &why) || !CImageWidgetOverlay::checkRegionMap(e.map, &why)
            || !info->checkMap(e.map, &why)) {
            CLogger::logMessage(QStringLiteral("Dalvin: %1: detector %2 (%3): %4").arg(path, e.name.left(80), e.id.left(80), why),
                                QStringLiteral("LOG_EXCEPTION"));
            setError(jobNotOpened(path, fileText("m_Detector %1 holds a value out of range.").arg(e.name.left(80))));
            for (const auto& m : qAsConst(made)) delete m.first;
            return false;
        }
    }
    restoreSize.dismiss();
    CJob* job = newJob();
    if (size.isValid()) job->setImageSize(size);
    if (!jobName.isEmpty()) job->setName(jobName);
    // A job file holds no image: one of another size than the job's is not what its
    // detectors look at, so the job is shown on the sample image at its own size.
    if (size.isValid() && m_pSensor->currentImage().size() != size) setCurrentImage(sampleImage(size));
    int current = -1;
    for (const auto& m : qAsConst(made)) {
        CDetectorInfo* info = m.first;
        Entry& e = *m.second;
        // The map holds what the block cannot (the full name, map-only keys):
        // block first, then the map, then the name as stored.
        if (info->imageWidgetOverlay()) info->imageWidgetOverlay()->setScale(1.0f);
        if (!e.block.isEmpty()) info->setData(e.block, 0);
        if (!e.map.contains(QStringLiteral("name"))) e.map.insert(QStringLiteral("name"), e.name);
        info->setData(&e.map);
        info->setName(e.map.value(QStringLiteral("name")));
        const int index = job->addDetector(info);
        if (e.current) current = index;
        if (m_pMainWindow && info->imageWidgetOverlay())
            info->imageWidgetOverlay()->setScale(float(m_pMainWindow->imageWindow()->imageWidget()->zoom()));
        attachOverlay(info);
        info->updateOverlayData();
    }
    renumberOverlays();
    m_strJobFile = path;
    if (job->detectorCount() > 0) setCurrentDetector(current >= 0 ? current : 0);
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    // What the detectors and their pages did while being set up is the file's content.
    job->setChanged(false);
    emit jobChanged();
    return true;
}

// --- parameter blocks -----------------------------------------------------------------------
//
// Layout of an exported job (big-endian through CTarrow):
//   0   4  magic "ZJB1"
//   4   2  number of detectors n
//   then n times:
//       1  length k of the handler id, k bytes of the id (Latin-1)
//       4  length m of the block, then the detector parameter block (m bytes)
// Blocks are written one after another, each at the end of the array.

QByteArray CDalvin::jobToBlocks() const
{
    QByteArray out("ZJB1");
    CJob* job = activeJob();
    const CJobTaughtFrame taught(job);
    const int n = job ? qMin(job->detectorCount(), 0xFFFF) : 0;
    CTarrow::intTo2Byte(static_cast<unsigned short>(n), out, 4);
    for (int i = 0; i < n; ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        const QByteArray id = info->handlerId().toLatin1().left(255);
        out.append(char(id.size()));
        out.append(id);
        const int lengthPos = out.size();
        CTarrow::intTo4Byte(0, out, lengthPos);
        const int start = out.size();
        const int end = info->getData(out, start);
        const int length = qMax(0, qMax(end, out.size()) - start);
        if (out.size() < start + length) out.resize(start + length);
        CTarrow::intTo4Byte(length, out, lengthPos);
    }
    return out;
}

bool CDalvin::blocksToJob(const QByteArray& data)
{
    if (data.size() < 6 || !data.startsWith("ZJB1")) {
        setError(QStringLiteral("not a parameter block export"));
        return false;
    }
    const int n = CTarrow::byte2ToUInt(data, 4);
    struct Entry { QString id; QByteArray block; };
    QList<Entry> entries;
    int pos = 6;
    for (int i = 0; i < n; ++i) {
        if (!CTarrow::hasBytes(data, pos, 1)) return setError(QStringLiteral("export cut short")), false;
        const int k = static_cast<unsigned char>(data[pos]);
        if (!CTarrow::hasBytes(data, pos + 1, k + 4)) return setError(QStringLiteral("export cut short")), false;
        const QString id = QString::fromLatin1(data.mid(pos + 1, k));
        pos += 1 + k;
        const quint32 m = CTarrow::byte4ToInt(data, pos);
        pos += 4;
        if (m > quint32(data.size() - pos)) return setError(QStringLiteral("block %1 is cut short").arg(i)), false;
        entries.append({id, data.mid(pos, int(m))});
        pos += int(m);
    }
    CJob* job = newJob();
    for (const Entry& e : entries) {
        CDetectorInfo* info = createInstance(e.id);
        if (!info) continue;
        if (info->imageWidgetOverlay()) info->imageWidgetOverlay()->setScale(1.0f);
        // An alignment's block carries no name: it keeps the one a new
        // instance of its kind gets, not its constructor's, the same for all.
        info->setName(newInstanceName(e.id, job));
        info->setData(e.block, 0);
        job->addDetector(info);
        if (m_pMainWindow && info->imageWidgetOverlay())
            info->imageWidgetOverlay()->setScale(float(m_pMainWindow->imageWindow()->imageWidget()->zoom()));
        attachOverlay(info);
        info->updateOverlayData();
    }
    renumberOverlays();
    if (job->detectorCount() > 0) setCurrentDetector(0);
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    emit jobChanged();
    return true;
}

bool CDalvin::exportJobBlocks(const QString& path)
{
    if (refusedInViewMode()) return false;
    if (m_pCurrentEntry) m_pCurrentEntry->uploadData();
    QSaveFile file(path);
    const auto notSaved = [&] {
        setError(fileText("m_The parameter blocks could not be saved to \"%1\". %2").arg(QDir::toNativeSeparators(path), writeCause(path, file)));
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return notSaved();
    file.write(jobToBlocks());
    if (!file.commit()) return notSaved();
    return true;
}

bool CDalvin::importJobBlocks(const QString& path)
{
    if (refusedInViewMode()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(fileText("m_The parameter blocks \"%1\" could not be opened. %2").arg(QDir::toNativeSeparators(path), readCause(path, file)));
        return false;
    }
    if (file.size() > 256LL * 1024 * 1024) return setError(QStringLiteral("%1 is too large").arg(path)), false;
    return blocksToJob(file.readAll());
}
