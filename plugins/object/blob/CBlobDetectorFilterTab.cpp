/*
 * Lets the user filter blobs by their count and by a growing list of features, each with a value
 * range. A fixed number of widget sets is built once, and m_Rows lists the sets on show from top
 * to bottom, so a row position n and a set index s are different things. The detector's selected
 * feature slots follow the row position, while m_nRowFeature and the widgets follow the set.
 * updateData() rebuilds the rows from a detector, user changes add or remove rows and update
 * feature modes at once, and uploadData() stores ranges and modes in the algorithm. A free last
 * row is kept for the next choice while sets remain.
 */
#include "CBlobDetectorFilterTab.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorInfo.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <FrameworkAccess.h>
#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CSensor.h>
#include <CustomComboBox.h>
#include <Dtc_Blob.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* kFilterTabContext = "CBlobDetectorFilterTab";

// Walks from the sensor to its active job and that job's current detector, and returns null if any
// step fails or the detector has no algorithm. Callers that get a pointer can therefore use blob()
// without a further test.
CBlobDetectorInfo* currentFilterBlob()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    return info && info->blob() ? info : nullptr;
}

// Without a property map the result is an empty string, which the callers' number conversions turn
// into 0.
QString blobValue(const QString& name, const char* key)
{
    CJobPropertyMap* map = fw()->jobPropertyMap();
    return map ? map->getBlobPropertyValue(name, QLatin1String(key)) : QString();
}

QPushButton* makePipette(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    const QPixmap icon = CCustomisationManager::getInstance()->getPixmap(QStringLiteral("pipette.png"));
    button->setIcon(QIcon(icon));
    // A null pixmap has an empty size, which would leave the button an icon size of zero.
    if (!icon.isNull()) button->setIconSize(icon.size());
    button->setFixedWidth(22);
    return button;
}

// Listed in the feature boxes: "not selected" and every feature the job shows.
bool listedFeature(int id)
{
    if (id == 0) return true;
    const QString name = QString::fromLatin1(BlobPropertyName(id));
    if (blobValue(name, "visible") == QLatin1String("1")) return true;
    // Reached whenever the job's own value is not "1", so a feature is listed if either the job or
    // the defaults say "1".
    CJobPropertyMap* map = fw()->jobPropertyMap();
    return map && map->getDefaultBlobPropertyVisibilityValue(name, QStringLiteral("visible")) == QLatin1String("1");
}

} // namespace

CBlobDetectorFilterTab::CBlobDetectorFilterTab(QWidget* parent) : QWidget(parent)
{
    // Blob count row from the job's "number" settings.
    const QString number = QStringLiteral("number");
    const float countMin = blobValue(number, "range_min").toFloat();
    float countMax = blobValue(number, "range_max").toFloat();
    int log = blobValue(number, "logarithmic").toInt();
    // A logarithmic scale cannot show negative values, so a negative minimum forces a linear
    // slider.
    if (countMin < 0) log = 0;
    // A missing or unreadable setting also parses as 0, and a maximum of 0 would leave the slider
    // no room.
    if (countMax == 0.0f) countMax = 100.0f;
    m_pNumberLabel = new QLabel(this);
    m_pCountRange = new CDoubleThreshold(this, true, log != 0);
    m_pCountRange->setRange(int(countMin), int(countMax));
    m_pCountRange->setLabel(QString(), false);
    m_pCountRange->setValues(0, 10);
    m_pCountPipette = makePipette(this);
    m_pCountCheck = new QCheckBox(this);
    m_pCountCheck->setFixedSize(20, 22);
    m_pCountCheck->setChecked(true);

    // Created without a parent; setWidget() further down hands it to the scroll area, which then
    // owns and deletes it along with the row widgets.
    m_pRowContainer = new QWidget();
    // All sets are made here, hidden and disabled. Adding or removing a row later shows or hides a
    // set and creates no further widgets of this kind.
    for (int s = 0; s < SETS; ++s) {
        m_pCheck[s] = new QCheckBox(m_pRowContainer);
        m_pCheck[s]->setFixedSize(20, 22);
        m_pFeature[s] = new CustomComboBox(m_pRowContainer, QStringLiteral("CriteriaFilter"));
        // as wide as its longest feature name in the chosen language
        m_pFeature[s]->setMinimumSize(132, 25);
        m_pFeature[s]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_pFeature[s]->setExclusiveExceptionList({0});
        CBlobDetectorInfo::assignSelectorKey(m_pFeature[s]);
        m_pRange[s] = new CDoubleThresholdF(m_pRowContainer, true, false);
        m_pRange[s]->setSuffix(QStringLiteral("px"));
        m_pRange[s]->setLabel(QString(), false);
        m_pRange[s]->enableBlueBarGraph(true);
        m_pPipette[s] = makePipette(m_pRowContainer);
        m_pRange[s]->setEnabled(false);
        m_pPipette[s]->setEnabled(false);
        m_pCheck[s]->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(m_pCheck[s]), static_cast<QWidget*>(m_pFeature[s]),
                           static_cast<QWidget*>(m_pRange[s]), static_cast<QWidget*>(m_pPipette[s])})
            w->hide();
    }
    // Every box gets all features, listed or not, so that updateData() can make an unlisted one
    // visible when a detector already uses it.
    for (int id : BlobCatalogue::displayOrder()) {
        const int group = BlobCatalogue::groupOf(id);
        const BlobCatalogue::Group* g = BlobCatalogue::group(group);
        const QIcon icon = g ? QIcon(CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(g->icon))) : QIcon();
        const QString title = g ? CBlobDetectorInfo::groupTitle(group) + QLatin1Char(':') : QString();
        const QString abbreviation = g ? CBlobDetectorInfo::blobFeatureGroupAbbreviation(id) : QString();
        const bool listed = listedFeature(id);
        for (CustomComboBox* box : m_pFeature)
            box->addItem(id, CBlobDetectorInfo::blobFeatureDisplayName(id), listed, icon, group, title, abbreviation);
    }

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout();
    int left, topMargin, right, bottom;
    top->getContentsMargins(&left, &topMargin, &right, &bottom);
    top->setContentsMargins(13, topMargin, right, bottom);
    top->setVerticalSpacing(2);
    top->addWidget(m_pNumberLabel, 0, 0, Qt::AlignVCenter);
    top->setColumnMinimumWidth(0, 128);
    top->addWidget(m_pCountPipette, 0, 1);
    top->addWidget(m_pCountCheck, 0, 2);
    top->setColumnStretch(3, 1);
    top->addWidget(m_pCountRange, 1, 0, 1, 4);
    layout->addLayout(top);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pRowColumn = new QVBoxLayout(m_pRowContainer);
    m_pRowColumn->setContentsMargins(0, 0, 0, 0);
    // This stretch must stay the last item: it pushes the rows to the top, and addFeatureRow()
    // inserts in front of it.
    m_pRowColumn->addStretch(1);
    m_pScroll->setWidget(m_pRowContainer);
    layout->addWidget(m_pScroll, 1);

    reloadString();
    fw()->registerLanguageSwitch(this);

    for (int s = 0; s < SETS; ++s) {
        // The lambdas capture the set index and not the row position, because positions shift when
        // a row is removed while the set stays the same.
        connect(m_pFeature[s], &CustomComboBox::selectionChanged, this, [this, s](int, int id) { onCriteriaSelected(s, id); });
        connect(m_pCheck[s], &QCheckBox::stateChanged, this, [this, s] { onCriteriaCheckBoxEnabled(s); });
        connect(m_pRange[s], &CDoubleThresholdF::dataChanged, this, &CBlobDetectorFilterTab::dataChanged);
        connect(m_pRange[s], &CDoubleThresholdF::rangeInverted, this, &CBlobDetectorFilterTab::dataChanged);
        connect(m_pPipette[s], &QPushButton::clicked, this, [this, s] { onPipette(s); });
    }
    connect(m_pCountRange, &CDoubleThreshold::dataChanged, this, &CBlobDetectorFilterTab::dataChanged);
    connect(m_pCountRange, &CDoubleThreshold::rangeInverted, this, &CBlobDetectorFilterTab::dataChanged);
    connect(m_pCountPipette, &QPushButton::clicked, this, &CBlobDetectorFilterTab::onBlobPipette);
    connect(m_pCountCheck, &QCheckBox::stateChanged, this, &CBlobDetectorFilterTab::onBlobNumberCheckBoxUpdated);
    // Qt calls the slots of one signal in the order they were connected, so the range and pipette
    // are already enabled or disabled when listeners hear of the change.
    connect(m_pCountCheck, &QCheckBox::stateChanged, this, &CBlobDetectorFilterTab::dataChanged);
}

CBlobDetectorFilterTab::~CBlobDetectorFilterTab()
{
    fw()->unregisterLanguageSwitch(this);
    // The container was handed to the scroll area; nothing else to free.
}

void CBlobDetectorFilterTab::reloadString()
{
    m_pNumberLabel->setText(QCoreApplication::translate(kFilterTabContext, "m_Number"));
    for (int id : BlobCatalogue::displayOrder()) {
        const int group = BlobCatalogue::groupOf(id);
        const bool grouped = BlobCatalogue::group(group) != nullptr;
        const QString title = grouped ? CBlobDetectorInfo::groupTitle(group) + QLatin1Char(':') : QString();
        const QString abbreviation = grouped ? CBlobDetectorInfo::blobFeatureGroupAbbreviation(id) : QString();
        for (CustomComboBox* box : m_pFeature) {
            // Renaming an entry must not pass for a selection by the user, which would run
            // onCriteriaSelected().
            const QSignalBlocker block(box);
            box->setItemText(id, CBlobDetectorInfo::blobFeatureDisplayName(id), title, abbreviation);
        }
    }
    for (QCheckBox* box : m_pCheck) box->setToolTip(QCoreApplication::translate(kFilterTabContext, "m_Tooltip_FeatureCheckbox"));
}

void CBlobDetectorFilterTab::blockAll(bool block)
{
    // blockSignals() keeps no count, so a call with false opens the signals whatever was set
    // before. updateData() therefore has to release the block on each of its return paths.
    m_pCountRange->blockSignals(block);
    m_pCountPipette->blockSignals(block);
    m_pCountCheck->blockSignals(block);
    for (int s = 0; s < SETS; ++s) {
        m_pCheck[s]->blockSignals(block);
        m_pFeature[s]->blockSignals(block);
        m_pRange[s]->blockSignals(block);
        m_pPipette[s]->blockSignals(block);
    }
}

// ------------------------------------------------------------------ load and store

void CBlobDetectorFilterTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    // Blocks the child widgets but not the tab itself, so the page signals sent by
    // requestShapePages() at the end still go out.
    blockAll(true);
    m_pInfo = info;
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) {
        blockAll(false);
        return;
    }
    // A run that searched nothing (-1) has no count: no marker, rather than one at 0.
    if (b->m_nNumBlob >= 0)
        m_pCountRange->setResult(b->m_nNumBlob);
    else
        m_pCountRange->clearResult();
    // Each row's bar graph shows the values of every blob of the last run.
    for (int n = 0; n < m_Rows.size(); ++n) {
        // Row n belongs to selected feature slot n, the same pairing uploadData() writes.
        CDoubleThresholdF* range = m_pRange[m_Rows[n]];
        range->clearBlueBarGraph();
        const int id = blob->selectedFeature(n);
        // The free row has id 0 and gets no values, so its bar graph stays empty. A blob count of
        // -1 ends the loop below before its first pass as well.
        const float* values = id > 0 && id < CBlobDetectorInfo::PROPERTY_COUNT ? b->m_pPropertyValue[id] : nullptr;
        for (int i = 0; values && i < b->m_nNumBlob; ++i)
            range->setResult(CBlobDetectorInfo::blobValueToDisplayUnit(id, values[i]));
    }
    // After a mere run the settings are left alone, so edits not yet stored survive.
    if (resultOnly) {
        blockAll(false);
        return;
    }
    m_pCountRange->setValues(b->m_nNumBlobMin, b->m_nNumBlobMax, b->m_bNumBlobInvert);
    m_pCountCheck->setChecked(b->m_bNumBlobActive);
    m_pCountRange->setEnabled(b->m_bNumBlobActive);
    m_pCountPipette->setEnabled(b->m_bNumBlobActive);

    // All rows go; the sets are reset and the instance's features laid out again.
    while (!m_Rows.isEmpty()) removeFeatureRow(m_Rows.size() - 1);
    // The reset to id 0 is what makes the sets available again: addFeatureRow() passes over a set
    // whose box still holds a feature.
    for (int s = 0; s < SETS; ++s) {
        m_pFeature[s]->setCurrentId(0);
        m_pCheck[s]->setChecked(false);
        m_pCheck[s]->setEnabled(false);
        m_pRange[s]->setEnabled(false);
        m_pPipette[s]->setEnabled(false);
        m_pRange[s]->setRange(0.0f, 100.0f);
        m_pRange[s]->setSpecialValueText(QStringLiteral("n/a"));
        m_nRowFeature[s] = 0;
    }
    for (int p = 0; p < CBlobDetectorInfo::MAX_FEATURES; ++p) {
        const int id = blob->selectedFeature(p);
        // Empty slots are skipped, which closes gaps: slots holding 5, 0, 7 become rows 0 and 1,
        // and the next uploadData() puts 5 and 7 into slots 0 and 1.
        if (id == 0) continue;
        addFeatureRow();
        // addFeatureRow() appends the set it took, so the last entry is the new row as long as a
        // set was free.
        const int s = m_Rows.last();
        const int mode = b->GetPropertyMode(id);
        // Mode 2 ticks the box and opens the range, mode 1 leaves the box unticked but usable, and
        // any other mode greys it out.
        m_pCheck[s]->setEnabled(mode == 1 || mode == 2);
        m_pCheck[s]->setChecked(mode == 2);
        m_pRange[s]->setEnabled(mode == 2);
        m_pPipette[s]->setEnabled(mode == 2);
        // The job may not list this feature, so its entry is made visible before it is selected.
        m_pFeature[s]->setIndexVisible(id, true);
        m_pFeature[s]->setCurrentId(id);
        // Has to come before the stored limits are set, because it fills the range with the
        // feature's default values.
        configureFeatureRange(s, id);
        m_pRange[s]->setValues(CBlobDetectorInfo::blobValueToDisplayUnit(id, b->m_fRangeMin[id]),
                               CBlobDetectorInfo::blobValueToDisplayUnit(id, b->m_fRangeMax[id]), b->m_bRangeInvert[id]);
        m_nRowFeature[s] = id;
    }
    // Offers a free row for the next feature; with all sets in use there is none.
    if (m_Rows.size() < SETS) addFeatureRow();
    int count = 0;
    for (int p = 0; p < CBlobDetectorInfo::MAX_FEATURES; ++p)
        if (blob->selectedFeature(p) != 0) ++count;
    blob->setSelectedFeatureCount(count);
    // Runs over all sets and not just the rows, so a box that lost its feature is recorded with id
    // 0.
    for (int s = 0; s < SETS; ++s) recordSelection(s);
    requestShapePages();
    blockAll(false);
}

void CBlobDetectorFilterTab::uploadData()
{
    // Stores into the current detector of the active job, which is looked up anew; m_pInfo plays
    // no part.
    CBlobDetectorInfo* blob = currentFilterBlob();
    if (!blob) return;
    CDtc_Blob* b = blob->blob();
    // Clearing every feature first is what switches off those whose row is gone; the loop over the
    // rows below sets the remaining ones again.
    for (int id = 0; id < CBlobDetectorInfo::PROPERTY_COUNT; ++id) {
        b->SetPropertyMode(id, 0);
        b->m_bRangeInvert[id] = false;
    }
    b->m_nNumBlobMax = m_pCountRange->maximumValue(false);
    b->m_nNumBlobMin = m_pCountRange->minimumValue(false);
    b->m_bNumBlobInvert = m_pCountRange->isInverted();
    b->m_bNumBlobActive = m_pCountCheck->isChecked();
    // Also empties the slots beyond the last row, which would otherwise keep features removed
    // since the previous call.
    for (int p = 0; p < CBlobDetectorInfo::MAX_FEATURES; ++p) blob->setSelectedFeature(p, 0);
    for (int n = 0; n < m_Rows.size(); ++n) {
        const int s = m_Rows[n];
        // The id indexes the arrays below, so a negative one is raised to 0. The free row thus
        // writes its range to entry 0.
        const int id = qMax(0, m_pFeature[s]->currentId());
        blob->setSelectedFeature(n, id);
        b->m_fRangeMin[id] = CBlobDetectorInfo::blobValueToStoredUnit(id, m_pRange[s]->minimumValue(false));
        b->m_fRangeMax[id] = CBlobDetectorInfo::blobValueToStoredUnit(id, m_pRange[s]->maximumValue(false));
        b->m_bRangeInvert[id] = m_pRange[s]->isInverted();
        // The mode comes from the detector info, where setFeatureMode() noted it at the user's
        // last change, and not from the check box.
        b->SetPropertyMode(id, blob->featureMode(id));
    }
}

// ------------------------------------------------------------------ user changes

void CBlobDetectorFilterTab::onCriteriaSelected(int s, int id)
{
    if (s < 0 || s >= SETS) return;
    // Gives -1 for a set that is not on show, which the removal below tests for.
    const int row = m_Rows.indexOf(s);
    if (id == 0) {
        // Unblocked, the change would run onCriteriaCheckBoxEnabled() while m_nRowFeature still
        // names the old feature, and would send an extra dataChanged().
        m_pCheck[s]->blockSignals(true);
        m_pCheck[s]->setEnabled(false);
        m_pCheck[s]->setChecked(false);
        m_pCheck[s]->blockSignals(false);
        m_pRange[s]->clearBlueBarGraph();
    } else {
        m_pCheck[s]->blockSignals(true);
        m_pCheck[s]->setEnabled(true);
        m_pCheck[s]->setChecked(true);
        m_pCheck[s]->blockSignals(false);
    }
    m_pRange[s]->setEnabled(id != 0);
    m_pPipette[s]->setEnabled(id != 0);
    // Must run after the check box is set, since it reads its state, and before m_nRowFeature is
    // overwritten, since it takes the previous feature from there.
    setFeatureMode(s, id);
    m_nRowFeature[s] = id;
    configureFeatureRange(s, id);
    recordSelection(s);
    requestShapePages();

    // Hidden while rows come and go, so the half-built layout is not painted.
    m_pScroll->hide();
    // A row is added just when the free one was used up; changing the feature of a middle row
    // leaves the free last row as it is.
    if (id != 0 && m_Rows.size() < SETS && !lastRowFree()) {
        addFeatureRow();
    } else if (id == 0 && m_Rows.size() > 1 && row >= 0) {
        // Choosing "not selected" drops the row, unless it is the sole one. If all sets were in
        // use, no free row was left, so the set just released returns as a new one at the end.
        removeFeatureRow(row);
        if (!lastRowFree()) addFeatureRow();
        m_pScroll->verticalScrollBar()->setValue(m_pScroll->verticalScrollBar()->maximum());
    }
    m_pScroll->show();

    if (CBlobDetectorInfo* blob = currentFilterBlob()) {
        int count = 0;
        // Counting sets instead of rows works because a removed set has already had its entry put
        // to 0 above.
        for (int set = 0; set < SETS; ++set)
            if (m_nRowFeature[set] != 0) ++count;
        blob->setSelectedFeatureCount(count);
        if (BlobCatalogue::isDefectFeature(id) && qobject_cast<CBlobDetectorInfo*>(m_pInfo)) emit showFilterDefectWarning();
    }
    emit dataChanged();
}

void CBlobDetectorFilterTab::onCriteriaCheckBoxEnabled(int s)
{
    if (s < 0 || s >= SETS) return;
    const bool on = m_pCheck[s]->isChecked();
    m_pRange[s]->setEnabled(on);
    m_pPipette[s]->setEnabled(on);
    // Passing the feature the set already has keeps the feature and switches its mode between 2
    // when ticked and 1 when not.
    setFeatureMode(s, m_nRowFeature[s]);
    emit dataChanged();
}

void CBlobDetectorFilterTab::onPipette(int s)
{
    CBlobDetectorInfo* blob = currentFilterBlob();
    if (!blob || s < 0 || s >= SETS) return;
    // Just notes on the detector what is to be picked; the range of the row is not changed here.
    blob->setPipetteTarget(2);
    blob->setPipetteFeature(m_nRowFeature[s]);
}

void CBlobDetectorFilterTab::onBlobPipette()
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pInfo);
    if (!blob || !blob->blob()) return;
    const int n = blob->blob()->m_nNumBlob;
    // Both ends take the count of the last run: after a run with 7 blobs the range is 7 to 7, and
    // the inverted setting is kept.
    m_pCountRange->setValues(n, n, m_pCountRange->isInverted());
    // Written straight to the loaded detector, so the new limits are in place before listeners
    // hear of the change.
    blob->blob()->m_nNumBlobMin = n;
    blob->blob()->m_nNumBlobMax = n;
    emit dataChanged();
}

void CBlobDetectorFilterTab::onBlobNumberCheckBoxUpdated(int state)
{
    // State 0 is Qt::Unchecked.
    m_pCountRange->setEnabled(state != 0);
    m_pCountPipette->setEnabled(state != 0);
}

void CBlobDetectorFilterTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Filter.html"));
    QWidget::showEvent(event);
}

// ------------------------------------------------------------------ helpers

void CBlobDetectorFilterTab::setFeatureMode(int s, int id)
{
    CBlobDetectorInfo* blob = currentFilterBlob();
    if (!blob) return;
    const int previous = m_nRowFeature[s];
    // The old feature loses its mode in the algorithm at once, even when it is about to be set
    // again; uploadData() later copies the new mode over from the detector info.
    blob->blob()->SetPropertyMode(previous, 0);
    if (previous != id) blob->setFeatureMode(previous, 0);
    const Qt::CheckState state = m_pCheck[s]->checkState();
    // A partly checked box stands for no clear choice, so no new mode is noted.
    if (state == Qt::PartiallyChecked) return;
    // If a ticked set changes from feature 5 to 7, feature 5 goes to mode 0 and feature 7 to mode
    // 2; unticked, 7 would get mode 1.
    const int mode = id == 0 ? 0 : (state == Qt::Checked ? 2 : 1);
    blob->setFeatureMode(id, mode);
    blob->modifyResultInfo(0, true);
}

void CBlobDetectorFilterTab::configureFeatureRange(int s, int id)
{
    CDoubleThresholdF* range = m_pRange[s];
    const QString name = QString::fromLatin1(BlobPropertyName(id));
    const float rangeMin = blobValue(name, "range_min").toFloat();
    const float rangeMax = blobValue(name, "range_max").toFloat();
    float lo = 0.0f, hi = 100.0f;
    // Stands in for the image size when there is no active job.
    QSize size(640, 480);
    if (CJob* job = fw()->activeJob()) size = job->imageSize();
    const float h = float(size.height()), w = float(size.width());
    const QString unit = blobValue(name, "range_unit");
    // Limits are given relative to the image for units "1" to "4". At 640 by 480, unit "3" scales
    // by the diagonal, 800, so a range_max of 1 becomes 800, and unit "4" scales by the area,
    // 307200. Any other unit text leaves the scale negative and the range at 0 to 100.
    float scale = -1.0f;
    if (unit == QLatin1String("0")) scale = 1.0f;
    else if (unit == QLatin1String("1")) scale = h;
    else if (unit == QLatin1String("2")) scale = w;
    else if (unit == QLatin1String("3")) scale = std::sqrt(h * h + w * w);
    else if (unit == QLatin1String("4")) scale = h * w;
    if (scale > 0.0f) {
        lo = rangeMin * scale;
        hi = rangeMax * scale;
    }
    const int showUnit = blobValue(name, "show_unit").toInt();
    range->setSuffix(showUnit == 1 ? QStringLiteral(" px") : showUnit == 2 ? QStringLiteral("°") : QString());
    // Read by way of a float so that a text such as "1.0" counts as set; toInt() would turn it
    // into 0.
    int log = int(blobValue(name, "logarithmic").toFloat());
    if (rangeMin < 0) log = 0;
    range->setLogarithmicSlider(log != 0);
    range->setSpecialValueText(QString());
    const bool integer = BlobPropertyDataType(id) == SI32;
    range->setDecimals(integer ? 0 : 2);
    if (id == 0) {
        // With no feature there is nothing to scale, so the slider keeps its former range and
        // shows "n/a".
        range->setSpecialValueText(QStringLiteral("n/a"));
        return;
    }
    range->setRange(lo, hi);
    // The defaults are fractions of the upper limit: with hi at 800, a default_max of 0.5 gives
    // 400. The lower limit does not enter.
    range->setValues(hi * blobValue(name, "default_min").toFloat(), hi * blobValue(name, "default_max").toFloat(), false);
    const double step = blobValue(name, "stepsize").toDouble();
    if (step > 0.0) {
        // The step is scaled like the range: limits 0 to 1 with a stepsize of 0.01 make 100 steps,
        // so a range of 0 to 800 moves by 8. Whole-number features move by at least 1, and a
        // logarithmic slider takes the stepsize as it stands.
        const double steps = (std::fabs(rangeMax) - rangeMin) / step;
        double single = steps > 0.0 ? (std::fabs(hi) - lo) / steps : step;
        if (integer && single < 1.0) single = 1.0;
        range->setSingleStep(float(log != 0 ? step : single));
    }
}

void CBlobDetectorFilterTab::addFeatureRow()
{
    // Takes the lowest set that is neither on show nor holding a feature; with none left the call
    // does nothing.
    int s = -1;
    for (int set = 0; set < SETS && s < 0; ++set)
        if (!m_Rows.contains(set) && m_pFeature[set]->currentId() <= 0) s = set;
    if (s < 0) return;
    // The feature with its pipette and check box, its range below: a row of all
    // four would not fit the tab area beside the help pane.
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(2);
    grid->addWidget(m_pFeature[s], 0, 0);
    grid->addWidget(m_pPipette[s], 0, 1);
    grid->addWidget(m_pCheck[s], 0, 2);
    grid->setColumnStretch(3, 1);
    grid->addWidget(m_pRange[s], 1, 0, 1, 4);
    m_pGrid[s] = grid;
    // Goes in front of the closing stretch, so the new row lands below the existing ones.
    m_pRowColumn->insertLayout(m_pRowColumn->count() - 1, grid);
    m_pRowColumn->setAlignment(grid, Qt::AlignTop);
    m_Rows.append(s);
    // The names follow the row position, so this has to come after the append.
    renameRowGrids();
    for (QWidget* w : {static_cast<QWidget*>(m_pCheck[s]), static_cast<QWidget*>(m_pFeature[s]),
                       static_cast<QWidget*>(m_pRange[s]), static_cast<QWidget*>(m_pPipette[s])})
        w->show();
}

void CBlobDetectorFilterTab::removeFeatureRow(int row)
{
    if (row < 0 || row >= m_Rows.size()) return;
    // Later rows move up by one, but their set indexes, and with them the connected lambdas, stay
    // valid.
    const int s = m_Rows.takeAt(row);
    QGridLayout* grid = m_pGrid[s];
    for (QWidget* w : {static_cast<QWidget*>(m_pCheck[s]), static_cast<QWidget*>(m_pFeature[s]),
                       static_cast<QWidget*>(m_pRange[s]), static_cast<QWidget*>(m_pPipette[s])}) {
        // The widgets stay children of the container and are hidden for reuse; just the grid that
        // placed them goes.
        if (grid) grid->removeWidget(w);
        w->hide();
    }
    if (grid) {
        // removeItem() takes the grid out of the column without deleting it, so the delete has to
        // follow.
        m_pRowColumn->removeItem(grid);
        delete grid;
    }
    m_pGrid[s] = nullptr;
    renameRowGrids();
}

void CBlobDetectorFilterTab::renameRowGrids()
{
    // Names count from 1 and are given out again after each change, so "filterGridLayout_1" is the
    // top row whichever set it shows.
    for (int n = 0; n < m_Rows.size(); ++n)
        if (QGridLayout* grid = m_pGrid[m_Rows[n]]) grid->setObjectName(QStringLiteral("filterGridLayout_%1").arg(n + 1));
}

bool CBlobDetectorFilterTab::lastRowFree() const
{
    // Also false when there are no rows at all.
    return !m_Rows.isEmpty() && m_pFeature[m_Rows.last()]->currentId() <= 0;
}

void CBlobDetectorFilterTab::recordSelection(int s)
{
    CBlobDetectorInfo* blob = currentFilterBlob();
    if (!blob) return;
    const int id = qMax(0, m_pFeature[s]->currentId());
    // The group is passed along just for features that need a shape fit tab; the others are
    // recorded with -1.
    blob->recordSelector(m_pFeature[s], BlobCatalogue::needsShapeFitTab(id) ? m_pFeature[s]->currentGroupEnum() : -1, id);
}

void CBlobDetectorFilterTab::requestShapePages()
{
    // Withdraws all shape pages first, so a page whose feature was deselected does not linger.
    // Without a current detector it stays at that.
    emit rectangle2Updated(false);
    emit rectangle3Updated(false);
    emit rectangle5Updated(false);
    emit circle1Updated(false);
    emit ellipse2Updated(false);
    emit dent1Updated(false);
    emit test1Updated(false);
    emit test2Updated(false);
    CBlobDetectorInfo* blob = currentFilterBlob();
    if (!blob) return;
    CBlobDetectorInfo::emitShapePageRequests(blob, this);
}
