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
#include "CRoiUI.h"
#include "CResultUI.h"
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
#include <QFontMetricsF>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QGuiApplication>
#include <QLibrary>
#include <QPainter>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QRegularExpression>
#include <QTranslator>

#include <CTextCatalog.h>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <Transformation.h>

#include <cmath>

CDalvin* CDalvin::s_pInstance = nullptr;

namespace {
// An overlay's regions in image pixels (result regions left out).
// Plug-ins place a new detector's regions for the sensor's resolution. On an
// opened image of another size (a photo smaller than the sensor's) they would
// lie partly outside it and had to be dragged in: such regions are scaled into
// the image as they stand in one of the sensor's size, keeping their shapes
// and their places relative to one another.
void fitIntoImage(CImageWidgetOverlay* overlay, const QSize& image, const QSize& sensor)
{
    const QVector<QRectF> boxes = overlay->regionBoxes();
    if (boxes.isEmpty() || image.isEmpty() || sensor.isEmpty()) return;
    QRectF all;
    for (const QRectF& b : boxes) all |= b;
    const QRectF bounds(QPointF(0, 0), QSizeF(image));
    // A photo larger than the sensor's image gets the same share of it too, not
    // a sensor-sized region in its top left corner.
    const bool larger = image.width() > sensor.width() && image.height() > sensor.height();
    if (image == sensor) return;
    // One that holds the sensor's regions as they are still has them about its own
    // centre, not about the sensor's (a 500x500 photo: off to the right).
    qreal f = bounds.contains(all) && !larger
                  ? 1.0
                  : qMin(qreal(image.width()) / sensor.width(), qreal(image.height()) / sensor.height());
    const QPointF from(sensor.width() / 2.0, sensor.height() / 2.0), to(image.width() / 2.0, image.height() / 2.0);
    // regions laid out for the sensor beyond its own frame still end inside
    const QRectF mapped((all.topLeft() - from) * f + to, all.size() * f);
    if (!bounds.contains(mapped) && mapped.width() > 0 && mapped.height() > 0) {
        const qreal fx = qMin(to.x() / qMax(to.x() - mapped.left(), mapped.right() - to.x()), 1.0);
        const qreal fy = qMin(to.y() / qMax(to.y() - mapped.top(), mapped.bottom() - to.y()), 1.0);
        f *= qMin(fx, fy);
    }
    for (CRoiUI* r : overlay->getROIs()) {
        if (!r || r->isResultROI() || !r->isValid()) continue;
        const QSignalBlocker block(r);
        const bool stored = !r->initialRect().isEmpty();
        const qreal s = r->getCurrentScale() > 0 ? r->getCurrentScale() : 1.0;
        const QRectF g = r->getRect();
        const QPointF centre = ((g.center() / s - from) * f + to) * s;
        const QSizeF size = g.size() * f;
        r->setRoiUICordinates(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), r->angle());
        if (stored) r->setInitialRect(false, true);
    }
}

// A new detector's regions start at one default place: where another
// detector's regions already begin near there (the numbers stand at the top
// left corners), they move on by a step (diagonal first, then sideways) to the
// nearest free place inside the image, so that regions and numbers do not lie
// on top of each other. Regions a person has moved away leave the place free.
void stepApart(CImageWidgetOverlay* overlay, CJob* job, qreal labelStep)
{
    const QVector<QRectF> boxes = overlay->regionBoxes();
    if (boxes.isEmpty()) return;
    QRectF all;
    for (const QRectF& b : boxes) all |= b;
    const QRectF image(QPointF(0, 0), QSizeF(job->imageSize()));
    QVector<QPointF> taken;
    for (int i = 0; i < job->detectorCount(); ++i)
        if (CImageWidgetOverlay* o = job->detectorInfoAt(i)->imageWidgetOverlay())
            for (const QRectF& b : o->regionBoxes()) taken.append(b.topLeft());
    // about 25 display pixels when the image is fitted into half a window, and
    // never less than a number's height at the zoom shown (labelStep)
    const qreal base = qMax<qreal>(16.0, image.height() / 16.0);
    const qreal step = qBound(base, labelStep, 2 * base);
    auto isFree = [&](const QPointF& shift) {
        for (const QRectF& b : boxes)
            for (const QPointF& t : qAsConst(taken)) {
                const QPointF d = b.topLeft() + shift - t;
                if (qAbs(d.x()) < step && qAbs(d.y()) < step) return false;
            }
        return true;
    };
    if (isFree(QPointF())) return;
    static const int kDirections[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int k = 1; k <= 32; ++k)
        for (const auto& d : kDirections) {
            const QPointF shift(d[0] * k * step, d[1] * k * step);
            if (!image.contains(all.translated(shift)) || !isFree(shift)) continue;
            for (CRoiUI* r : overlay->getROIs()) {
                if (!r) continue;
                const QSignalBlocker block(r);
                const bool stored = !r->initialRect().isEmpty();
                const qreal s = r->getCurrentScale() > 0 ? r->getCurrentScale() : 1.0;
                r->setTransfroms(shift.x() * s, shift.y() * s, 0);
                if (stored) r->setInitialRect(false, true);
            }
            return;
        }
}

// Shows a text key without its "m_" prefix when no translation has it, so
// that a language without translation files still reads well.
class CKeyTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        if (source && source[0] == 'm' && source[1] == '_') return QString::fromUtf8(source + 2);
        return QString();
    }
};

// A sensor type the framework uses when no plug-in serves the id.
class CGenericSensorType : public CSensorType
{
public:
    explicit CGenericSensorType(const QString& id) : m_id(id) {}
    QString id() override { return m_id.mid(m_id.indexOf(QLatin1Char('.')) + 1); }
    QString title() override { return QStringLiteral("Sensor ") + id(); }
    QString displayName() override { return QStringLiteral("Sensor ") + id(); }

private:
    QString m_id;
};
}

CDalvin* CDalvin::getInstance()
{
    if (!s_pInstance) s_pInstance = new CDalvin();
    return s_pInstance;
}

void CDalvin::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CDalvin::CDalvin()
    : m_pSensor(new CSensor(this)), m_pJobPropertyMap(new CJobPropertyMap()), m_pPreferences(new CPreferences()),
      m_pCapability(new CCapability())
{
    if (QCoreApplication::instance()) {
        m_pKeyTranslator = new CKeyTranslator(this);
        QCoreApplication::installTranslator(m_pKeyTranslator);
    }
}

CDalvin::~CDalvin()
{
    m_translatables.clear();
    m_translatableObjects.clear();
    if (m_pMainWindow) delete m_pMainWindow.data();
    // The job's instances hold overlays of the plug-ins: they go before the
    // handlers and tool entries of the plug-ins.
    m_pSensor->setActiveJob(nullptr);
    qDeleteAll(m_toolEntries);
    m_toolEntries.clear();
    qDeleteAll(m_detectorHandlers);
    qDeleteAll(m_sensorHandlers);
    delete m_pSensorType;
    delete m_pCapability;
    delete m_pJobPropertyMap;
    delete m_pPreferences;
    for (QTranslator* t : qAsConst(m_translators)) QCoreApplication::removeTranslator(t);
    if (m_pKeyTranslator) QCoreApplication::removeTranslator(m_pKeyTranslator);
    // Plug-in libraries stay loaded: their code may still be referenced.
    // Deleting a QLibrary object does not unload its library.
    qDeleteAll(m_libraries);
}

// --- start and stop -------------------------------------------------------------

static QStringList knownSensorTypes();

bool CDalvin::start()
{
    if (m_bStarted) return true;
    // The main window needs a widget application; without one the framework
    // cannot start (the engine then ends with a failure status).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        setError(QStringLiteral("no widget application: the main window cannot be shown"));
        return false;
    }
    m_bHeadless = false;
    CKanvel* engine = CKanvel::getInstance();
    const QList<QString>* args = engine->getArgs();
    auto argValue = [args](const QString& sw) {
        if (!args) return QString();
        const int i = args->indexOf(sw);
        return (i >= 0 && i + 1 < args->size()) ? args->at(i + 1) : QString();
    };
    const QString mode = argValue(QStringLiteral("/mode="));
    m_pSensor->setSensorMode(sensorModeFromArgument(mode));
    m_pSensor->setName(argValue(QStringLiteral("/name=")));
    m_pSensor->setIpAddress(argValue(QStringLiteral("/ipaddress=")));

    QString type = engine->sensorTypeNumber().trimmed();
    if (type.isEmpty()) type = QStringLiteral("1");
    // A type without its data folder would open an empty tool list: refuse it.
    const QStringList known = knownSensorTypes();
    if (!known.contains(type)) {
        const QString text = QStringLiteral("Unknown sensor type \"%1\" (/type=): the configuration program serves the sensor types %2.")
                                 .arg(type, known.join(QStringLiteral(", ")));
        setError(text);
        CLogger::displayMessage(text, QStringLiteral("LOG_EXCEPTION"));
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::critical(nullptr, appliactionTitle(), text);
        return false;
    }
    loadExtensions();
    QSize size(640, 480);
    initCommon(QStringLiteral("Sensor.") + type, size);
    const QString remembered = ConfigLanguage::load(CTarrow::currentPath() + QStringLiteral("/Data"),
                                                    QStringLiteral("Sensor.") + type, availableLanguages());
    if (!remembered.isEmpty()) m_strLanguage = remembered;
    switchLanguage(m_strLanguage);

    m_pMainWindow = new CMainWindow();
    m_pMainWindow->refreshToolList();
    m_pMainWindow->refreshDetectorList();
    m_pMainWindow->imageWindow()->imageWidget()->setImage(m_pSensor->currentImage());
    // The size, place and maximised state the user left the window in.
    ConfigLanguage::restoreWindow(m_pMainWindow, m_strSensorTypeId);
    m_pMainWindow->show();
    setHelp(startHelpPage());
    m_bStarted = true;
    return true;
}

// The sensor types with a data folder ("1", "2", ...), in order.
static QStringList knownSensorTypes()
{
    QStringList out;
    const QDir data(CTarrow::currentPath() + QStringLiteral("/Data"));
    for (const QString& dir : data.entryList({QStringLiteral("Sensor.*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString number = dir.mid(7);
        bool ok = false;
        if (number.toInt(&ok) > 0 && ok && QFileInfo::exists(data.filePath(dir + QStringLiteral("/DetectorCapabilityTable.xml"))))
            out.append(number);
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return out;
}

bool CDalvin::startHeadless(const QString& sensorTypeId, const QSize& imageSize)
{
    m_bHeadless = true;
    initCommon(sensorTypeId, imageSize);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_pMainWindow) {
        m_pMainWindow = new CMainWindow();
        m_pMainWindow->refreshToolList();
        m_pMainWindow->imageWindow()->imageWidget()->setImage(m_pSensor->currentImage());
    }
    m_bStarted = true;
    return true;
}

void CDalvin::stop()
{
    // A window the user already closed has had its answer; only one still open
    // (the event loop ended otherwise) is asked.
    if (m_pMainWindow && m_pMainWindow->isVisible()) m_pMainWindow->close();
}

void CDalvin::initCommon(const QString& sensorTypeId, const QSize& imageSize)
{
    // Job property map: the data file when there is one, the overlay-mask types always.
    const QString data = CTarrow::currentPath() + QStringLiteral("/Data/");
    for (const QString& f : {data + QStringLiteral("JobPropertyMap.xml"),
                             data + sensorTypeId + QStringLiteral("/JobPropertyMap.xml")})
        if (QFileInfo::exists(f)) m_pJobPropertyMap->loadFromXmlFile(f);
    const QString maskSection = QStringLiteral("OverlayMask");
    if (!m_pJobPropertyMap->contains(maskSection, QStringLiteral("None")))
        m_pJobPropertyMap->setIntValue(maskSection, QStringLiteral("None"), 0);
    if (!m_pJobPropertyMap->contains(maskSection, QStringLiteral("SelectedPixels")))
        m_pJobPropertyMap->setIntValue(maskSection, QStringLiteral("SelectedPixels"), 1);
    if (!m_pJobPropertyMap->contains(maskSection, QStringLiteral("UnselectedPixels")))
        m_pJobPropertyMap->setIntValue(maskSection, QStringLiteral("UnselectedPixels"), 2);

    m_ucResolution = static_cast<unsigned char>(qMax(0, CResolution::getResolutionCode(imageSize)));
    setSensorType(sensorTypeId);
    buildToolEntries();
    newJob();
    if (CJob* job = activeJob()) job->setImageSize(imageSize);
    // Simulation starts on a sample image of the sensor's size.
    m_pSensor->setCurrentImage(sampleImage(imageSize));
}

QImage CDalvin::sampleImage(const QSize& size) const
{
    QImage sample;
    const QString path = defaultImagePath();
    if (!path.isEmpty()) sample.load(path);
    if (sample.isNull()) sample = CSampleImages::bracket(QSize(640, 480));
    if (sample.size() == size || size.isEmpty()) return sample;
    // Whole and undistorted at a size of another shape (a job saved on a square
    // photo): scaled to fit and centred on the scene's own ground.
    const QImage fitted = sample.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage out(size, QImage::Format_RGB32);
    out.fill(sample.pixelColor(0, 0));
    QPainter painter(&out);
    painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted);
    painter.end();
    return out.convertToFormat(sample.isGrayscale() ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
}

QString CDalvin::defaultImagePath() const
{
    const QString dir = CTarrow::currentPath() + QStringLiteral("/Images/");
    // Colour sensors see the coloured label, code readers the printed one,
    // the others the bracket.
    const QString name = m_pSensor->isColor()                          ? QStringLiteral("label_colour.png")
                         : m_strSensorTypeId == QLatin1String("Sensor.3") ? QStringLiteral("label.png")
                                                                          : QStringLiteral("bracket.png");
    return QFileInfo::exists(dir + name) ? dir + name : QString();
}

// --- services ------------------------------------------------------------------------

CJob* CDalvin::activeJob() const { return m_pSensor->activeJob(); }
CMainWindow* CDalvin::mainWindow() const { return m_pMainWindow.data(); }
CPreferences* CDalvin::preferences() const { return m_pPreferences; }
CDetectorUI* CDalvin::getNavigatable(const QString& id) const { return m_toolEntries.value(id, nullptr); }

bool CDalvin::isAlignmentId(const QString& id) const
{
    if (m_alignmentIds.contains(id)) return true;
    if (CDetectorUI* e = getNavigatable(id)) return e->isAlignmentDetector();
    return id.contains(QLatin1String("Alignment"));
}

void CDalvin::setHelp(const QString& page)
{
    // Only plain page names: a name may not lead out of the help folder.
    if (page.isEmpty() || page.contains(QLatin1Char('/')) || page.contains(QLatin1Char('\\')) || page.contains(QLatin1String("..")))
        return;
    m_strHelpPage = page;
    emit helpRequested(page);
}

void CDalvin::setCurrentButton(int button)
{
    if (m_pMainWindow) m_pMainWindow->setCurrentButton(button);
}
void CDalvin::enableAlignmentRoi(bool enable, bool show)
{
    CJob* job = activeJob();
    CDetectorInfo* a = job ? job->alignmentDetectorInfo() : nullptr;
    if (a && a->imageWidgetOverlay()) a->imageWidgetOverlay()->showOverlay(0, enable || show);
}
void CDalvin::setBusyCursor(bool busy)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (busy) {
        ++m_nBusy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_nBusy > 0) {
        --m_nBusy;
        QApplication::restoreOverrideCursor();
    }
}
QString CDalvin::appliactionTitle() const
{
    QString title = QStringLiteral("Zento");
    // The brand's title of the sensor type is a text of its own in each language.
    if (m_pSensorType) title += QStringLiteral(" - ") + QCoreApplication::translate("CDalvin", m_pSensorType->title().toUtf8().constData());
    return title;
}
QString CDalvin::productName() const { return QStringLiteral("Zento"); }
void CDalvin::updateFlashInfo()
{
    if (m_pMainWindow) m_pMainWindow->updateFlashInfo();
}
unsigned char CDalvin::currentImageResolution() const { return m_ucResolution; }
unsigned int CDalvin::getDefaultResolution() const { return m_ucResolution; }
QString CDalvin::getSensorTypeDataDir() const
{
    return CTarrow::currentPath() + QStringLiteral("/Data/") + m_strSensorTypeId;
}

QColor CDalvin::getOverlayColor(const QString& key) const
{
    const QString custom = m_pJobPropertyMap->getStringValue(QStringLiteral("OverlayColor"), key);
    if (!custom.isEmpty() && QColor::isValidColor(custom)) return QColor(custom);
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("Search_ROI_Color"), QColor(0, 160, 255)},
        {QStringLiteral("Teach_ROI_Color"), QColor(255, 200, 0)},
        {QStringLiteral("Result_ROI_Color"), QColor(0, 220, 0)},
        {QStringLiteral("Pos_Control_ROI_Color"), QColor(200, 0, 255)},
        {QStringLiteral("Pass_Color"), QColor(0, 200, 0)},
        {QStringLiteral("Fail_Color"), QColor(230, 30, 30)},
        {QStringLiteral("Alignment_Color"), QColor(255, 140, 0)},
        {QStringLiteral("Focus_Color"), QColor(255, 255, 255)},
        // Pixels a grey or colour area detector counts: hits as results, the
        // rest in the search region's colour; masked cells apart from both.
        {QStringLiteral("Grey_Selected_Pixel_Color"), QColor(0, 220, 0)},
        {QStringLiteral("Grey_UnSelected_Pixel_Color"), QColor(0, 160, 255)},
        {QStringLiteral("Mask_Overlay_Color"), QColor(200, 0, 255)},
        // The text reader's character box sets the size it is taught, as the
        // other detectors' teach regions do; its characters take turns in six
        // hues that tell neighbours apart, none of them the fail colour (a read
        // that fails draws its characters in that).
        {QStringLiteral("Ocr_Overlay_Character_Box_Color"), QColor(255, 200, 0)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_1"), QColor(0, 200, 0)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_2"), QColor(0, 160, 255)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_3"), QColor(200, 0, 255)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_4"), QColor(255, 140, 0)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_5"), QColor(0, 200, 200)},
        {QStringLiteral("Ocr_Overlay_Segmentaion_Color_6"), QColor(255, 80, 160)},
    };
    // A key without a default is drawn as a region is.
    return colours.value(key, colours.value(QStringLiteral("Search_ROI_Color")));
}

void CDalvin::registerLanguageSwitch(ITranslatable* object)
{
    if (!object || m_translatables.contains(object)) return;
    m_translatables.append(object);
    // QObjects leave the list when they are destroyed, so a switch never
    // reaches a deleted widget.
    if (auto* o = dynamic_cast<QObject*>(object)) {
        m_translatableObjects.insert(object, o);
        connect(o, &QObject::destroyed, this, [this, object] {
            m_translatables.removeAll(object);
            m_translatableObjects.remove(object);
        });
    }
}

void CDalvin::unregisterLanguageSwitch(ITranslatable* object)
{
    m_translatables.removeAll(object);
    m_translatableObjects.remove(object);
}

int CDalvin::languageSwitchCount() const { return m_translatables.size(); }

void CDalvin::onExecutionCompleted(int number, bool pass)
{
    CJob* job = activeJob();
    CDetectorInfo* info = job ? job->detectorInfoAt(number - 1) : nullptr;
    if (job && job->failWhereAlignmentMissed(info)) pass = false;
    // The entry keeps the verdict shown now: its colour, the status line when
    // it is chosen again and the recolouring after others' runs read it, also
    // where a report comes without a run of the statistics (a failed teach).
    if (info) info->setLastPass(pass);
    emit executionCompleted(number, pass);
    if (m_pMainWindow) {
        // a job's run ends with the current detector's verdict shown, whatever
        // ran after it
        CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
        if (info && (info->detector() || info->alignmentDetector()) && (!current || current == info))
            m_pMainWindow->showResultSummary(info->name(), pass, info, pass);
        // Another detector run by a run from the current page (an alignment's
        // setting re-runs the job): the current verdict stays, the entries
        // take this run's colours.
        else if (info && (info->detector() || info->alignmentDetector()) && current->runCount() > 0)
            m_pMainWindow->showResultSummary(current->name(), current->lastPass(), info, pass);
        m_pMainWindow->imageWindow()->imageWidget()->update();
    }
}

void CDalvin::onDetectorResultParamChanged(const QString& name, const QMap<unsigned short, bool>&)
{
    emit resultParamChanged(name);
}
void CDalvin::onDetectorResultParamRemoved(const QString& name) { emit resultParamChanged(name); }

void CDalvin::setUIFunction(int function)
{
    if (m_pMainWindow) m_pMainWindow->imageWindow()->imageWidget()->setUIFunction(function);
}

bool CDalvin::setSensorType(const QString& id)
{
    CSensorType* type = nullptr;
    for (ISensorHandler* h : qAsConst(m_sensorHandlers)) {
        type = h->createSensorType(id);
        if (type) break;
    }
    const bool served = type != nullptr;
    if (!type) type = new CGenericSensorType(id);
    delete m_pSensorType;
    m_pSensorType = type;
    m_strSensorTypeId = id;
    // The framework's own answer: types 2 (colour) and 7 (allround) see colour.
    const QString number = id.mid(id.indexOf(QLatin1Char('.')) + 1);
    type->setColorSensor(number == QLatin1String("2") || number == QLatin1String("7"));
    m_pSensor->setColor(type->isColorSensor());
    m_pCapability->setDefaults();
    type->init();
    bool ok = false;
    const int capability = CKanvel::getInstance()->capabilityNumber().toInt(&ok);
    type->setCapability(ok ? capability : 1);
    return served;
}

// --- job --------------------------------------------------------------------------------

CJob* CDalvin::newJob()
{
    const QSize size = activeJob() ? activeJob()->imageSize() : CResolution::getResolutionSize(m_ucResolution);
    releaseCurrentEntry();
    if (m_pMainWindow) m_pMainWindow->imageWindow()->imageWidget()->clearOverlays();
    auto* job = new CJob(size);
    if (m_pSensorType) job->setJobInfo(m_pSensorType->createJobInfo());
    m_pSensor->setActiveJob(job);
    job->setChanged(false);
    m_strJobFile.clear();
    // The old job's detector page goes with it.
    setHelp(startHelpPage());
    emit jobChanged();
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    return job;
}

CDetectorInfo* CDalvin::createInstance(const QString& id)
{
    IDetectorHandler* h = m_handlerById.value(id);
    if (!h) {
        setError(QStringLiteral("no plug-in serves %1").arg(id));
        return nullptr;
    }
    return h->createDetectorInfo(id);
}

void CDalvin::attachOverlay(CDetectorInfo* info)
{
    CImageWidgetOverlay* o = info ? info->imageWidgetOverlay() : nullptr;
    if (!o) return;
    if (!o->resultBar(0)) o->ensureResultBar();
    if (m_pMainWindow) {
        CImageWidget* w = m_pMainWindow->imageWindow()->imageWidget();
        w->addOverLay(o, info->handlerId(), true);
    }
    // An overlay joins as not chosen, as one left by choosing another detector:
    // setCurrentDetector activates the chosen one. Overlays that hide their
    // regions on other pages would otherwise show them there after a job is opened.
    o->deactivate();
}

void CDalvin::renumberOverlays()
{
    CJob* job = activeJob();
    if (!job) return;
    for (int i = 0; i < job->detectorCount(); ++i)
        if (CImageWidgetOverlay* o = job->detectorInfoAt(i)->imageWidgetOverlay()) o->setROINumber(i + 1);
}

QString CDalvin::newInstanceName(const QString& detectorId, const CJob* job) const
{
    CDetectorUI* entry = getNavigatable(detectorId);
    QString base = entry ? entry->detectorName() : detectorId.section(QLatin1Char('.'), -1);
    // A new instance is named as the tool list shows its detector (in the chosen
    // language), not by the type's key ("OpticalCharacterReader"); names go
    // into the 8-bit parameter block, so only a Latin-1 text is taken.
    const QByteArray key = "m_" + base.toUtf8();
    const QString shown = QCoreApplication::translate("CMainWindow", key.constData());
    if (!shown.isEmpty() && shown != QLatin1String(key) && QString::fromLatin1(shown.toLatin1()) == shown) base = shown;
    return job ? job->uniqueName(base) : base;
}

CDetectorInfo* CDalvin::addDetector(const QString& detectorId, const QString& name)
{
    if (refusedInViewMode()) return nullptr;
    CJob* job = activeJob();
    if (!job) job = newJob();
    CDetectorInfo* info = createInstance(detectorId);
    if (!info) return nullptr;
    info->setName(name.isEmpty() ? newInstanceName(detectorId, job) : name);
    if (CImageWidgetOverlay* o = info->imageWidgetOverlay()) {
        // Regions are placed at scale 1 (image pixels), then follow the zoom.
        o->setScale(1.0f);
        o->initializeROI();
        fitIntoImage(o, job->imageSize(), CDalvinUtils::resolutionSize(m_ucResolution));
        qreal labelStep = 0;
        if (m_pMainWindow && m_pMainWindow->isVisible()) {
            const CImageWidget* w = m_pMainWindow->imageWindow()->imageWidget();
            if (w->zoom() > 0) labelStep = (QFontMetricsF(w->font()).height() + 4) / w->zoom();
        }
        stepApart(o, job, labelStep);
        if (m_pMainWindow) o->setScale(float(m_pMainWindow->imageWindow()->imageWidget()->zoom()));
    }
    job->addDetector(info);
    renumberOverlays();
    attachOverlay(info);
    // Hand the regions over and show a first result.
    info->updateOverlayData();
    setCurrentDetector(job->indexOf(info));
    info->execute();
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    return info;
}

// The current tool entry lets go of its instance before that instance goes
// (detector removed, job replaced): an entry keeps no pointer to a deleted one.
void CDalvin::releaseCurrentEntry()
{
    if (!m_pCurrentEntry) return;
    m_pCurrentEntry->disconnectSignal();
    m_pCurrentEntry->setDetectorInfo(nullptr);
    m_pCurrentEntry = nullptr;
}

bool CDalvin::removeDetector(int index)
{
    if (refusedInViewMode()) return false;
    CJob* job = activeJob();
    if (!job || !job->detectorInfoAt(index)) return false;
    CDetectorInfo* info = job->detectorInfoAt(index);
    const bool posedTheJob = info == job->alignmentDetectorInfo();
    if (index == job->currentDetectorIndex()) releaseCurrentEntry();
    if (m_pMainWindow && info->imageWidgetOverlay())
        m_pMainWindow->imageWindow()->imageWidget()->removeOverlay(info->imageWidgetOverlay());
    job->setCurrentDetectorIndex(-1);
    job->removeDetector(index);
    renumberOverlays();
    // The others' results were found under the removed alignment's pose: the job
    // runs again, so that what they show is what the job now gives.
    if (posedTheJob) runJob();
    if (job->detectorCount() > 0) {
        setCurrentDetector(qMin(index, job->detectorCount() - 1));
    } else {
        if (m_pMainWindow) m_pMainWindow->showCurrentDetector();
        // No detector's page stays behind once none is left.
        setHelp(startHelpPage());
    }
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    return true;
}

bool CDalvin::renameDetector(int index, const QString& name)
{
    if (refusedInViewMode()) return false;
    CJob* job = activeJob();
    const QString trimmed = name.trimmed();
    if (!job || !job->detectorInfoAt(index) || trimmed.isEmpty()) return false;
    // Names go into the 8-bit parameter block with a one-byte length.
    if (trimmed.toLatin1().size() > 255) return false;
    const int other = job->findDetectorIndex(trimmed);
    if (other >= 0 && other != index) return false;
    job->detectorInfoAt(index)->setName(trimmed);
    job->updateDate();
    if (m_pMainWindow) m_pMainWindow->refreshDetectorList();
    return true;
}

bool CDalvin::setCurrentDetector(int index)
{
    CJob* job = activeJob();
    if (!job) return false;
    CDetectorInfo* next = job->detectorInfoAt(index);
    if (index != -1 && !next) return false;
    CDetectorInfo* old = job->getCurrentDetector();
    if (old == next && (m_pCurrentEntry || !next)) return true;
    // The old entry writes its tabs into the old instance while that is
    // still the current detector, then lets it go.
    if (m_pCurrentEntry) {
        m_pCurrentEntry->deactivate();
        m_pCurrentEntry->disconnectSignal();
        m_pCurrentEntry->setDetectorInfo(nullptr);
    }
    if (old && old->imageWidgetOverlay()) old->imageWidgetOverlay()->deactivate();
    job->setCurrentDetectorIndex(index);
    m_pCurrentEntry = next ? getNavigatable(next->handlerId()) : nullptr;
    if (m_pCurrentEntry) {
        m_pCurrentEntry->setDetectorInfo(next);
        m_pCurrentEntry->updateData(next);
        m_pCurrentEntry->activate();
    }
    if (next && next->imageWidgetOverlay()) next->imageWidgetOverlay()->activate();
    if (m_pMainWindow) {
        m_pMainWindow->imageWindow()->imageWidget()->setFocusOverlay(next ? next->imageWidgetOverlay() : nullptr);
        m_pMainWindow->showCurrentDetector();
    }
    // The result view is shared by every instance of a type and refreshed only
    // for the page on screen: the chosen detector's last run may have been made
    // while another page was shown, or by another instance of its type.
    if (m_pCurrentEntry)
        if (auto* r = dynamic_cast<CResultUI*>(m_pCurrentEntry->resultWidget())) r->updateResultData(next);
    emit currentDetectorChanged(index);
    return true;
}

CDetectorUI* CDalvin::currentToolEntry() const { return m_pCurrentEntry; }

bool CDalvin::openImageFile(const QString& path)
{
    // Shown to the user: the file and the cause in a sentence of their language.
    const auto refuse = [this, &path](const char* cause) {
        setError(QCoreApplication::translate("CDalvin", "m_The image \"%1\" could not be opened. %2")
                     .arg(QDir::toNativeSeparators(path), QCoreApplication::translate("CDalvin", cause)));
        return false;
    };
    const QFileInfo file(path);
    if (!file.exists()) return refuse("m_The file does not exist.");
    if (file.isDir()) return refuse("m_It is a folder.");
    if (!file.isReadable()) return refuse("m_There is no permission to read it.");
    QImageReader reader(path);
    // Bounds on what an outside file may make us allocate.
    const QSize declared = reader.size();
    if (declared.isValid() && (declared.width() > 8192 || declared.height() > 8192))
        return refuse("m_The image is larger than 8192 x 8192 pixels.");
    QImage image = reader.read();
    if (image.isNull()) {
        CLogger::logMessage(QStringLiteral("Dalvin: %1: %2").arg(path, reader.errorString()), QStringLiteral("LOG_EXCEPTION"));
        return refuse("m_It is not an image of a known format, or it is damaged.");
    }
    setCurrentImage(image);
    return true;
}

void CDalvin::setCurrentImage(const QImage& image)
{
    if (image.isNull()) return;
    m_pSensor->setCurrentImage(image);
    const QSize size = image.size();
    CJob* job = activeJob();
    if (job) {
        job->setImageSize(size);
        // Results belong to the image they were found in: a new image shows
        // none until the job runs on it.
        for (int i = 0; i < job->detectorCount(); ++i)
            if (CDetectorInfo* info = job->detectorInfoAt(i)) {
                info->resetResult();
                info->updateResult();
            }
    }
    const int code = CResolution::getResolutionCode(size);
    if (code >= 0) m_ucResolution = static_cast<unsigned char>(code);
    if (m_pMainWindow) {
        m_pMainWindow->imageWindow()->imageWidget()->setImage(m_pSensor->currentImage());
        m_pMainWindow->imageWindow()->applyZoom();
        m_pMainWindow->refreshResultView();
    }
    emit imageChanged();
}

int CDalvin::runJob()
{
    CJob* job = activeJob();
    if (!job || !m_pSensor->currentCImage()) return 0;
    // The tabs of the current detector go into its instance first.
    if (m_pCurrentEntry) m_pCurrentEntry->uploadData();
    const int n = job->execute(false, false, 1);
    if (m_pMainWindow) m_pMainWindow->imageWindow()->imageWidget()->update();
    return n;
}

unsigned char CDalvin::sensorModeFromArgument(const QString& mode)
{
    if (mode == QLatin1String("run")) return 1;
    if (mode == QLatin1String("view") || mode == QLatin1String("zentoview")) return 3;
    return 0;
}

bool CDalvin::isViewMode() const { return m_pSensor->sensorMode() == 3; }

bool CDalvin::refusedInViewMode()
{
    if (!isViewMode()) return false;
    setError(QStringLiteral("view mode: the job cannot be changed or saved"));
    return true;
}

void CDalvin::setError(const QString& text)
{
    m_strError = text;
    CLogger::logMessage(QStringLiteral("Dalvin: ") + text, QStringLiteral("LOG_EXCEPTION"));
}

// --- languages --------------------------------------------------------------------------------

QStringList CDalvin::availableLanguages() const
{
    QStringList out{QStringLiteral("en")};
    const QDir dir(CTarrow::currentPath() + QStringLiteral("/Language"));
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!out.contains(sub)) out.append(sub);
    return out;
}

void CDalvin::switchLanguage(const QString& language)
{
    // Language names become folder names: plain words only.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z]{2})?$"));
    if (!valid.match(language).hasMatch()) return;
    for (QTranslator* t : qAsConst(m_translators)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    m_translators.clear();
    // Every catalog of the language, over the English ones (a key the language
    // lacks still reads as English).
    const QString folder = CTarrow::currentPath() + QStringLiteral("/Language");
    for (CTextCatalog* t : CTextCatalog::installAll(folder, language, this))
        m_translators.append(t);
    // Qt's own texts (message box buttons, context menus) in the same language.
    if (QTranslator* qt = CTextCatalog::installQtCatalog(folder, language, this)) m_translators.append(qt);
    m_strLanguage = language;
    // A copy: a reloadString may register or unregister objects.
    const QList<ITranslatable*> list = m_translatables;
    for (ITranslatable* t : list)
        if (m_translatables.contains(t)) t->reloadString();
    CJob* job = activeJob();
    if (job)
        for (CDetectorInfo* d : job->detectors()) d->retranslateResultInfo();
    emit languageChanged(language);
}
