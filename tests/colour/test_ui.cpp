// The colour area and colour list tabs writing into their instances, the
// descriptor naming the plug-in's factories.
#include "ZKTestSupport.h"

#include <CColorAreaDetectorSelectTab.h>
#include <CColorAreaDetectorBasicTab.h>
#include <CColorAreaDetectorWidget.h>
#include <CColorAreaDetector.h>
#include <CColorAreaDetectorInfo.h>
#include <CColorDetectorTabDelegate.h>
#include <CColorListDetectorSelectTab.h>
#include <CColorListDetectorWidget.h>
#include <zk/CColorDisplayHistogram.h>
#include <zk/MyZoomer.h>
#include <CColorListDetector.h>
#include <CColorListDetectorInfo.h>
#include <CColorListResultWidget.h>
#include <CListChannelWidget.h>
#include <CChannelWidget.h>
#include <CColorValueDetectorInfo.h>
#include <CColorValueResultWidget.h>
#include <CColorValueDetector.h>
#include <CColorValueDetectorParamTab.h>
#include <CImageWindow.h>
#include <QDoubleSpinBox>
#include <algorithm>
#include <CColorValueDetectorWidget.h>
#include <CDetectorUI.h>
#include <CColorSelectionTab.h>
#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CSingleThresholdF.h>
#include <Dtc_ColorArea.h>
#include <Dtc_ColorList.h>
#include <CImageWidgetOverlay.h>
#include <CJobPropertyMap.h>
#include <ByteForms.h>
#include <CRoiUI.h>
#include <CRoi_Rectangle.h>
#include <CDisplayHistogram.h>
#include <Image.h>
#include <Roi.h>
#include <QTabWidget>
#include <qwt_text.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace zktest;

namespace {

const QString kArea = QStringLiteral("Navigatable.Detector.ColorArea");
const QString kList = QStringLiteral("Navigatable.Detector.ColorList");
const QString kValue = QStringLiteral("Navigatable.Detector.ColorValue");

} // namespace

TEST(ZKDescriptor, NamesTheLibrarysFactories)
{
    QFile file(QStringLiteral(ZK_TEST_BIN_DIR "/plugin/ZK.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.attribute("library"), "ZK.dll"); // the engine maps it to libZK.so
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(dlsym(lib, root.attribute("function").toLatin1().constData()), nullptr);
    ensureFramework();
    int detectors = 0;
    for (QDomElement x = root.firstChildElement("extension"); !x.isNull(); x = x.nextSiblingElement("extension")) {
        QString handlerName;
        for (QDomElement p = x.firstChildElement("parameter"); !p.isNull(); p = p.nextSiblingElement("parameter"))
            if (p.attribute("name") == "handler")
                handlerName = p.attribute("value");
        void* symbol = dlsym(lib, handlerName.toLatin1().constData());
        ASSERT_NE(symbol, nullptr) << handlerName.toStdString();
        if (x.attribute("extn-point") != "Detector")
            continue;
        auto make = reinterpret_cast<IDetectorHandler* (*)()>(symbol);
        std::unique_ptr<IDetectorHandler> h(make());
        std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(x.attribute("id")));
        EXPECT_NE(info, nullptr) << x.attribute("id").toStdString();
        std::unique_ptr<CDetectorUI> entry(h->createDetector(x.attribute("id")));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id(), x.attribute("id"));
        ++detectors;
    }
    EXPECT_EQ(detectors, 3);
}

// The plug-in's histogram dialog: counts over the detector's own sampling
// (a free shape counts only its masked cells), markers, conversions, tracker
// and legend.
TEST(ZKHistogramDialog, FreeShapeCountsAndMarkers)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    auto* area = static_cast<CColorAreaDetectorInfo*>(CDalvin::getInstance()->addDetector(kArea, "H"));
    ASSERT_NE(area, nullptr);
    // 21 x 21 cells, those on and below the diagonal counted: 231 of 441
    auto* mask = new CRoi_RectangleMask;
    mask->m_dCenterRow = 20;
    mask->m_dCenterCol = 30;
    ASSERT_EQ(mask->CreateMask(10, 10), 0);
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c)
            mask->m_pMask[r * 21 + c] = c <= r ? 3 : 2;
    area->m_pDetector->SetRoi(mask, 0);
    CImage image(48, 64, COLOR_RGB);
    image.Fill(0);
    std::memset(image.m_pPlane[0], 200, 48 * 64);

    zk::CColorDisplayHistogram dialog;
    dialog.updateHistogramCurveData(area, &image, nullptr); // hidden: nothing computed
    EXPECT_TRUE(dialog.curve(0).isEmpty() || dialog.curve(0).at(200) == 0.0);
    dialog.show();
    dialog.updateData(area, false);
    dialog.updateHistogramCurveData(area, &image, nullptr);
    const QVector<double> red = dialog.curve(0);
    ASSERT_EQ(red.size(), 256);
    double total = 0;
    for (double v : red) total += v;
    EXPECT_EQ(total, 231.0);
    EXPECT_EQ(red.at(200), 231.0);
    EXPECT_EQ(dialog.curve(1).at(0), 231.0);

    // Range markers: dragging the lower one past the upper one reports the smaller value first, inverted.
    dialog.setData(0, 50, 150, 0, true, true, false);
    EXPECT_TRUE(dialog.rangeShown(0));
    EXPECT_FALSE(dialog.valueShown(0));
    struct Reported
    {
        int low, high;
        bool invert;
    };
    QList<Reported> ranges;
    QObject::connect(&dialog,
                     QOverload<zk::CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(
                         &zk::CColorDisplayHistogram::valueChanged),
                     [&](zk::CColorDisplayHistogram::CatchBin, int, int low, int high, bool invert) {
                         ranges.append({low, high, invert});
                     });
    dialog.dragMarker(0, zk::CColorDisplayHistogram::CatchMin, 200);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges.at(0).low, 150);
    EXPECT_EQ(ranges.at(0).high, 200);
    EXPECT_TRUE(ranges.at(0).invert);
    // A marker never leaves its channel's range.
    dialog.dragMarker(0, zk::CColorDisplayHistogram::CatchMax, 999);
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges.at(1).high, 255);
    // The marker bars stand where the plot shows their bins, lower left of upper.
    dialog.setData(0, 50, 150, 0, true, true, false);
    const QList<int> xs = dialog.markerPositions(0);
    EXPECT_LT(xs.at(0), xs.at(1));
    // Value mode: only the value marker; not shown: the plot is hidden.
    dialog.setData(1, 0, 0, 77, false, true, false);
    EXPECT_TRUE(dialog.valueShown(1));
    EXPECT_FALSE(dialog.rangeShown(1));
    dialog.setData(2, 0, 0, 0, true, false, false);
    EXPECT_FALSE(dialog.plot(2)->isVisible());
    dialog.setData(4, 0, 0, 0, true, true, false); // another channel: nothing

    // Tracker: channel letter, value and count.
    const QString tracker = dialog.zoomer(0)->trackerTextF(QPointF(128, 12.7)).text();
    EXPECT_TRUE(tracker.startsWith(QStringLiteral("R:"))) << tracker.toStdString();
    EXPECT_TRUE(tracker.contains(QStringLiteral("128"))) << tracker.toStdString();
    EXPECT_TRUE(tracker.contains(QStringLiteral(" 12px"))) << tracker.toStdString();
    // The legend switches a channel off: no tracker, no band.
    emit dialog.plot(0)->legendChecked(nullptr, false);
    EXPECT_FALSE(dialog.zoomer(0)->channelEnabled());
    EXPECT_TRUE(dialog.zoomer(0)->trackerTextF(QPointF(10, 1)).text().isEmpty());
    EXPECT_FALSE(dialog.plot(0)->isRectangleActive(0));

    // HSV: hue 0..360, 180 sits at bin 128, bin 64 reads 90.
    dialog.configureForColorModel(COLOR_HSV);
    EXPECT_EQ(dialog.valueToBin(0, 180), 128);
    EXPECT_EQ(dialog.binToValue(0, 64), 90);
    dialog.hide();
}

TEST(ZKColorAreaTabs, WriteIntoTheInstanceAndRerun)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    auto* area = static_cast<CColorAreaDetectorInfo*>(CDalvin::getInstance()->addDetector(kArea, "A"));
    ASSERT_NE(area, nullptr);
    placeRegion(area, 20, 30, 5, 5);
    area->onROIDataChanged();
    CColorAreaDetector entry;
    auto* host = static_cast<CColorAreaDetectorWidget*>(entry.widget());
    entry.updateData(area);
    CColorAreaDetectorSelectTab* select = host->selectTab();
    EXPECT_FALSE(select->rangeWidgets()[3]->isVisibleTo(select));
    EXPECT_EQ(select->rangeWidgets()[3]->property("Channel").toInt(), 0);
    // a red range that excludes the image's red: the run after the change fails
    select->rangeWidgets()[0]->setValues(0, 100, false);
    host->onDataChangedTab2();
    EXPECT_EQ(area->m_pDetector->m_afChannelMax[0], 100.0f);
    EXPECT_NEAR(area->m_pDetector->m_dResult, 0.0, 1e-9);
    EXPECT_FALSE(area->m_pDetector->m_bPass);
    // a histogram drag on channel 4 changes nothing
    select->onHistValueChanged(zk::CColorDisplayHistogram::CatchMin, 4, 1, 2, false);
    EXPECT_EQ(area->m_pDetector->m_afChannelMax[0], 100.0f);
    select->onHistValueChanged(zk::CColorDisplayHistogram::CatchMin, 0, 150, 250, false);
    EXPECT_EQ(area->m_pDetector->m_afChannelMin[0], 150.0f);
    EXPECT_TRUE(area->m_pDetector->m_bPass);
    // basic tab: object-size filter
    CColorAreaDetectorBasicTab* basic = host->basicTab();
    EXPECT_EQ(basic->objectSize()->rangeMaximum(), 64 * 48);
    basic->objectSizeCheck()->click();
    EXPECT_TRUE(area->m_pDetector->m_bObjectSizeActive);
    // the overlay combo sets the picture mode without a rerun
    select->overlayCombo()->setCurrentIndex(2);
    EXPECT_EQ(area->overlayMode(), 2);
    // a model change resets the ranges to the new model's
    area->m_pDetector->m_abChannelInvert[1] = true;
    host->channelTab()->setColorModel(COLOR_HSV);
    EXPECT_EQ(area->m_pDetector->m_eColorModel, COLOR_HSV);
    EXPECT_EQ(area->m_pDetector->m_afChannelMax[0], 360.0f);
    EXPECT_FALSE(area->m_pDetector->m_abChannelInvert[1]);
    EXPECT_EQ(entry.resultWidget(), nullptr);
    entry.disconnectSignal();
}

// A run that fails because the search region reaches beyond the image (a
// region moved to the edge, or a smaller image opened) says why on the basic
// tab; back inside the image the reason goes with the fail.
TEST(ZKColorAreaTabs, RegionBeyondTheImageSaysSo)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    auto* area = static_cast<CColorAreaDetectorInfo*>(CDalvin::getInstance()->addDetector(kArea, "Edge"));
    ASSERT_NE(area, nullptr);
    CColorAreaDetector entry;
    auto* host = static_cast<CColorAreaDetectorWidget*>(entry.widget());
    placeRegion(area, 20, 30, 5, 5);
    area->onROIDataChanged();
    entry.updateData(area);
    QLabel* notice = host->basicTab()->notice();
    EXPECT_TRUE(notice->isHidden());
    placeRegion(area, 45, 30, 5, 5); // rows 40..50 of 48
    area->onROIDataChanged();
    EXPECT_FALSE(area->m_pDetector->m_bPass);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("The search region reaches beyond the image")))
        << notice->text().toStdString();
    placeRegion(area, 20, 30, 5, 5);
    area->onROIDataChanged();
    EXPECT_TRUE(notice->isHidden());
    // a failing range leaves no reason about the region
    area->m_pDetector->m_afChannelMax[0] = 100.0f;
    area->onROIDataChanged();
    EXPECT_FALSE(area->m_pDetector->m_bPass);
    EXPECT_TRUE(notice->isHidden());
    entry.disconnectSignal();
    CDalvin::getInstance()->removeDetector(CDalvin::getInstance()->activeJob()->indexOf(area));
}

// The value's and the list's result pages give the same reason for a run
// whose region reaches beyond the image, and drop it once the region is back.
TEST(ZKResultPages, RegionBeyondTheImageSaysSo)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    CDalvin* fw = CDalvin::getInstance();
    CColorValueResultWidget valuePage;
    CColorListResultWidget listPage;
    const struct
    {
        QString id;
        QWidget* page;
        QLabel* notice;
    } cases[] = {{kValue, &valuePage, valuePage.notice()}, {kList, &listPage, listPage.notice()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        auto* info = static_cast<CColorDetectorInfo*>(fw->addDetector(c.id, "Edge"));
        ASSERT_NE(info, nullptr);
        auto* page = dynamic_cast<CResultUI*>(c.page);
        ASSERT_NE(page, nullptr);
        for (const auto& step : {std::make_pair(20.0, false), std::make_pair(45.0, true), std::make_pair(20.0, false)}) {
            placeRegion(info, step.first, 30, 5, 5); // at row 45: rows 40..50 of 48
            info->onROIDataChanged();
            page->updateResultData(info);
            EXPECT_EQ(c.notice->isHidden(), !step.second) << "region at row " << step.first;
        }
        EXPECT_TRUE(c.notice->text().startsWith(QStringLiteral("The search region reaches beyond the image")))
            << c.notice->text().toStdString();
        fw->removeDetector(fw->activeJob()->indexOf(info));
    }
}

// After a run that sampled nothing (the region beyond the image) the value's and the
// list's result fields show a dash, not the placeholders the algorithms keep (mean
// -1000, index -1, distance -1), in English and German; a good run shows numbers again.
TEST(ZKResultPages, AFailedRunLeavesNoPlaceholdersInTheFields)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    CDalvin* fw = CDalvin::getInstance();
    CColorValueResultWidget valuePage;
    CColorListResultWidget listPage;
    auto valueFields = [&] {
        QStringList out;
        for (CChannelWidget* row : valuePage.channelWidgets())
            if (!row->isHidden() && row->isEnabled()) out << row->valueText();
        return out;
    };
    auto listFields = [&] {
        QStringList out{listPage.indexText(), listPage.distanceText()};
        for (CListChannelWidget* row : listPage.channelWidgets())
            if (!row->isHidden() && row->isEnabled()) out << row->valueText();
        return out;
    };
    const struct
    {
        QString id;
        CResultUI* page;
        std::function<QStringList()> fields;
    } cases[] = {{kValue, &valuePage, valueFields}, {kList, &listPage, listFields}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        auto* info = static_cast<CColorDetectorInfo*>(fw->addDetector(c.id, "Failed"));
        ASSERT_NE(info, nullptr);
        for (const char* language : {"en", "de"}) {
            SCOPED_TRACE(language);
            fw->switchLanguage(QString::fromLatin1(language));
            for (const double row : {45.0, 20.0, 45.0}) { // at row 45: rows 40..50 of 48
                placeRegion(info, row, 30, 5, 5);
                info->onROIDataChanged();
                c.page->updateResultData(info);
                const QStringList fields = c.fields();
                ASSERT_GE(fields.size(), 3);
                for (const QString& text : fields) {
                    if (row > 40) {
                        EXPECT_EQ(text.toStdString(), "-") << "region at row " << row;
                    } else {
                        bool number = false;
                        EXPECT_GE(text.toDouble(&number), 0.0) << text.toStdString();
                        EXPECT_TRUE(number) << text.toStdString();
                    }
                }
            }
        }
        // a language switch after the failed run keeps the dashes
        fw->switchLanguage(QStringLiteral("en"));
        for (const QString& text : c.fields()) EXPECT_EQ(text.toStdString(), "-");
        fw->removeDetector(fw->activeJob()->indexOf(info));
    }
}

// The job keeps no mask-overlay tick: each colour detector's free shape read back
// shows its mask (ticked), as choosing that shape does; a rectangle shows none.
TEST(ZKTabs, MaskOverlayOfAReadRegionFollowsItsShape)
{
    ensureFramework();
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const int selected = map->getIntValue("OverlayMask", "SelectedPixels", -1);
    const int none = map->getIntValue("OverlayMask", "None", -1);
    for (const QString& id : detectorIds()) {
        for (const unsigned char shape : {PluginKit::SHAPE_FREE, PluginKit::SHAPE_RECTANGLE}) {
            SCOPED_TRACE(id.toStdString() + (shape == PluginKit::SHAPE_FREE ? " free" : " rectangle"));
            auto saved = makeInstance<CColorDetectorInfo>(id);
            saved->imageWidgetOverlay()->roiAt(0)->setShape(shape);
            saved->setRoiToImageRoi(false);
            QByteArray block;
            saved->getData(block, 0);
            auto read = makeInstance<CColorDetectorInfo>(id);
            read->imageWidgetOverlay()->setMaskImageColorTable({}, selected, true);
            read->setData(block, 0);
            ASSERT_EQ(read->imageWidgetOverlay()->roiAt(0)->getShape(), shape);
            const bool free = shape == PluginKit::SHAPE_FREE;
            EXPECT_EQ(read->imageWidgetOverlay()->getMaskOverlayType(), free ? selected : none);
            if (id == kValue) {
                CColorValueDetectorParamTab tab;
                tab.updateData(read.get(), false);
                EXPECT_EQ(tab.maskOverlayCheck()->isChecked(), free);
            }
        }
    }
}

// The value's and the list's mean fields, and the list's distance, show two decimals,
// as the ranges do: the values of one run side by side read alike, not "198.06" beside
// "194.085", nor a distance of "5.6" beside a mean of "207.60".
TEST(ZKResultPages, MeansShowTwoDecimals)
{
    ensureFramework();
    CChannelWidget value;
    CListChannelWidget list;
    const struct
    {
        float mean;
        const char* text;
    } cases[] = {{198.0625f, "198.06"}, {194.0859f, "194.09"}, {200.0f, "200.00"},
                 {-12.3456f, "-12.35"}, {0.004f, "0.00"},     {359.996f, "360.00"}};
    for (const auto& c : cases) {
        value.setValue(c.mean);
        list.setValue(&c.mean);
        EXPECT_EQ(value.valueText().toStdString(), c.text) << c.mean;
        EXPECT_EQ(list.valueText().toStdString(), c.text) << c.mean;
    }
    // the list's distance beside its means: from black, (30, 40, 0) lies 50 away
    currentImage(qRgb(30, 40, 0));
    CDalvin* fw = CDalvin::getInstance();
    auto* info = static_cast<CColorDetectorInfo*>(fw->addDetector(kList, "Distance"));
    ASSERT_NE(info, nullptr);
    placeRegion(info, 20, 30, 5, 5);
    info->onROIDataChanged();
    CColorListResultWidget page;
    page.updateResultData(info);
    EXPECT_EQ(page.distanceText().toStdString(), "50.00");
    EXPECT_EQ(page.channelWidgets()[1]->valueText().toStdString(), "40.00");
    fw->removeDetector(fw->activeJob()->indexOf(info));
}

// A run that sampled nothing (the region beyond the image) leaves no result marker on
// the sliders: one at the range's start read as a measured mean or share, and on the
// colour distance as a perfect match. A run inside the image marks its value again.
TEST(ZKTabs, NothingSampledLeavesNoMarkerOnTheSliders)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    CDalvin* fw = CDalvin::getInstance();
    CColorValueDetector valueEntry;
    CColorAreaDetector areaEntry;
    CColorListDetector listEntry;
    const auto valueSliders = [&] {
        const auto& all = static_cast<CColorValueDetectorWidget*>(valueEntry.widget())->paramTab()->thresholds();
        return QList<CThresholdBase*>{all[0], all[1], all[2]};
    };
    const auto areaSliders = [&] {
        return QList<CThresholdBase*>{static_cast<CColorAreaDetectorWidget*>(areaEntry.widget())->basicTab()->scoreThreshold()};
    };
    const auto listSliders = [&] {
        return QList<CThresholdBase*>{static_cast<CColorListDetectorWidget*>(listEntry.widget())->selectTab()->colorDistance()};
    };
    const struct
    {
        QString id;
        CDetectorUI* entry;
        std::function<QList<CThresholdBase*>()> sliders;
    } cases[] = {{kValue, &valueEntry, valueSliders}, {kArea, &areaEntry, areaSliders}, {kList, &listEntry, listSliders}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        auto* info = static_cast<CColorDetectorInfo*>(fw->addDetector(c.id, "Marks"));
        ASSERT_NE(info, nullptr);
        c.entry->widget(); // the page as shown: an entry without its page takes no data
        c.entry->updateData(info);
        for (const double row : {20.0, 45.0, 20.0}) { // at row 45: rows 40..50 of 48
            placeRegion(info, row, 30, 5, 5);
            info->onROIDataChanged();
            for (CThresholdBase* slider : c.sliders()) EXPECT_EQ(slider->hasResult(), row < 40) << "region at row " << row;
        }
        c.entry->disconnectSignal();
        fw->removeDetector(fw->activeJob()->indexOf(info));
    }
}

// The rows of a colour model line up: their value boxes have one width, so their bars
// start and end alike; sized by each channel's own range, "-108.00" of b took room from
// its bar and the markers of L, a and b did not line up.
TEST(ZKTabs, ChannelRowsLineUpInEveryModel)
{
    ensureFramework();
    CColorValueDetectorParamTab tab;
    tab.resize(760, 260);
    tab.show();
    const bool all[4] = {true, true, true, true};
    for (const TColor model : {COLOR_RGB, COLOR_HSV, COLOR_LAB, COLOR_RGB}) {
        SCOPED_TRACE(int(model));
        tab.configureChannels(model, all);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QList<QRect> first;
        for (CDoubleThresholdF* row : tab.thresholds()) {
            if (!row->isVisibleTo(&tab)) continue;
            QList<QRect> boxes;
            for (QDoubleSpinBox* box : row->findChildren<QDoubleSpinBox*>())
                boxes.append(QRect(box->mapTo(&tab, QPoint(0, 0)), box->size()));
            std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
            ASSERT_EQ(boxes.size(), 2);
            if (first.isEmpty()) {
                first = boxes;
                continue;
            }
            EXPECT_EQ(boxes[0].right(), first[0].right()) << row->label().toStdString();
            EXPECT_EQ(boxes[1].left(), first[1].left()) << row->label().toStdString();
        }
        EXPECT_FALSE(first.isEmpty());
    }
}

// Showing a colour area detector and leaving it (another detector added)
// keeps object sizes the widget cannot show: -1 is "no upper limit", not
// the image's pixel count; a size the user sets is written.
TEST(ZKColorAreaTabs, SizesOutsideTheWidgetSurviveShowingAndLeaving)
{
    ensureFramework();
    currentImage(qRgb(200, 50, 50));
    CDalvin* fw = CDalvin::getInstance();
    auto* first = static_cast<CColorAreaDetectorInfo*>(fw->addDetector(kArea, "Unbounded"));
    ASSERT_NE(first, nullptr);
    const int at = fw->activeJob()->indexOf(first);
    // as a job file or a sensor block gives it, then shown
    fw->setCurrentDetector(-1);
    first->m_pDetector->m_nObjectSizeMin = 0;
    first->m_pDetector->m_nObjectSizeMax = -1;
    fw->setCurrentDetector(at);
    ASSERT_NE(fw->addDetector(kArea, "Second"), nullptr);
    EXPECT_EQ(first->m_pDetector->m_nObjectSizeMin, 0);
    EXPECT_EQ(first->m_pDetector->m_nObjectSizeMax, -1);
    fw->setCurrentDetector(at);
    auto* host = static_cast<CColorAreaDetectorWidget*>(fw->currentToolEntry()->widget());
    host->basicTab()->objectSize()->setValues(5, 500);
    fw->setCurrentDetector(fw->activeJob()->detectorCount() - 1);
    EXPECT_EQ(first->m_pDetector->m_nObjectSizeMin, 5);
    EXPECT_EQ(first->m_pDetector->m_nObjectSizeMax, 500);
    fw->removeDetector(fw->activeJob()->detectorCount() - 1);
    fw->removeDetector(fw->activeJob()->indexOf(first));
}

TEST(ZKColorListTabs, TableRowsTeachAndWriteBack)
{
    ensureFramework();
    currentImage(qRgb(10, 200, 30));
    auto* list = static_cast<CColorListDetectorInfo*>(CDalvin::getInstance()->addDetector(kList, "L"));
    ASSERT_NE(list, nullptr);
    placeRegion(list, 20, 30, 5, 5);
    list->onROIDataChanged();
    CColorListDetector entry;
    auto* host = static_cast<CColorListDetectorWidget*>(entry.widget());
    entry.updateData(list);
    CColorListDetectorSelectTab* select = host->selectTab();
    QTableWidget* table = select->colorTable();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_TRUE(table->isColumnHidden(5)); // channel 3 is off
    select->onAddButton(true);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(list->m_pDetector->GetNumColors(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), list->defaultColorName(2));
    // teach row 1 through its button: the taught colour is evaluated at once
    auto* teach = qobject_cast<QPushButton*>(table->cellWidget(1, 6));
    ASSERT_NE(teach, nullptr);
    teach->click();
    float c[4];
    list->m_pDetector->GetColor(1, c);
    EXPECT_NEAR(c[1], 200, 1e-3);
    EXPECT_EQ(list->m_pDetector->m_nResultIndex, 1);
    EXPECT_TRUE(list->m_pDetector->m_bPass);
    EXPECT_NEAR(table->item(1, 3)->data(Qt::DisplayRole).toDouble(), 200.0, 1e-6);
    // taught values keep their columns as narrow as the values shown: the
    // buttons keep their place beside the table
    const float taught[4] = {198.06f, 198.06f, 194.08f, 0.0f};
    list->m_pDetector->SetColor(0, taught);
    entry.updateData(list);
    for (int col = 2; col <= 4; ++col)
        EXPECT_LT(table->columnWidth(col), table->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 20) << col;
    // Shown as wide as the page is at 1280x800 with untaught rows, then
    // taught: the buttons stay beside the table. The stretched last column's
    // width was taken as a minimum, so the table grew at every fit until the
    // buttons went below it.
    const float zero[4] = {0, 0, 0, 0};
    float second[4];
    list->m_pDetector->GetColor(1, second);
    list->m_pDetector->SetColor(0, zero);
    list->m_pDetector->SetColor(1, zero);
    entry.updateData(list);
    if (auto* tabs = host->findChild<QTabWidget*>()) tabs->setCurrentWidget(select);
    host->resize(790, 320);
    host->show();
    QCoreApplication::processEvents();
    ASSERT_LT(table->geometry().right() + 100, select->width()) << "beside before teaching";
    list->m_pDetector->SetColor(0, taught);
    list->m_pDetector->SetColor(1, second);
    entry.updateData(list);
    QCoreApplication::processEvents();
    EXPECT_LT(table->geometry().right() + 100, select->width()) << "beside after teaching";
    host->hide();
    // up on the first row changes nothing; moving row 1 up reorders the table on write-back
    table->setCurrentCell(1, 0);
    select->moveRow(true);
    host->onDataChangedTab2();
    list->m_pDetector->GetColor(0, c);
    EXPECT_NEAR(c[1], 200, 1e-3);
    // remove keeps the last row; delete all empties both
    table->setCurrentCell(0, 0);
    select->onRemoveButton(true);
    EXPECT_EQ(table->rowCount(), 1);
    select->onRemoveButton(true);
    EXPECT_EQ(table->rowCount(), 1);
    select->onRemoveAllButton();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(list->m_pDetector->GetNumColors(), 0);
    // a model change resets the table to one zero row and the limit to 5
    list->m_pDetector->m_fColorDistance = 30;
    host->colorSelectionTab()->setColorModel(COLOR_LAB);
    EXPECT_EQ(list->m_pDetector->m_eColorModel, COLOR_LAB);
    EXPECT_EQ(list->m_pDetector->GetNumColors(), 1);
    EXPECT_EQ(list->m_pDetector->m_fColorDistance, 5.0f);
    EXPECT_NEAR(select->colorDistance()->maximum(), 292.92f, 0.01f); // the spin box keeps two decimals
    entry.disconnectSignal();
}

TEST(ZKColorListTabs, CellPatterns)
{
    const struct { int model, channel; const char* text; bool ok; } table[] = {
        {COLOR_RGB, 0, "255", true}, {COLOR_RGB, 1, "256", false}, {COLOR_HSV, 0, "359", true},
        {COLOR_HSV, 0, "360", false}, {COLOR_HSV, 1, "259", true}, {COLOR_LAB, 0, "199", true},
        {COLOR_LAB, 0, "200", false}, {COLOR_LAB, 1, "-87", true}, {COLOR_LAB, 1, "-88", false},
        {COLOR_LAB, 1, "99", true},   {COLOR_LAB, 2, "-108", true}, {COLOR_LAB, 2, "-109", false},
        {COLOR_LAB, 2, "95", true},   {COLOR_LAB, 2, "96", false}};
    for (const auto& t : table) {
        const QRegularExpression re(QStringLiteral("^(?:") + CColorDetectorTabDelegate::channelPattern(t.model, t.channel) +
                                    QStringLiteral(")$"));
        EXPECT_EQ(re.match(QString::fromLatin1(t.text)).hasMatch(), t.ok) << t.model << " " << t.text;
    }
}

// A saved job opened again and run: each detector's page shows the results of
// the last run when it is chosen, also of a run made while the other page was
// on screen (the value's means and the list's index stayed empty).
TEST(ZKResultPages, ChosenDetectorShowsTheLastRunAfterAJobIsOpenedAgain)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    for (const QString& id : {kValue, kList}) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr);
        placeRegion(info, 20, 30, 5, 5);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colour.zjob"));
    ASSERT_TRUE(fw->saveJob(path));
    fw->newJob();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    CJob* job = fw->activeJob();
    ASSERT_EQ(job->detectorCount(), 2);
    auto* value = qobject_cast<CColorValueDetectorInfo*>(job->detectorInfoAt(0));
    auto* list = qobject_cast<CColorListDetectorInfo*>(job->detectorInfoAt(1));
    ASSERT_TRUE(value && list);
    auto pageOf = [fw, job](CDetectorInfo* info) {
        fw->setCurrentDetector(job->indexOf(info));
        CDetectorUI* entry = fw->currentToolEntry();
        return entry ? entry->resultWidget() : nullptr;
    };

    // run on the list's page, then the value chosen
    pageOf(list);
    currentImage(qRgb(200, 50, 50));
    fw->runJob();
    auto* valuePage = qobject_cast<CColorValueResultWidget*>(pageOf(value));
    ASSERT_NE(valuePage, nullptr);
    ASSERT_GE(valuePage->channelWidgets().size(), 3);
    EXPECT_EQ(valuePage->channelWidgets()[0]->valueText(), QStringLiteral("200.00"));
    EXPECT_EQ(valuePage->channelWidgets()[2]->valueText(), QStringLiteral("50.00"));

    // another image run on the value's page, then the list chosen: its page saw
    // only the first run
    currentImage(qRgb(20, 40, 220));
    fw->runJob();
    EXPECT_EQ(valuePage->channelWidgets()[2]->valueText(), QStringLiteral("220.00"));
    auto* listPage = qobject_cast<CColorListResultWidget*>(pageOf(list));
    ASSERT_NE(listPage, nullptr);
    EXPECT_EQ(listPage->indexText(), QString::number(list->m_pDetector->m_nResultIndex + 1));
    EXPECT_FALSE(listPage->indexText().isEmpty());
    ASSERT_GE(listPage->channelWidgets().size(), 3);
    EXPECT_EQ(listPage->channelWidgets()[0]->valueText(), QStringLiteral("20.00"));
    EXPECT_EQ(listPage->channelWidgets()[2]->valueText(), QStringLiteral("220.00"));
    fw->newJob();
}

#include <CMainWindow.h>
#include <CTarrow.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

// Going through a detector's tabs in the window leaves the image as it is: the
// panes under it were sized by the tab page shown, so the image grew and shrank at
// each tab.
TEST(ZKTabs, ImageKeepsItsHeightAcrossTheTabs)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    CMainWindow* win = fw->mainWindow();
    ASSERT_NE(win, nullptr);
    CTarrow::setCurrentPath(QStringLiteral(ZK_TEST_BIN_DIR));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 40));
    fw->setCurrentImage(image);
    ASSERT_NE(fw->addDetector(kValue), nullptr);
    auto* tabs = fw->currentToolEntry()->widget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->count(), 2);
    win->resize(1280, 800);
    win->show();
    const auto settle = [] {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    };
    // each page laid out once at the pane's width
    for (int tab = tabs->count() - 1; tab >= 0; --tab) {
        tabs->setCurrentIndex(tab);
        settle();
    }
    QWidget* view = win->imageWindow()->imageViewport();
    const int shown = view->height();
    for (int round = 0; round < 2; ++round)
        for (int tab = 1; tab >= 0; --tab) {
            tabs->setCurrentIndex(tab);
            settle();
            EXPECT_EQ(view->height(), shown) << "tab " << tab;
        }
    win->hide();
    fw->newJob();
    CTarrow::setCurrentPath(QString());
}

// The colour value's means under its tabs, German and English, in the window at
// a 1280x800 screen and narrower: each caption whole on one line ("Mittelwert
// Rot" broken in two made the rows taller than the pane) and every value in
// sight without scrolling.
TEST(ZKResultPages, ColourValueMeansFitUnderTheTabs)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    CMainWindow* win = fw->mainWindow();
    ASSERT_NE(win, nullptr);
    CTarrow::setCurrentPath(QStringLiteral(ZK_TEST_BIN_DIR));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 40));
    fw->setCurrentImage(image);
    ASSERT_NE(fw->addDetector(kValue), nullptr);
    auto* results = qobject_cast<CColorValueResultWidget*>(fw->currentToolEntry()->resultWidget());
    ASSERT_NE(results, nullptr);
    auto* pane = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    ASSERT_NE(pane, nullptr);
    for (const char* language : {"de", "en"}) {
        fw->switchLanguage(QString::fromLatin1(language));
        for (const int width : {1280, 1150}) {
            win->resize(width, 800);
            win->show();
            for (int i = 0; i < 8; ++i)
                QCoreApplication::processEvents();
            for (CChannelWidget* row : results->channelWidgets()) {
                if (!row->isVisible())
                    continue;
                auto* caption = row->findChild<QLabel*>();
                auto* value = row->findChild<QLineEdit*>();
                ASSERT_TRUE(caption && value);
                const std::string where = std::string(language) + " at " + std::to_string(width) + ": "
                                          + caption->text().toStdString();
                EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << where;
                EXPECT_LT(caption->height(), 2 * caption->fontMetrics().lineSpacing()) << where;
                const QRect field(value->mapTo(pane->viewport(), QPoint(0, 0)), value->size());
                EXPECT_TRUE(pane->viewport()->rect().contains(field))
                    << where << ": value at " << field.x() << "," << field.y() << " to " << field.right() << ","
                    << field.bottom() << " in a " << pane->viewport()->width() << "x" << pane->viewport()->height()
                    << " pane";
                EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(QStringLiteral("000.000"))) << where;
            }
        }
    }
    fw->switchLanguage(QStringLiteral("en"));
    win->hide();
    fw->newJob();
    CTarrow::setCurrentPath(QString());
}

// Each colour detector's region dragged, widened and turned while the job's alignment
// has the part moved, and a list's colour taught there, is measured as the saved job
// holds it (4-byte floats): the job opened again under that move measures the same
// place alike. It was measured in full precision, a hair beside that place.
TEST(ZKColourDetectors, RegionEditedWhileThePartLiesMovedIsMeasuredAsTheSavedJobHoldsIt)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    // red, a green band from column 20, blue from column 44
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, x < 20 ? qRgb(200, 0, 0) : x < 44 ? qRgb(0, 180, 0) : qRgb(0, 0, 200));
    fw->setCurrentImage(img);
    const auto move = [fw] { fw->activeJob()->setTransformationDisplacement(3.3, -1.7, 2.9); };
    const auto place = [](CDetectorInfo* info) {
        const CRoi* r = info->detector()->m_ppRoi[0];
        return std::vector<double>{r->m_dCenterRow, r->m_dCenterCol, r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle};
    };
    // the values of a run without its time
    const auto values = [](CDetectorInfo* info) {
        QStringList fields = info->csvResultString().section(QLatin1Char('\n'), 1).split(QLatin1Char(','));
        if (fields.size() > 3)
            fields.removeAt(3);
        return fields.join(QLatin1Char(',')).toStdString();
    };
    for (const QString& id : {kValue, kArea, kList}) {
        SCOPED_TRACE(id.toStdString());
        fw->newJob();
        move();
        CDetectorInfo* added = fw->addDetector(id, QStringLiteral("Moved"));
        ASSERT_NE(added, nullptr);
        CImageWidgetOverlay* overlay = added->imageWidgetOverlay();
        CRoiUI* roi = overlay->roiAt(0);
        const unsigned char purpose = roi->getPurpose();
        // dragged into the green band, widened, then turned, as the image pane hands each edit over
        CRoi_Rectangle green(23.37, 31.41, 6.13, 5.29);
        roi->setFromRoi(&green);
        roi->setROICordinates();
        emit overlay->overlayDataChanged(purpose);
        green.m_dHalfWidth += 1.93;
        green.m_dHalfHeight += 0.71;
        roi->setFromRoi(&green);
        emit overlay->roiResized(purpose);
        roi->setROICordinates();
        emit overlay->roiResizeCompleted(purpose);
        emit overlay->overlayDataChanged(purpose);
        roi->rotate(2.3f);
        emit overlay->overlayDataChanged(purpose);
        if (id == kList) {
            // a row added on the page and its colour taught by its button
            auto* entry = dynamic_cast<CColorListDetector*>(fw->currentToolEntry());
            ASSERT_NE(entry, nullptr);
            CColorListDetectorSelectTab* select = static_cast<CColorListDetectorWidget*>(entry->widget())->selectTab();
            select->onAddButton(true);
            QTableWidget* table = select->colorTable();
            ASSERT_EQ(table->rowCount(), 2);
            auto* teach = qobject_cast<QPushButton*>(table->cellWidget(1, 6));
            ASSERT_NE(teach, nullptr);
            teach->click();
        }
        added->execute();
        const std::vector<double> measured = place(added);
        const std::string read = values(added);
        EXPECT_TRUE(added->detector()->m_bPass) << read;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("edited.zjob"));
        ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
        ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
        CDetectorInfo* opened = fw->activeJob()->detectorInfoAt(0);
        ASSERT_NE(opened, nullptr);
        move();
        opened->execute();
        for (size_t i = 0; i < measured.size(); ++i)
            EXPECT_NEAR(place(opened)[i], measured[i], 1e-9) << i;
        EXPECT_EQ(values(opened), read);
    }
}
