/*
 * Shows the blobs of the last run as a table, one row per blob, with a count field and a notice
 * for a search region that left the image. updateResultData() rebuilds everything from the
 * detector it is given and remembers that detector for later clicks. m_pColumnFeatures records
 * which feature each column shows, so the header can be translated again without a new run.
 * Selection works both ways: pressing a cell highlights the blob in the overlay, and a highlight
 * signal from the detector selects the row.
 */
#include "CBlobResultWidget.h"
#include "DetectorPage.h"

#include "BlobUiSupport.h"
#include "CBlobDetectorInfo.h"

#include <CDetectorInfo.h>
#include <Dtc_Blob.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTableWidget>

using namespace BlobUi;

namespace {

const char* kResultContext = "CBlobResultWidget";

// Gives null both for a null pointer and for a detector of another type. The methods below test
// this result first, which is what makes their static_cast to CBlobDetectorInfo valid.
CDtc_Blob* resultAlgorithmOf(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    return blob ? blob->blob() : nullptr;
}

QString columnTitle(int id)
{
    return CBlobDetectorInfo::blobFeatureGroupAbbreviation(id) + QLatin1Char(' ') + CBlobDetectorInfo::blobFeatureDisplayName(id);
}

} // namespace

// The trailing parentheses set all entries to 0, the value for a column without a feature.
CBlobResultWidget::CBlobResultWidget(QWidget* parent) : QWidget(parent), m_pColumnFeatures(new int[MAX_COLUMNS]())
{
    m_pCaption = new QLabel(this);
    m_pCount = new QLineEdit(this);
    m_pCount->setReadOnly(true);
    m_pCount->setFixedWidth(50);
    m_pTable = new QTableWidget(this);
    // 300 pixels would take the tab area of a 1280 px window so far that the
    // binarization page scrolls sideways; the table scrolls its own columns, so
    // it needs room for the row numbers and about two columns only.
    m_pTable->setMinimumWidth(qMin(300, 24 * m_pTable->fontMetrics().averageCharWidth()));
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_pTable->resizeRowsToContents();
    m_pTable->resizeColumnsToContents();
    // Created without a parent because addLayout() below hands it to the grid.
    auto* box = new QHBoxLayout();
    box->addWidget(m_pCaption, 0, Qt::AlignLeft);
    box->addWidget(m_pCount, 1, Qt::AlignLeft);
    m_pNotice = PluginKit::noteLabel(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addLayout(box, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pNotice, 1, 0);
    grid->addWidget(m_pTable, 2, 0);
    reloadString();
    // cellPressed comes from the mouse and not from selectRow(), so selecting a row in code does
    // not call back into onCellClicked().
    connect(m_pTable, &QTableWidget::cellPressed, this, &CBlobResultWidget::onCellClicked);
    fw()->registerLanguageSwitch(this);
}

CBlobResultWidget::~CBlobResultWidget()
{
    // Undoes the registration at the end of the constructor, so that a language switch does not
    // reach a destroyed widget.
    fw()->unregisterLanguageSwitch(this);
    delete[] m_pColumnFeatures;
}

void CBlobResultWidget::reloadString()
{
    m_pCaption->setText(trIn(kResultContext, "m_Number of blobs"));
    m_pNotice->setText(trIn(kResultContext, "m_The search region reaches beyond the image: nothing was searched. Move it "
                                            "into the image or make it smaller."));
    QStringList titles;
    // Before the first result the table has no columns, so the list stays empty and the header is
    // left alone.
    for (int k = 0; k < m_pTable->columnCount() && k < MAX_COLUMNS; ++k)
        titles << CBlobDetectorInfo::blobFeatureDisplayName(m_pColumnFeatures[k]);
    if (!titles.isEmpty()) {
        m_pTable->setHorizontalHeaderLabels(titles);
        m_pTable->resizeColumnsToContents();
    }
}

void CBlobResultWidget::updateResultData(CDetectorInfo* info)
{
    CDtc_Blob* b = resultAlgorithmOf(info);
    // A detector of another type leaves the table and the remembered detector as they were.
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(info);
    // This runs for each result, and the unique connection keeps repeated calls from stacking up
    // the same slot.
    connect(blob, &CBlobDetectorInfo::highlightActiveBlobID, this, &CBlobResultWidget::onHighlightActiveBlobID,
            Qt::UniqueConnection);
    m_pInfo = info;
    const int n = b->m_nNumBlob;
    // -1: nothing was searched, which is no count of blobs
    m_pCount->setText(n >= 0 ? QString::number(n) : trIn(kResultContext, "m_n/a"));
    // A person sees a fail with no blob and no reason otherwise.
    m_pNotice->setVisible(blob->regionBeyondImage());
    m_pTable->clear();
    // The count can be -1, which must not become a row number. clear() has just deleted the old
    // items and header texts but not the table's dimensions.
    m_pTable->setRowCount(qMax(0, n));
    std::fill(m_pColumnFeatures, m_pColumnFeatures + MAX_COLUMNS, 0);
    int columns = 0;
    QStringList titles;
    // The sorting feature takes the first column, even if it is not among the selected ones.
    const int sorting = b->GetSortingProperty();
    if (sorting != 0) {
        m_pColumnFeatures[columns++] = sorting;
        titles << columnTitle(sorting);
    }
    for (int slot = 0; slot < CBlobDetectorInfo::MAX_FEATURES && columns < MAX_COLUMNS; ++slot) {
        const int id = blob->selectedFeature(slot);
        // Skips empty slots, features that are switched off and the sorting feature, which already
        // has its column. With sorting 5 and slots 8, 5, 0, 14, where 8 and 14 are on, the columns
        // are 5, 8, 14.
        if (id == 0 || id == sorting || b->GetPropertyMode(id) == 0) continue;
        m_pColumnFeatures[columns++] = id;
        titles << columnTitle(id);
    }
    // The column count must be set before the labels, because labels beyond the existing columns
    // are ignored.
    m_pTable->setColumnCount(columns);
    m_pTable->setHorizontalHeaderLabels(titles);
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < columns; ++k) {
            const int id = m_pColumnFeatures[k];
            const float* values = id > 0 && id < CBlobDetectorInfo::PROPERTY_COUNT ? b->m_pPropertyValue[id] : nullptr;
            // A feature without a value array leaves its cells blank.
            if (!values) continue;
            const float shown = CBlobDetectorInfo::blobValueToDisplayUnit(id, values[j]);
            // Integer features lose any fraction after the unit conversion; others show six
            // significant digits, so 1234.567 reads 1234.57.
            const QString text = BlobPropertyDataType(id) == SI32 ? QString::number(static_cast<qint64>(shown))
                                                                  : QString::number(double(shown), 'g', 6);
            // The table takes ownership of the item, and clear() deletes it at the next update.
            m_pTable->setItem(j, k, new QTableWidgetItem(text));
        }
    }
    // Each column as wide as its title or widest value: a feature's name is
    // longer than the default width.
    m_pTable->resizeColumnsToContents();
    if (blob->highlightedBlobIndex() >= 0 && n > 0) m_pTable->selectRow(blob->highlightedBlobIndex());
}

void CBlobResultWidget::onCellClicked(int row, int)
{
    CDtc_Blob* b = resultAlgorithmOf(m_pInfo);
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(m_pInfo);
    // Rows are filled in blob order, so the row number is the blob index. The highlight is set
    // before the result image is updated and the redraw requested, so that both follow the new
    // choice.
    b->HighlightBlob(row);
    blob->updateOverlayResultImage();
    blob->requestOverlayUpdate(7);
}

// Reads the index from the remembered detector rather than from the signal's sender, and does
// nothing when no blob is highlighted or none was found.
void CBlobResultWidget::onHighlightActiveBlobID()
{
    CDtc_Blob* b = resultAlgorithmOf(m_pInfo);
    if (!b) return;
    const int index = static_cast<CBlobDetectorInfo*>(m_pInfo)->highlightedBlobIndex();
    if (index >= 0 && b->m_nNumBlob > 0) m_pTable->selectRow(index);
}
