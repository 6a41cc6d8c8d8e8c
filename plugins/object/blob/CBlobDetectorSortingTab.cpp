/*
 * Lets the user choose the feature by which blobs are sorted and the direction of the sort. A
 * chosen criterion is written to the algorithm at once, because the pages that belong to its shape
 * group are requested from that state. Those requests leave as signals: first false for all eight
 * pages, then whatever emitShapePageRequests finds necessary. The order box takes the plain route
 * through dataChanged and uploadData.
 */
#include "CBlobDetectorSortingTab.h"

#include "BlobCatalogue.h"
#include "BlobSortingSupport.h"
#include "CBlobDetectorInfo.h"

#include <CCustomisationManager.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CSensor.h>
#include <CustomComboBox.h>
#include <Dtc_Blob.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

using namespace BlobSorting;

namespace {

const char* kSortingContext = "CBlobDetectorSortingTab";

} // namespace

CBlobDetectorSortingTab::CBlobDetectorSortingTab(QWidget* parent) : QWidget(parent)
{
    m_pCriteriaLabel = new QLabel(this);
    m_pCriteria = new CustomComboBox(this);
    m_pCriteria->setMinimumHeight(25);
    CBlobDetectorInfo::assignSelectorKey(m_pCriteria);
    m_pOrderLabel = new QLabel(this);
    m_pOrder = new QComboBox(this);
    CJobPropertyMap* map = fw()->jobPropertyMap();
    for (int id : BlobCatalogue::displayOrder()) {
        // Id 0 is offered in any case; other features need "visible" set to "1" in the job
        // properties. Without a property map only id 0 is visible.
        const bool visible = id == 0
            || (map && map->getBlobPropertyValue(QString::fromLatin1(BlobPropertyName(id)), QStringLiteral("visible")) == QLatin1String("1"));
        const int group = BlobCatalogue::groupOf(id);
        // Features of a known group carry its icon, title and abbreviation; the rest are added
        // with group -1 and empty texts.
        if (const BlobCatalogue::Group* g = BlobCatalogue::group(group)) {
            const QIcon icon(CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(g->icon)));
            m_pCriteria->addItem(id, CBlobDetectorInfo::blobFeatureDisplayName(id), visible, icon, group,
                                 CBlobDetectorInfo::groupTitle(group) + QLatin1Char(':'),
                                 CBlobDetectorInfo::blobFeatureGroupAbbreviation(id));
        } else {
            m_pCriteria->addItem(id, CBlobDetectorInfo::blobFeatureDisplayName(id), visible, QIcon(), -1, QString(), QString());
        }
    }
    // The item data is the value stored in m_nSortingOrder: descending is 1 at index 0, ascending
    // is 0 at index 1. Index and value differ, so look entries up by data.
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
    connect(m_pOrder, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CBlobDetectorSortingTab::dataChanged);
    // The criterion needs its own slot, as the shape pages have to be requested before dataChanged
    // goes out.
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
    // The sort settings are user input, so a finished run has nothing to renew here.
    if (!b || resultOnly) {
        blockControlSignals(false);
        return;
    }
    const int sorting = b->GetSortingProperty();
    m_pCriteria->setIndexVisible(sorting, true); // an older job keeps a hidden criterion
    m_pCriteria->setCurrentId(sorting);
    const int order = m_pOrder->findData(b->m_nSortingOrder);
    // An order value unknown to the box leaves the selection unchanged.
    if (order >= 0) m_pOrder->setCurrentIndex(order);
    blockControlSignals(false);
    // Runs after the selection is set, because the requests are derived from the current id of the
    // box.
    requestShapePages();
}

void CBlobDetectorSortingTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    // A negative id means that nothing is selected; the stored criterion then stays.
    if (m_pCriteria->currentId() >= 0) b->SetSortingProperty(m_pCriteria->currentId());
    b->m_nSortingOrder = m_pOrder->currentData().toInt();
}

void CBlobDetectorSortingTab::onSortingPropertySelected(int, int)
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    if (current) {
        auto* blob = qobject_cast<CBlobDetectorInfo*>(current);
        // Another kind of detector is current, so neither pages nor data are touched.
        if (!blob) return;
        // Stored before requestShapePages below, which works from the detector's state.
        if (blob->blob() && m_pCriteria->currentId() >= 0) blob->blob()->SetSortingProperty(m_pCriteria->currentId());
        blob->modifyResultInfo(0, true);
    }
    requestShapePages();
    emit dataChanged();
}

void CBlobDetectorSortingTab::requestShapePages()
{
    CBlobDetectorInfo* blob = currentBlobInstance();
    if (blob) {
        // No selection (-1) is recorded as feature 0.
        const int id = qMax(0, m_pCriteria->currentId());
        // The group is recorded only if the feature needs a shape page; -1 stands for none.
        blob->recordSelector(m_pCriteria, BlobCatalogue::needsShapeFitTab(id) ? m_pCriteria->currentGroupEnum() : -1, id);
    }
    // All pages are withdrawn first, so those of the previous criterion disappear even if no new
    // one is needed.
    emit rectangle2Updated(false);
    emit rectangle3Updated(false);
    emit rectangle5Updated(false);
    emit circle1Updated(false);
    emit ellipse2Updated(false);
    emit dent1Updated(false);
    emit test1Updated(false);
    emit test2Updated(false);
    // Fetched again after the emits, whose receivers run in between and may change the current
    // detector.
    blob = currentBlobInstance();
    if (blob) CBlobDetectorInfo::emitShapePageRequests(blob, this);
}

void CBlobDetectorSortingTab::reloadString()
{
    m_pCriteriaLabel->setText(QCoreApplication::translate(kSortingContext, "m_Sorting criteria"));
    m_pOrderLabel->setText(QCoreApplication::translate(kSortingContext, "m_Sortiing order"));
    // Renaming entries must not look like a new choice, which would store a criterion and request
    // pages.
    const QSignalBlocker block(m_pCriteria);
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
    // The positions have to match the order in which the constructor added the two entries.
    m_pOrder->setItemText(0, QCoreApplication::translate(kSortingContext, "m_Descending"));
    m_pOrder->setItemText(1, QCoreApplication::translate(kSortingContext, "m_Ascending"));
}

void CBlobDetectorSortingTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Sort.html"));
    QWidget::showEvent(event);
}
