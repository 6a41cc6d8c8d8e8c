/*
 * Builds the parameter pages that edit a blob detector's rectangle, sorting and test settings.
 * updateData loads a page from the detector it is given, with the widgets' signals blocked, so
 * that loading is not taken for an edit. An edit comes out as dataChanged, and uploadData copies
 * the widgets into the detector that is current in the active job, which need not be the one last
 * loaded. The sorting page goes further: a new criterion is written to the algorithm at once, and
 * the page then asks its host to hide or show the shape pages.
 */
#include "CBlobSortingTabs.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorInfo.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <CustomComboBox.h>
#include <Dtc_Blob.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// The callers do not test the result, so the framework object must exist before a page is built
// and until the page is destroyed.
CDalvin* fw() { return CDalvin::getInstance(); }

// Walks from the sensor to its active job and on to the current detector, and gives null as soon
// as a link is missing. The cast also gives null when the current detector is of another class.
CBlobDetectorInfo* currentBlobInstance()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
}

// The target of every uploadData here. It is looked up anew on each call, so a page holds no
// pointer to a detector that may be gone by then.
CDtc_Blob* currentAlgorithm()
{
    CBlobDetectorInfo* info = currentBlobInstance();
    return info ? info->blob() : nullptr;
}

// The source for updateData, taken from the caller's detector instead of the active job. A null
// pointer passes through, as qobject_cast of null is null.
CDtc_Blob* algorithmOf(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    return blob ? blob->blob() : nullptr;
}

// The rectangle pages share the captions of the rectangle-3 page.
QString rectangleText(const char* key) { return QCoreApplication::translate("CBlobDetectorRectangle3Tab", key); }

// The band starts at -5 to 5 within limits of -100 to 100, until updateData replaces these values.
CDoubleThresholdF* makeDeviation(QWidget* parent)
{
    auto* w = new CDoubleThresholdF(parent, false, false);
    w->setSpinBoxWidth(90);
    w->setRange(-100.0f, 100.0f);
    w->setSingleStep(1.0f);
    w->setValues(-5.0f, 5.0f, false);
    return w;
}

// Starts at the lowest size, 1, in a range up to 300. The pages for rectangle 3 and 5 ask for the
// inverted form, the one for rectangle 2 does not.
CSingleThreshold* makeDefectSize(QWidget* parent, bool inverted)
{
    auto* w = new CSingleThreshold(parent, false, false, 0);
    w->setRange(1, 300);
    w->setValue(1);
    if (inverted) w->setInvert(true);
    return w;
}

QSpinBox* makeSpin(QWidget* parent, int min, int max, int value, int width)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value because QSpinBox clamps what it is given: with its default
    // limits of 0 to 99 a start value of 120 would become 99.
    box->setRange(min, max);
    box->setSingleStep(1);
    box->setValue(value);
    // A width of 0 leaves the box to the layout, as on the test pages; the rectangle 5 page passes
    // 80.
    if (width > 0) box->setFixedWidth(width);
    return box;
}

} // namespace

// ================================================================== rectangle 2 and 3

CBlobDetectorRectangleTab::CBlobDetectorRectangleTab(QWidget* parent, int which) : QWidget(parent), m_nWhich(which)
{
    m_pDeviation = makeDeviation(this);
    m_pDefectSize = makeDefectSize(this, which == 3);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pDeviation, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 20);
    grid->addWidget(m_pDefectSize, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 11);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    // Captions and suffixes are set in reloadString alone, so there is one place to change them.
    // It reads m_nWhich and both widgets, which therefore have to be set first.
    reloadString();
    // Signal to signal: an edit in either widget leaves the page as dataChanged. Connecting after
    // the start values are set keeps construction silent.
    connect(m_pDeviation, &CDoubleThresholdF::dataChanged, this, &CBlobDetectorRectangleTab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorRectangleTab::dataChanged);
    fw()->registerLanguageSwitch(this);
}

// Undoes the registration made at the end of the constructor; without this the framework could be
// left with a pointer to a destroyed page.
CBlobDetectorRectangleTab::~CBlobDetectorRectangleTab() { fw()->unregisterLanguageSwitch(this); }

// Silences the two widgets, not the page itself. A blocked widget still takes new values, it just
// does not announce them.
void CBlobDetectorRectangleTab::blockControlSignals(bool block)
{
    m_pDeviation->blockSignals(block);
    m_pDefectSize->blockSignals(block);
}

// With resultOnly set the widgets keep their values, so a refresh of results does not overwrite an
// edit in progress. A detector that is no blob detector leaves them as they are too.
void CBlobDetectorRectangleTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    if (b && !resultOnly) {
        if (m_nWhich == 2) {
            m_pDeviation->setValues(float(b->m_dRectangle2ThresholdMinDeviation), float(b->m_dRectangle2ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nRectangle2DefectSizeMin);
        } else {
            m_pDeviation->setValues(float(b->m_dRectangle3ThresholdMinDeviation), float(b->m_dRectangle3ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nRectangle3DefectSizeMin);
        }
    }
    // Reached on every path, since a widget left blocked would swallow the user's later edits. The
    // block is a plain flag and does not nest: one set by the caller ends here as well.
    blockControlSignals(false);
}

void CBlobDetectorRectangleTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    // The references pick the members of this page's rectangle once, so the three assignments
    // below serve both pages. Any number other than 2 is treated as rectangle 3, as in updateData.
    double& lower = m_nWhich == 2 ? b->m_dRectangle2ThresholdMinDeviation : b->m_dRectangle3ThresholdMinDeviation;
    double& upper = m_nWhich == 2 ? b->m_dRectangle2ThresholdMaxDeviation : b->m_dRectangle3ThresholdMaxDeviation;
    int& size = m_nWhich == 2 ? b->m_nRectangle2DefectSizeMin : b->m_nRectangle3DefectSizeMin;
    lower = double(m_pDeviation->minimumValue(false));
    upper = double(m_pDeviation->maximumValue(false));
    size = m_pDefectSize->value();
}

void CBlobDetectorRectangleTab::reloadString()
{
    // Rectangle 2 shows its unit with a blank, rectangle 3 without.
    const QString suffix = m_nWhich == 2 ? QStringLiteral(" px") : QStringLiteral("px");
    m_pDeviation->setLabel(rectangleText("m_ThresholdDeviation"));
    m_pDeviation->setSuffix(suffix);
    m_pDefectSize->setLabel(rectangleText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(suffix);
}

void CBlobDetectorRectangleTab::showEvent(QShowEvent* event)
{
    // Set on each show event, so that the help follows the page the user has in front of him.
    fw()->setHelp(m_nWhich == 2 ? QStringLiteral("ZcDetectorBlob_Rectangle2.html") : QStringLiteral("ZcDetectorBlob_Rectangle3.html"));
    QWidget::showEvent(event);
}

// ================================================================== rectangle 5

CBlobDetectorRectangle5Tab::CBlobDetectorRectangle5Tab(QWidget* parent) : QWidget(parent)
{
    m_pDeviation = makeDeviation(this);
    m_pDefectSize = makeDefectSize(this, true);
    m_pEdgeletLabel = new QLabel(this);
    // Limits and start values are in the units that reloadString attaches: pixels for the radius
    // and the position smoothing, degrees for the two angle boxes.
    m_pEdgeletRadius = makeSpin(this, 1, 100, 20, 80);
    m_pAngleSmoothingLabel = new QLabel(this);
    m_pAngleSmoothing = makeSpin(this, 0, 20, 3, 80);
    m_pAngleToleranceLabel = new QLabel(this);
    m_pAngleTolerance = makeSpin(this, 0, 45, 10, 80);
    m_pPositionSmoothingLabel = new QLabel(this);
    m_pPositionSmoothing = makeSpin(this, 1, 100, 10, 80);
    // The two thresholds span both columns. Below them each label stands above its box: rows 2 and
    // 3 hold the first pair of settings, rows 4 and 5 the second.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pDeviation, 0, 0, 1, 2);
    grid->addWidget(m_pDefectSize, 1, 0, 1, 2);
    grid->addWidget(m_pEdgeletLabel, 2, 0);
    grid->addWidget(m_pEdgeletRadius, 3, 0);
    grid->addWidget(m_pAngleSmoothingLabel, 2, 1);
    grid->addWidget(m_pAngleSmoothing, 3, 1);
    grid->addWidget(m_pAngleToleranceLabel, 4, 0);
    grid->addWidget(m_pAngleTolerance, 5, 0);
    grid->addWidget(m_pPositionSmoothingLabel, 4, 1);
    grid->addWidget(m_pPositionSmoothing, 5, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnMinimumWidth(1, 11);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(10);
    reloadString();
    connect(m_pDeviation, &CDoubleThresholdF::dataChanged, this, &CBlobDetectorRectangle5Tab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorRectangle5Tab::dataChanged);
    // QOverload names the int form of valueChanged, which a plain member pointer would leave
    // ambiguous where a text overload exists as well.
    for (QSpinBox* box : {m_pEdgeletRadius, m_pAngleSmoothing, m_pAngleTolerance, m_pPositionSmoothing})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorRectangle5Tab::dataChanged);
    fw()->registerLanguageSwitch(this);
}

CBlobDetectorRectangle5Tab::~CBlobDetectorRectangle5Tab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorRectangle5Tab::blockControlSignals(bool block)
{
    m_pDeviation->blockSignals(block);
    m_pDefectSize->blockSignals(block);
    for (QSpinBox* box : {m_pEdgeletRadius, m_pAngleSmoothing, m_pAngleTolerance, m_pPositionSmoothing}) box->blockSignals(block);
}

// Unlike the pages for rectangle 2 and 3, this one also reacts to a resultOnly call: the
// visibility of the first two widgets is worked out each time, while values are loaded in a full
// update only.
void CBlobDetectorRectangle5Tab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    if (!b) {
        // The early exit has to lift the block itself, since the call at the end is not reached.
        blockControlSignals(false);
        return;
    }
    // The band and defect size matter only while a rectangle-5 defect feature is used.
    bool defects = false;
    for (int id = 69; id <= 73; ++id) {
        // One feature in mode 1 or 2 is enough. With 69 to 73 all in mode 0 the two widgets are
        // hidden; with 71 in mode 2 they are shown.
        const int mode = b->GetPropertyMode(id);
        if (mode == 1 || mode == 2) defects = true;
    }
    m_pDeviation->setVisible(defects);
    m_pDefectSize->setVisible(defects);
    if (!resultOnly) {
        m_pDeviation->setValues(float(b->m_dRectangle5ThresholdMinDeviation), float(b->m_dRectangle5ThresholdMaxDeviation), false);
        m_pDefectSize->setValue(b->m_nRectangle5DefectSizeMin);
        m_pEdgeletRadius->setValue(b->m_nRectangle5EdgeletRadius);
        m_pAngleSmoothing->setValue(b->m_nRectangle5AngleSmoothing);
        m_pAngleTolerance->setValue(b->m_nRectangle5AngleTolerance);
        m_pPositionSmoothing->setValue(b->m_nRectangle5PositionSmoothing);
    }
    blockControlSignals(false);
}

// Visibility plays no part here: the deviation band and the defect size are written even while
// their widgets are hidden.
void CBlobDetectorRectangle5Tab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    b->m_dRectangle5ThresholdMinDeviation = double(m_pDeviation->minimumValue(false));
    b->m_dRectangle5ThresholdMaxDeviation = double(m_pDeviation->maximumValue(false));
    b->m_nRectangle5DefectSizeMin = m_pDefectSize->value();
    b->m_nRectangle5EdgeletRadius = m_pEdgeletRadius->value();
    // The boxes stop at 20, 45 and 100, so the mask and the cast to a byte do not alter a value. A
    // box limit raised past 255 would change that: 256 would be stored as 0.
    b->m_nRectangle5AngleSmoothing = static_cast<unsigned char>(m_pAngleSmoothing->value() & 0xFF);
    b->m_nRectangle5AngleTolerance = static_cast<unsigned char>(m_pAngleTolerance->value() & 0xFF);
    b->m_nRectangle5PositionSmoothing = static_cast<unsigned char>(m_pPositionSmoothing->value() & 0xFF);
}

void CBlobDetectorRectangle5Tab::reloadString()
{
    // The two threshold captions come from the context shared with rectangle 3, the four others
    // from this page's own, so a translation has to cover both.
    m_pDeviation->setLabel(rectangleText("m_ThresholdDeviation"));
    m_pDeviation->setSuffix(QStringLiteral("px"));
    m_pDefectSize->setLabel(rectangleText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(QStringLiteral("px"));
    const char* context = "CBlobDetectorRectangle5Tab";
    m_pEdgeletLabel->setText(QCoreApplication::translate(context, "m_EdgeletRadius"));
    m_pEdgeletRadius->setSuffix(QStringLiteral("px"));
    m_pAngleSmoothingLabel->setText(QCoreApplication::translate(context, "m_AngleSmoothing"));
    m_pAngleSmoothing->setSuffix(QStringLiteral("°"));
    m_pAngleToleranceLabel->setText(QCoreApplication::translate(context, "m_AngleTolerance"));
    m_pAngleTolerance->setSuffix(QStringLiteral("°"));
    m_pPositionSmoothingLabel->setText(QCoreApplication::translate(context, "m_PositionSmoothing"));
    m_pPositionSmoothing->setSuffix(QStringLiteral("px"));
}

void CBlobDetectorRectangle5Tab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Rectangle5.html"));
    QWidget::showEvent(event);
}

// ================================================================== sorting

namespace {
const char* kSortingContext = "CBlobDetectorSortingTab";
}

CBlobDetectorSortingTab::CBlobDetectorSortingTab(QWidget* parent) : QWidget(parent)
{
    m_pCriteriaLabel = new QLabel(this);
    m_pCriteria = new CustomComboBox(this);
    m_pCriteria->setMinimumHeight(25);
    CBlobDetectorInfo::assignSelectorKey(m_pCriteria);
    m_pOrderLabel = new QLabel(this);
    m_pOrder = new QComboBox(this);
    // The map decides which criteria are offered. Without a map just id 0 is visible; the others
    // are still added, but hidden, so that updateData can reveal one by its id.
    CJobPropertyMap* map = fw()->jobPropertyMap();
    for (int id : BlobCatalogue::displayOrder()) {
        const bool visible = id == 0
            || (map && map->getBlobPropertyValue(QString::fromLatin1(BlobPropertyName(id)), QStringLiteral("visible")) == QLatin1String("1"));
        const int group = BlobCatalogue::groupOf(id);
        // An id with a known group gets that group's icon and title and its own abbreviation. Any
        // other id is added without an icon and with group -1.
        if (const BlobCatalogue::Group* g = BlobCatalogue::group(group)) {
            const QIcon icon(CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(g->icon)));
            m_pCriteria->addItem(id, CBlobDetectorInfo::blobFeatureDisplayName(id), visible, icon, group,
                                 CBlobDetectorInfo::groupTitle(group) + QLatin1Char(':'),
                                 CBlobDetectorInfo::blobFeatureGroupAbbreviation(id));
        } else {
            m_pCriteria->addItem(id, CBlobDetectorInfo::blobFeatureDisplayName(id), visible, QIcon(), -1, QString(), QString());
        }
    }
    // The number behind each text is the value kept in m_nSortingOrder: 1 for descending, 0 for
    // ascending. It runs opposite to the index, since descending is entry 0.
    m_pOrder->addItem(QCoreApplication::translate(kSortingContext, "m_Descending"), 1);
    m_pOrder->addItem(QCoreApplication::translate(kSortingContext, "m_Ascending"), 0);
    auto* grid = new QGridLayout(this);
    grid->setColumnMinimumWidth(0, 200);
    grid->addWidget(m_pCriteriaLabel, 0, 0);
    grid->addWidget(m_pCriteria, 1, 0);
    grid->setRowMinimumHeight(2, 5);
    grid->addWidget(m_pOrderLabel, 3, 0);
    grid->addWidget(m_pOrder, 4, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    grid->setVerticalSpacing(3);
    reloadString();
    // A change of order is simply reported. A change of criterion goes through the slot instead,
    // because it can also change which shape pages are needed.
    connect(m_pOrder, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CBlobDetectorSortingTab::dataChanged);
    connect(m_pCriteria, &CustomComboBox::selectionChanged, this, &CBlobDetectorSortingTab::onSortingPropertySelected);
    fw()->registerLanguageSwitch(this);
}

CBlobDetectorSortingTab::~CBlobDetectorSortingTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorSortingTab::blockControlSignals(bool block)
{
    m_pCriteria->blockSignals(block);
    m_pOrder->blockSignals(block);
}

void CBlobDetectorSortingTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    // Here resultOnly ends the update altogether, so neither the criterion nor the shape pages are
    // touched.
    if (!b || resultOnly) {
        blockControlSignals(false);
        return;
    }
    const int sorting = b->GetSortingProperty();
    m_pCriteria->setIndexVisible(sorting, true); // an older job keeps a hidden criterion
    m_pCriteria->setCurrentId(sorting);
    // Looked up by stored value, not by index: a stored 0 finds entry 1, ascending. A value that
    // is neither 0 nor 1 gives -1 and leaves the selection alone.
    const int order = m_pOrder->findData(b->m_nSortingOrder);
    if (order >= 0) m_pOrder->setCurrentIndex(order);
    blockControlSignals(false);
    // The blocked combo box did not report the new criterion, so the pages are requested by hand,
    // once the criterion is in place.
    requestShapePages();
}

void CBlobDetectorSortingTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    // A negative id is no criterion, so the stored one is kept. The order is written in either
    // case.
    if (m_pCriteria->currentId() >= 0) b->SetSortingProperty(m_pCriteria->currentId());
    b->m_nSortingOrder = m_pOrder->currentData().toInt();
}

// The arguments are ignored; the slot reads the selected id from the combo box itself.
void CBlobDetectorSortingTab::onSortingPropertySelected(int, int)
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    // With no detector at all, the pages are still requested and the change is reported. With a
    // detector of another class the slot stops, so nothing is announced for it.
    if (current) {
        auto* blob = qobject_cast<CBlobDetectorInfo*>(current);
        if (!blob) return;
        // Stored before modifyResultInfo and the page request, so that the algorithm already holds
        // the new criterion when they run, without waiting for uploadData.
        if (blob->blob() && m_pCriteria->currentId() >= 0) blob->blob()->SetSortingProperty(m_pCriteria->currentId());
        blob->modifyResultInfo(0, true);
    }
    requestShapePages();
    emit dataChanged();
}

// Runs in three steps: record this page's selection with the detector, hide all eight pages, then
// have the needed ones requested. Both a load and a new selection end up here.
void CBlobDetectorSortingTab::requestShapePages()
{
    CBlobDetectorInfo* blob = currentBlobInstance();
    if (blob) {
        // An empty selection counts as id 0.
        const int id = qMax(0, m_pCriteria->currentId());
        // A criterion that needs no shape page is recorded with group -1 in place of its own
        // group.
        blob->recordSelector(m_pCriteria, BlobCatalogue::needsShapeFitTab(id) ? m_pCriteria->currentGroupEnum() : -1, id);
    }
    // Hiding comes first, so that a page needed just by the previous criterion goes away. In the
    // reverse order these calls would hide the pages that were just requested.
    emit rectangle2Updated(false);
    emit rectangle3Updated(false);
    emit rectangle5Updated(false);
    emit circle1Updated(false);
    emit ellipse2Updated(false);
    emit dent1Updated(false);
    emit test1Updated(false);
    emit test2Updated(false);
    // Directly connected slots run inside the emits above and may change the current detector, so
    // it is fetched again instead of reusing the earlier pointer.
    blob = currentBlobInstance();
    if (blob) CBlobDetectorInfo::emitShapePageRequests(blob, this);
}

void CBlobDetectorSortingTab::reloadString()
{
    m_pCriteriaLabel->setText(QCoreApplication::translate(kSortingContext, "m_Sorting criteria"));
    m_pOrderLabel->setText(QCoreApplication::translate(kSortingContext, "m_Sortiing order"));
    // QSignalBlocker puts back the earlier blocking state at the end of its scope, so a block that
    // is already set survives this method, which it would not with blockControlSignals(false).
    const QSignalBlocker block(m_pCriteria);
    // The entries are addressed by id and get new texts. The test for a known group is the same as
    // in the constructor, so the two have to change together.
    for (int id : BlobCatalogue::displayOrder()) {
        const int group = BlobCatalogue::groupOf(id);
        if (BlobCatalogue::group(group))
            m_pCriteria->setItemText(id, CBlobDetectorInfo::blobFeatureDisplayName(id),
                                     CBlobDetectorInfo::groupTitle(group) + QLatin1Char(':'),
                                     CBlobDetectorInfo::blobFeatureGroupAbbreviation(id));
        else
            m_pCriteria->setItemText(id, CBlobDetectorInfo::blobFeatureDisplayName(id), QString(), QString());
    }
    const QSignalBlocker blockOrder(m_pOrder);
    // Addressed by index, so this must follow the order in which the constructor added the
    // entries.
    m_pOrder->setItemText(0, QCoreApplication::translate(kSortingContext, "m_Descending"));
    m_pOrder->setItemText(1, QCoreApplication::translate(kSortingContext, "m_Ascending"));
}

void CBlobDetectorSortingTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Sort.html"));
    QWidget::showEvent(event);
}

// ================================================================== test pages

CBlobDetectorTestTab::CBlobDetectorTestTab(QWidget* parent, int which) : QWidget(parent), m_nWhich(which)
{
    m_pFirstLabel = new QLabel(this);
    // Both parameters start at 10 in a range of 0 to 180.
    m_pFirst = makeSpin(this, 0, 180, 10, 0);
    m_pSecondLabel = new QLabel(this);
    m_pSecond = makeSpin(this, 0, 180, 10, 0);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFirstLabel, 0, 0, 1, 2);
    grid->addWidget(m_pFirst, 1, 0, 1, 2);
    grid->addWidget(m_pSecondLabel, 2, 0, 1, 2);
    grid->addWidget(m_pSecond, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnMinimumWidth(1, 11);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    reloadString();
    connect(m_pFirst, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorTestTab::dataChanged);
    connect(m_pSecond, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorTestTab::dataChanged);
    fw()->registerLanguageSwitch(this);
}

CBlobDetectorTestTab::~CBlobDetectorTestTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorTestTab::blockControlSignals(bool block)
{
    m_pFirst->blockSignals(block);
    m_pSecond->blockSignals(block);
}

void CBlobDetectorTestTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    if (b && !resultOnly) {
        // The page number picks between two pairs of members. Any number other than 1 means test
        // 2, here as in uploadData and reloadString.
        m_pFirst->setValue(m_nWhich == 1 ? b->m_nTest1Param1 : b->m_nTest2Param1);
        m_pSecond->setValue(m_nWhich == 1 ? b->m_nTest1Param2 : b->m_nTest2Param2);
    }
    blockControlSignals(false);
}

// The conditional expressions below yield the member itself, not a copy, which is why they can
// stand on the left of an assignment.
void CBlobDetectorTestTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    (m_nWhich == 1 ? b->m_nTest1Param1 : b->m_nTest2Param1) = m_pFirst->value();
    (m_nWhich == 1 ? b->m_nTest1Param2 : b->m_nTest2Param2) = m_pSecond->value();
}

void CBlobDetectorTestTab::reloadString()
{
    // Context and keys have to change together, as each test page has a translation context of its
    // own.
    const char* context = m_nWhich == 1 ? "CBlobDetectorTest1Tab" : "CBlobDetectorTest2Tab";
    m_pFirstLabel->setText(QCoreApplication::translate(context, m_nWhich == 1 ? "m_Test1_Param1" : "m_Test2_Param1"));
    m_pSecondLabel->setText(QCoreApplication::translate(context, m_nWhich == 1 ? "m_Test1_Param2" : "m_Test2_Param2"));
}

// The test pages have no help page.
void CBlobDetectorTestTab::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
