/*
 * Edits the grey range and overlay choice of the active job's current detector, on top of the
 * range tab. Two paths cross here. updateData() fills the widgets from an instance, and the slots
 * write widget changes back to whatever currentGrey() finds at that moment. Grey range edits are
 * stored in the algorithm first and then announced with dataChanged. An overlay choice goes
 * straight to the instance and emits nothing. When no grey-level detector is current, the slots
 * leave every instance untouched.
 */
#include "CGreyDetectorParamTab.h"
#include "CGreyDetector.h"
#include "CGreyDetectorInfo.h"

#include <CDalvin.h>
#include <CDoubleThreshold.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensor.h>
#include <Dtc_PixelCount.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Null without a sensor, without an active job, or when the job's current detector is of another
// type, since qobject_cast then yields null. Callers must test the result on each use, because the
// current detector can change between two signals.
CGreyDetectorInfo* currentGrey()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? qobject_cast<CGreyDetectorInfo*>(job->getCurrentDetector()) : nullptr;
}

// Indexed by list position, which equals the OverlayMode value: 0 none, 1 selected, 2 unselected.
// Reordering the keys would put the wrong text on a mode.
const char* const kOverlayKeys[] = {"m_None", "m_Selected pixels", "m_Unselected pixels"};

// The context is spelled out, so the keys are looked up under this class name whatever the runtime
// type is.
QString trTab(const char* key) { return QCoreApplication::translate("CGreyDetectorParamTab", key); }

} // namespace

CGreyDetectorParamTab::CGreyDetectorParamTab(QWidget* parent)
    : CRangeDetectorParamTab(parent, greyWords(), "CGreyDetectorParamTab")
{
    m_pGreyRange = new CDoubleThreshold(this, true, false);
    m_pGreyRange->disableScore(true);
    m_pOverlayLabel = new QLabel(this);
    m_pOverlay = new QComboBox(this);
    // The item data is the mode handed to setOverlayMode(). The texts stay empty until
    // reloadString() fills them.
    for (int i = 0; i < 3; ++i) m_pOverlay->addItem(QString(), i);
    {
        const QSignalBlocker block(m_pGreyRange);
        m_pGreyRange->setRange(0, 255);
        m_pGreyRange->setSingleStep(1);
        m_pGreyRange->setValues(100, 200, false);
    }
    // The grey range goes on top of the range tab's column, the overlay
    // choice beside the shape list.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) {
        if (auto* column = qobject_cast<QBoxLayout*>(outer->itemAt(0)->layout())) {
            // Both inserts go to index 0, so the later one ends on top: the grey range at 0 and
            // its 5 pixel gap at 1.
            column->insertSpacing(0, 5);
            column->insertWidget(0, m_pGreyRange);
            auto* overlayColumn = new QVBoxLayout();
            overlayColumn->setSpacing(0);
            overlayColumn->addWidget(m_pOverlayLabel, 0, Qt::AlignLeft);
            overlayColumn->addSpacing(7);
            overlayColumn->addWidget(m_pOverlay, 0, Qt::AlignLeft);
            overlayColumn->addStretch(2);
            // The shape list's column and the overlay column share one row.
            for (int i = 0; i < column->count(); ++i) {
                auto* shapeColumn = qobject_cast<QVBoxLayout*>(column->itemAt(i)->layout());
                if (!shapeColumn) continue;
                // Qt refuses to add a layout that still has a parent, so the shape column is taken
                // out before the row adopts it. Taking it out moves later items up by one, and
                // inserting the row at the same i restores their places.
                column->takeAt(i);
                auto* row = new QHBoxLayout();
                row->setSpacing(0);
                row->addLayout(shapeColumn);
                row->addSpacing(5);
                row->addLayout(overlayColumn);
                row->addStretch();
                column->insertLayout(i, row);
                // Null marks the overlay column as placed, so the fallback after the loop is
                // skipped. The fallback puts it before the column's last item when no vertical
                // sub-layout was found.
                overlayColumn = nullptr;
                break;
            }
            if (overlayColumn) column->insertLayout(column->count() - 1, overlayColumn);
        }
    }
    connect(m_pGreyRange, &CDoubleThreshold::dataChanged, this, &CGreyDetectorParamTab::onDataChanged);
    connect(m_pGreyRange, &CDoubleThreshold::rangeInverted, this, &CGreyDetectorParamTab::onGrayRangeInverted);
    // Connected only after the items are in. The first addItem() moves the index from -1 to 0,
    // which would otherwise set the current detector's overlay mode to 0.
    connect(m_pOverlay, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CGreyDetectorParamTab::onGrayOverlayChanged);
    reloadString();
}

void CGreyDetectorParamTab::reloadString()
{
    CRangeDetectorParamTab::reloadString();
    // Called once by the base before these widgets exist.
    if (!m_pOverlay) return;
    m_pGreyRange->setLabel(trTab("m_GreyLevelMinMax"), true);
    m_pOverlayLabel->setText(trTab("m_Overlay"));
    for (int i = 0; i < m_pOverlay->count(); ++i) m_pOverlay->setItemText(i, trTab(kOverlayKeys[i]));
}

void CGreyDetectorParamTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    if (!info) return;
    if (CDetector* d = info->detector()) {
        CLogger::logMessage(QStringLiteral("Setting score for result bar SCORE IS"), QStringLiteral("LOG_INFO"));
        CLogger::logMessage(QString::number(d->m_dResult, 'g', 6), QStringLiteral("LOG_INFO"));
    }
    CRangeDetectorParamTab::updateData(info, resultOnly);
    updateGreyData(info, resultOnly);
}

void CGreyDetectorParamTab::updateGreyData(CDetectorInfo* info, bool resultOnly)
{
    auto* grey = qobject_cast<CGreyDetectorInfo*>(info);
    if (!grey || resultOnly) return;
    // Signals sent by these setters would run onDataChanged(), which writes half-filled widget
    // values back and announces a change nobody made.
    const QSignalBlocker block(m_pGreyRange);
    CDtc_PixelCount* d = grey->pixelCount();
    m_pGreyRange->setValues(d->m_nGreyMin, d->m_nGreyMax, false);
    m_pGreyRange->setInvert(d->m_bGreyInvert);
    // Not blocked: the instance's mode reaches onGrayOverlayChanged. A mode
    // without an entry leaves the selection as it is.
    const int index = m_pOverlay->findData(int(grey->overlayMode()));
    if (index >= 0) m_pOverlay->setCurrentIndex(index);
}

void CGreyDetectorParamTab::uploadGreyData()
{
    CGreyDetectorInfo* grey = currentGrey();
    if (!grey) return;
    CDtc_PixelCount* d = grey->pixelCount();
    // Clamped before the cast, because a byte wraps: 300 would become 44 instead of 255.
    d->m_nGreyMin = static_cast<uint8_t>(qBound(0, m_pGreyRange->minimumValue(), 255));
    d->m_nGreyMax = static_cast<uint8_t>(qBound(0, m_pGreyRange->maximumValue(), 255));
    d->m_bGreyInvert = m_pGreyRange->isInverted();
}

void CGreyDetectorParamTab::onDataChanged()
{
    // The range host uploads only the range tab's own values: the grey range
    // is written here, before the run the signal leads to.
    uploadGreyData();
    emit dataChanged();
}

void CGreyDetectorParamTab::onGrayRangeInverted(bool invert)
{
    // Stores only the flag that came with the signal. The two grey bounds stay as last uploaded.
    if (CGreyDetectorInfo* grey = currentGrey()) grey->pixelCount()->m_bGreyInvert = invert;
    emit dataChanged();
}

void CGreyDetectorParamTab::onGrayOverlayChanged(int index)
{
    // A combo box reports -1 when nothing is selected, and there is no item data to read then.
    if (index < 0) return;
    if (CGreyDetectorInfo* grey = currentGrey())
        grey->setOverlayMode(static_cast<unsigned char>(m_pOverlay->itemData(index).toInt()));
}
