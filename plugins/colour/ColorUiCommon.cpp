#include "ColorUiCommon.h"
#include "CColorDetectorInfo.h"

#include "ByteForms.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <ColorModel.h>
#include <Detector.h>
#include <Roi.h>

#include <CCapability.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QVariant>
#include <QFontMetrics>
#include <QWidget>
#include <cmath>

namespace ZKUi {

CDalvin* fw() { return CDalvin::getInstance(); }

int overlayMaskType(const char* key)
{
    CJobPropertyMap* map = fw()->jobPropertyMap();
    return map ? map->getIntValue(QStringLiteral("OverlayMask"), QString::fromLatin1(key), -1) : -1;
}

void markJobChanged()
{
    if (CJob* job = fw()->activeJob())
        job->updateDate();
}

void changeRegionShape(int code)
{
    CMainWindow* window = fw()->mainWindow();
    if (window && window->imageWindow() && window->imageWindow()->imageWidget())
        window->imageWindow()->imageWidget()->changeROIShape(static_cast<unsigned char>(code), 0);
}

void applyMaskOverlay(CDetectorInfo* info, int state)
{
    if (!info || !info->imageWidgetOverlay())
        return;
    const int none = overlayMaskType("None");
    const int type = state == Qt::Checked ? overlayMaskType("SelectedPixels") : none;
    info->imageWidgetOverlay()->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, type != none);
}

namespace {

void information(QWidget* parent, const char* context, const char* key)
{
    CMainWindow* window = fw()->mainWindow();
    QMessageBox::information(parent, window ? window->windowTitle() : QString(),
                             QCoreApplication::translate(context, key), QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace

void editMask(QWidget* parent, CColorDetectorInfo* info, const char* context)
{
    CImageWidgetOverlay* overlay = info ? info->imageWidgetOverlay() : nullptr;
    if (!overlay || overlay->getROIs().isEmpty())
        return;
    int index = 0;
    const QList<CRoiUI*>& rois = overlay->getROIs();
    for (int i = 0; i < rois.size(); ++i)
        if (rois.at(i)->getPurpose() == ROI_PURPOSE_SEARCH) {
            index = i;
            break;
        }
    CRoiUI* roi = rois.at(index);
    if (roi->getShape() != PluginKit::SHAPE_FREE || !roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information(parent, context, "m_Invalid roi type");
        return;
    }
    CImage* pattern = info->patternImage();
    if (!pattern) {
        information(parent, context, "m_Invalid pattern image");
        return;
    }
    overlay->setPatternImage(pattern);
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), nullptr, parent, Qt::WindowFlags());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CDetector* d = info->detector();
    CRoi* target = (d->m_ppRoi && unsigned(index) < d->m_nNumRoi) ? d->m_ppRoi[index] : nullptr;
    if (!target) {
        information(parent, context, "m_Invalid roi");
        return;
    }
    if (target->GetType() == ROI_RECTANGLE_MASK) {
        unsigned char* cells = nullptr;
        int rows = 0, cols = 0;
        static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
        if (cells && rows > 0 && cols > 0)
            static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
    }
    info->execute();
}

RegionControls makeRegionControls(QWidget* parent)
{
    RegionControls c;
    CCapability* caps = fw()->capabilityTable();
    c.freeShapeBarred = caps && caps->freeShapeCapability() == 2;
    c.type = new QComboBox(parent);
    c.type->addItem(QString(), int(PluginKit::SHAPE_RECTANGLE));
    c.type->addItem(QString(), int(PluginKit::SHAPE_CIRCLE));
    if (!c.freeShapeBarred)
        c.type->addItem(QString(), int(PluginKit::SHAPE_FREE));
    c.editMask = new QPushButton(parent);
    c.maskOverlay = new QCheckBox(parent);
    c.editMask->setVisible(!c.freeShapeBarred);
    c.maskOverlay->setVisible(!c.freeShapeBarred);
    return c;
}

void showRegionShape(const RegionControls& c, CDetectorInfo* info)
{
    CImageWidgetOverlay* overlay = info ? info->imageWidgetOverlay() : nullptr;
    CRoiUI* roi = overlay ? overlay->roiAt(0) : nullptr;
    const int shape = roi ? int(roi->getShape()) : int(PluginKit::SHAPE_RECTANGLE);
    const bool free = shape == PluginKit::SHAPE_FREE;
    int index = free ? 2 : shape == PluginKit::SHAPE_CIRCLE ? 1 : 0;
    if (index >= c.type->count())
        index = 0;
    c.editMask->setEnabled(free);
    c.maskOverlay->setEnabled(free);
    c.maskOverlay->setChecked(free && overlay && overlay->getMaskOverlayType() == overlayMaskType("SelectedPixels"));
    c.type->setCurrentIndex(index);
}

void regionTypeChosen(const RegionControls& c)
{
    const int code = c.type->currentData().toInt();
    changeRegionShape(code);
    const bool free = code == PluginKit::SHAPE_FREE;
    c.editMask->setEnabled(free);
    c.maskOverlay->setEnabled(free);
    c.maskOverlay->setChecked(free);
    if (free)
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    fw()->updateFlashInfo();
}

void setRegionTypeTexts(const RegionControls& c, const QString& rectangle, const QString& circle,
                        const QString& freeShape)
{
    const QString texts[3] = {rectangle, circle, freeShape};
    for (int i = 0; i < c.type->count() && i < 3; ++i)
        c.type->setItemText(i, texts[i]);
}

void setupChannelRanges(const QList<CDoubleThresholdF*>& controls, TColor model, const bool* active)
{
    const QList<TChannel> channels = CColorSpecific::getChannelList(model, true);
    float lower[4] = {0, 0, 0, 0}, upper[4] = {0, 0, 0, 0};
    CColorSpecific::GetColorRange_F32(model, F32, lower, upper);
    for (int i = 0; i < controls.size() && i < 4; ++i) {
        CDoubleThresholdF* t = controls[i];
        if (i < channels.size()) {
            t->setLabel(CColorSpecific::getChannelString(channels[i], true));
            t->setRange(lower[i], upper[i]);
            t->setVisible(true);
            t->setEnabled(active[i]);
            t->setProperty("Channel", int(channels[i]));
        } else {
            t->setVisible(false);
            t->setRange(0, 0);
            t->setProperty("Channel", 0);
        }
    }
    // One width for the value boxes of every row, from the widest value of the model's
    // channels: sized by its own channel's range ("0.00" of L beside "-108.00" of b),
    // each row's bar had another length and their markers did not line up.
    int boxWidth = 0;
    for (int i = 0; i < controls.size() && i < channels.size() && i < 4; ++i)
        for (const QDoubleSpinBox* box : controls[i]->findChildren<QDoubleSpinBox*>())
            boxWidth = qMax(boxWidth, box->sizeHint().width());
    for (int i = 0; i < controls.size() && i < channels.size() && i < 4; ++i) controls[i]->setSpinBoxWidth(boxWidth);
}

void relabelChannelRanges(const QList<CDoubleThresholdF*>& controls)
{
    for (CDoubleThresholdF* t : controls)
        t->setLabel(CColorSpecific::getChannelString(t->property("Channel").toInt(), true));
}

QString noResultText() { return QStringLiteral("-"); }

bool isNoMean(float mean)
{
    // the algorithms reset every mean to -1000 before a run
    return std::fabs(mean + 1000.0f) <= 0.001f;
}

QString resultText(float value) { return QString::number(double(value), 'f', 2); }

int valueFieldWidth(const QWidget* field)
{
    const QFontMetrics fm(field->font());
    return fm.horizontalAdvance(QStringLiteral("000.000")) + 10;
}

} // namespace ZKUi
