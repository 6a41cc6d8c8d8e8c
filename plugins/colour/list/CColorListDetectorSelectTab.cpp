/*
 * Edits a colour list detector's rows, distance limit and search region, with a histogram for the
 * selected row. The table has the name in column 0, a colour swatch in 1, the four channel values
 * in 2 to 5 and a Teach button in 6, so channel k is found in column k + 2. updateData fills the
 * controls from the detector and uploadData writes them back. Controls are filled with their
 * signals blocked, so that filling is not mistaken for user input. onChangeLine repaints the
 * swatches, refits the table, uploads if asked and refreshes the histogram.
 */
#include "CColorListDetectorSelectTab.h"
#include "CColorDetectorTabDelegate.h"
#include "CColorListDetectorInfo.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <ColorModel.h>
#include <CSidePanelLayout.h>
#include <CSingleThresholdF.h>
#include <Dtc_ColorList.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace ZKUi;

namespace {

// Limits what the Add button can create; updateData shows as many rows as the detector holds.
constexpr int kMaxRows = 100;

// Last column, behind the name, the swatch and the four channel values.
constexpr int kTeachColumn = 6;

// A cell's text as the item delegate draws it: a taught value's item text holds
// every digit of the float ("198.05999755859375"), the cell shows "198.06".
QString shownText(const QTableWidgetItem* item)
{
    // Names are strings and fall through to the plain text. An item that is not in a table yet is
    // formatted with the default locale.
    const QVariant v = item->data(Qt::DisplayRole);
    if (v.userType() == QMetaType::Float || v.userType() == QMetaType::Double)
        return (item->tableWidget() ? item->tableWidget()->locale() : QLocale()).toString(v.toDouble(), 'g', 6);
    return item->text();
}

// The algorithm of the current detector when it is a colour list.
CDtc_ColorList* currentList()
{
    // asList passes a null detector through as null, so one test covers both no detector and one
    // of another kind.
    CColorListDetectorInfo* list = asList(currentDetector());
    return list ? list->m_pDetector : nullptr;
}

} // namespace

CColorListDetectorSelectTab::CColorListDetectorSelectTab(QWidget* parent) : QWidget(parent)
{
    m_pDistanceActiveCheck = new QCheckBox(this);
    m_pColorDistance = new CSingleThresholdF(this, false, false, 0);
    // Provisional range and value; updateData replaces them with the detector's own.
    m_pColorDistance->setRange(0.0f, 100.0f);
    m_pColorDistance->setSingleStep(1.0f);
    m_pColorDistance->setValue(50.0f);
    m_pColorDistance->setInvert(true);
    m_pRoiTypeLabel = new QLabel(this);
    m_Region = makeRegionControls(this);
    // These members are shortcuts to the controls held in m_Region, not further widgets.
    m_pRoiTypeCombo = m_Region.type;
    m_pMaskOverlayCheck = m_Region.maskOverlay;
    m_pEditMaskButton = m_Region.editMask;
    m_bFreeShapeBarred = m_Region.freeShapeBarred;
    m_pHistogramButton = new QPushButton(this);
    m_pAddButton = new QPushButton(this);
    m_pRemoveButton = new QPushButton(this);
    m_pRemoveAllButton = new QPushButton(this);
    m_pUpButton = new QPushButton(this);
    m_pDownButton = new QPushButton(this);
    m_pColorTable = new QTableWidget(0, 7, this);
    m_pColorTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pColorTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pColorTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_pColorTable->setCornerButtonEnabled(false);
    m_pColorTable->horizontalHeader()->setStretchLastSection(true);
    m_pDelegate = new CColorDetectorTabDelegate(this, this);
    m_pColorTable->setItemDelegate(m_pDelegate);
    m_pHistogram = new zk::CColorDisplayHistogram(this);
    m_pHistogram->hide();
    // Paired with the call in the destructor.
    fw()->registerLanguageSwitch(this);

    auto* rowButtons = new QVBoxLayout();
    rowButtons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {m_pAddButton, m_pRemoveButton, m_pRemoveAllButton, m_pUpButton, m_pDownButton})
        rowButtons->addWidget(b);
    rowButtons->addStretch(1);
    auto* regionBox = new QVBoxLayout();
    regionBox->setSpacing(0);
    regionBox->setContentsMargins(0, 0, 0, 0);
    regionBox->addWidget(m_pRoiTypeLabel);
    regionBox->addWidget(m_pRoiTypeCombo);
    regionBox->addStretch(1);
    regionBox->addWidget(m_pEditMaskButton);
    regionBox->addStretch(1);
    regionBox->addWidget(m_pMaskOverlayCheck);
    regionBox->addStretch(1);
    regionBox->addWidget(m_pHistogramButton, 0, Qt::AlignBottom);
    // The button and region boxes go beside the table where the tab is wide
    // enough, below it otherwise: the table keeps every column in view.
    auto* sideBox = new QHBoxLayout();
    sideBox->setContentsMargins(0, 0, 0, 0);
    sideBox->setSpacing(5);
    sideBox->addLayout(rowButtons);
    sideBox->addLayout(regionBox);
    auto* tableBox = new QBoxLayout(QBoxLayout::LeftToRight);
    tableBox->setContentsMargins(0, 0, 0, 0);
    tableBox->setSpacing(5);
    tableBox->addWidget(m_pColorTable);
    tableBox->addLayout(sideBox);
    auto* distanceBox = new QHBoxLayout();
    distanceBox->setContentsMargins(0, 0, 0, 0);
    distanceBox->addWidget(m_pColorDistance);
    distanceBox->addWidget(m_pDistanceActiveCheck, 0, Qt::AlignBottom);
    distanceBox->addStretch();
    auto* column = new QVBoxLayout();
    column->addLayout(distanceBox);
    column->addLayout(tableBox);
    column->addStretch(0);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 6, 4, 4);
    outer->addLayout(column);
    // Needs the finished layouts. Until this line m_pSides is null, which is why the sizing
    // methods test it.
    m_pSides.reset(new CSidePanelLayout(this, tableBox, sideBox, QBoxLayout::LeftToRight, QBoxLayout::LeftToRight));

    connect(m_pRoiTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorListDetectorSelectTab::onShapeChanged);
    // The lambda drops the checked flag that clicked carries. Connected directly, that flag, false
    // for a plain button, would arrive as toDetector, and the new row would not reach the
    // detector.
    connect(m_pAddButton, &QPushButton::clicked, this, [this] { onAddButton(true); });
    connect(m_pRemoveButton, &QPushButton::clicked, this, [this] { onRemoveButton(true); });
    connect(m_pRemoveAllButton, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onRemoveAllButton);
    connect(m_pUpButton, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onUpButton);
    connect(m_pDownButton, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onDownButton);
    connect(m_pHistogramButton, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onHistButton);
    connect(m_pColorTable, &QTableWidget::clicked, this, &CColorListDetectorSelectTab::onSelectRow);
    // Where the free shape is barred, the two mask controls stay without effect.
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorListDetectorSelectTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onEditMask);
    }
    connect(m_pColorDistance, &CSingleThresholdF::dataChanged, this, &CColorListDetectorSelectTab::dataChanged);
    // clicked is sent for a user's click but not for setChecked, so loading a detector does not
    // look like an edit.
    connect(m_pDistanceActiveCheck, &QCheckBox::clicked, this, &CColorListDetectorSelectTab::onColorDistanceActivated);
    connect(m_pHistogram, QOverload<zk::CColorDisplayHistogram::CatchBin, int, int>::of(&zk::CColorDisplayHistogram::valueChanged), this,
            &CColorListDetectorSelectTab::onHistValueChanged);
    // Sets the texts and header labels and so fits the table, which needs all widgets to exist.
    reloadString();
}

// Without this the framework would keep a registration for a widget that is gone.
CColorListDetectorSelectTab::~CColorListDetectorSelectTab() { fw()->unregisterLanguageSwitch(this); }

// Blocking is a flag in Qt, not a counter: a nested call with false ends the outer block as well.
// Methods here therefore unblock before they call one another. The tab itself is not in the list,
// so its own dataChanged still goes out.
void CColorListDetectorSelectTab::blockAllSignals(bool block)
{
    for (QObject* o : std::initializer_list<QObject*>{m_pDistanceActiveCheck, m_pColorDistance, m_pRoiTypeCombo,
                                                     m_pMaskOverlayCheck, m_pEditMaskButton, m_pColorTable,
                                                     m_pDelegate, m_pHistogram})
        o->blockSignals(block);
}

// The table's column widths (95, 30, 35 per channel, 60 for Teach) and row
// height (18) are minimums: headers, the values shown and the Teach button must
// fit this platform's font. The table is as wide as its visible columns, so no
// column hides behind its horizontal scroll bar.
void CColorListDetectorSelectTab::fitTable()
{
    const QFontMetrics fm(m_pColorTable->font());
    const QFontMetrics header(m_pColorTable->horizontalHeader()->font());
    // One digit's width of air, so that text does not touch the cell border.
    const int pad = fm.horizontalAdvance(QLatin1Char('0'));
    // Takes the widest of the given minimum, the header text and each cell's shown text. Cells are
    // measured as drawn, so a taught value counts as 198.06 and not with all its digits.
    auto columnWidth = [&](int c, int least) {
        int w = least;
        if (const QTableWidgetItem* h = m_pColorTable->horizontalHeaderItem(c))
            if (!h->text().isEmpty()) w = qMax(w, header.horizontalAdvance(h->text()) + pad);
        for (int r = 0; r < m_pColorTable->rowCount(); ++r)
            if (const QTableWidgetItem* item = m_pColorTable->item(r, c))
                w = qMax(w, fm.horizontalAdvance(shownText(item)) + pad);
        return w;
    };
    // Starts with both frame sides and the row number header, which gets room for at least two
    // digits.
    int width = 2 * m_pColorTable->frameWidth() +
                qMax(m_pColorTable->verticalHeader()->sizeHint().width(), fm.horizontalAdvance(QStringLiteral("00")) + pad);
    // The least widths, not columnWidth(): the last column stretches, and its
    // stretched width taken as a minimum would only ever grow the table.
    for (int c = 0; c <= kTeachColumn; ++c) {
        const int least = c == kTeachColumn ? columnWidth(c, qMax(60, QPushButton(tr("m_Teach")).sizeHint().width()))
                                            : columnWidth(c, c == 0 ? 95 : c == 1 ? 30 : 35);
        m_pColorTable->setColumnWidth(c, least);
        // A hidden channel column gets its width, ready for when it is shown, but does not add to
        // the table's minimum.
        if (!m_pColorTable->isColumnHidden(c)) width += least;
    }
    for (int r = 0; r < m_pColorTable->rowCount(); ++r)
        m_pColorTable->setRowHeight(r, rowHeight());
    m_pColorTable->setMinimumWidth(width);
    // A wider table (taught values) may no longer leave room for the buttons
    // beside it: the side panel moves below it now, not at the next resize.
    if (m_pSides) m_pSides->fit();
    updateGeometry();
}

// Measures a temporary Teach button with the current translation, so that rows grow with the
// platform's font and style but do not fall below 18.
int CColorListDetectorSelectTab::rowHeight() const
{
    return qMax(18, QPushButton(tr("m_Teach")).sizeHint().height());
}

QSize CColorListDetectorSelectTab::minimumSizeHint() const
{
    return m_pSides ? m_pSides->minimumSizeHint() : QWidget::minimumSizeHint();
}

// The side panel is placed after the base class has handled the new size; it goes beside or below
// the table depending on the room.
void CColorListDetectorSelectTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pSides) m_pSides->fit();
}

QPushButton* CColorListDetectorSelectTab::teachButton()
{
    // Created without a parent; setCellWidget hands it over to the table. The button does not know
    // its row, so onTeach looks it up on each click.
    auto* button = new QPushButton(tr("m_Teach"));
    connect(button, &QPushButton::clicked, this, &CColorListDetectorSelectTab::onTeach);
    return button;
}

// A missing cell, or text that is not a number, counts as 0.
float CColorListDetectorSelectTab::cellValue(int row, int column) const
{
    const QTableWidgetItem* item = m_pColorTable->item(row, column);
    return item ? float(item->data(Qt::DisplayRole).toDouble()) : 0.0f;
}

// Computes the swatch colour from the row's four values in the detector's colour model. Without a
// list detector the model last shown in the table is used.
void CColorListDetectorSelectTab::recolourRow(int row)
{
    const CDtc_ColorList* d = currentList();
    const int model = d ? d->m_eColorModel : m_eTableColorModel;
    float values[4];
    for (int c = 0; c < 4; ++c)
        values[c] = cellValue(row, c + 2);
    float r = 0, g = 0, b = 0;
    CColorSpecific::convertToRGB(model, values, r, g, b);
    // Limited to 0..255 because QColor turns invalid outside that range; a converted 260 is
    // painted as 255.
    r = qBound(0.0f, r, 255.0f);
    g = qBound(0.0f, g, 255.0f);
    b = qBound(0.0f, b, 255.0f);
    QTableWidgetItem* swatch = m_pColorTable->item(row, 1);
    if (!swatch) {
        swatch = new QTableWidgetItem();
        // Not selectable, so the selection colour does not cover the swatch; onSelectRow makes up
        // for it by selecting the row itself.
        swatch->setFlags(swatch->flags() & ~Qt::ItemIsSelectable);
        m_pColorTable->setItem(row, 1, swatch);
    }
    const QBrush brush(QColor(int(r), int(g), int(b), 255));
    swatch->setBackground(brush);
    // Same colour as the background, so text in the cell would not show.
    swatch->setForeground(brush);
}

// Fills the tab from a detector. With resultsOnly the table stays as it is, and just the histogram
// and the distance marker follow the new result.
void CColorListDetectorSelectTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    blockAllSignals(true);
    m_pDetectorInfo = info;
    m_pHistogram->updateData(info, resultsOnly);
    CColorListDetectorInfo* list = asList(info);
    // No distance (-1: nothing sampled, or no colour in the table) is no marker: one at 0
    // read as a perfect match.
    if (list && list->m_pDetector->m_fResultDistance < 0)
        m_pColorDistance->clearResult();
    else if (list)
        m_pColorDistance->setResult(list->m_pDetector->m_fResultDistance);
    if (resultsOnly) {
        // This early exit has to lift the block too, or the controls would stay silent from then
        // on.
        blockAllSignals(false);
        return;
    }
    updateChannelColumns();
    if (list) {
        CDtc_ColorList* d = list->m_pDetector;
        // Stored before setHeaderLabels, which picks its letters from it.
        m_eTableColorModel = d->m_eColorModel;
        setHeaderLabels();
        // The range is set before the value, since the largest distance depends on colour model
        // and active channels. Passing false keeps the detector's saved limit.
        updateDistanceRange(d, false);
        m_pColorDistance->setValue(d->m_fColorDistance);
        m_pDistanceActiveCheck->setChecked(d->m_bColorDistanceActive);
        m_pColorDistance->setEnabled(d->m_bColorDistanceActive);
        // Going through 0 rows drops the old items and Teach buttons, so each row is built afresh.
        m_pColorTable->setRowCount(0);
        m_pColorTable->setRowCount(d->GetNumColors());
        for (int r = 0; r < d->GetNumColors(); ++r) {
            float c[4] = {0, 0, 0, 0};
            d->GetColor(r, c);
            for (int k = 0; k < 4; ++k) {
                auto* item = new QTableWidgetItem();
                // Rounded to two decimals, and uploadData reads this cell later:
                // 198.05999755859375 is shown, and uploaded, as 198.06.
                item->setData(Qt::DisplayRole, RoundToDecimals(c[k], 2));
                m_pColorTable->setItem(r, k + 2, item);
            }
            if (list->m_ColorNames.contains(r))
                m_pColorTable->setItem(r, 0, new QTableWidgetItem(list->m_ColorNames.value(r)));
            // Still without a colour; onChangeLine below paints it from the row's values.
            auto* swatch = new QTableWidgetItem();
            swatch->setFlags(swatch->flags() & ~Qt::ItemIsSelectable);
            m_pColorTable->setItem(r, 1, swatch);
            m_pColorTable->setCellWidget(r, kTeachColumn, teachButton());
            m_pColorTable->setRowHeight(r, rowHeight());
        }
        showRegionShape(m_Region, info);
    }
    fitTable();
    blockAllSignals(false);
    // Makes the first row current so that the histogram has a row to show.
    if (m_pColorTable->rowCount() > 0)
        m_pColorTable->setCurrentCell(0, 0);
    // No upload, because the values have just come from the detector.
    onChangeLine(false);
}

// Writes distance settings, rows and names from the controls into the current detector. The row
// count is matched first, so that SetColor finds a row for each line of the table.
void CColorListDetectorSelectTab::uploadData()
{
    CColorListDetectorInfo* list = asList(currentDetector());
    if (!list)
        return;
    CDtc_ColorList* d = list->m_pDetector;
    d->m_bColorDistanceActive = m_pDistanceActiveCheck->isChecked();
    d->m_fColorDistance = m_pColorDistance->value();
    const int rows = m_pColorTable->rowCount();
    if (rows > d->GetNumColors()) {
        d->AddColors(static_cast<unsigned char>(rows - d->GetNumColors()));
    } else {
        // Removes from the end: shrinking from 5 rows to 3 drops index 4, then 3. It stops at one
        // row; an empty table goes through ClearColors.
        while (d->GetNumColors() > rows && d->GetNumColors() > 1)
            d->RemoveColor(d->GetNumColors() - 1);
        if (rows == 0)
            d->ClearColors();
    }
    // Rebuilt from the table as it stands, so after rows were moved each name is stored under its
    // new index.
    list->m_ColorNames.clear();
    for (int r = 0; r < rows; ++r) {
        float c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = cellValue(r, k + 2);
        d->SetColor(r, c);
        const QTableWidgetItem* name = m_pColorTable->item(r, 0);
        // A row without a name cell gets an empty string, so each row has an entry.
        list->m_ColorNames.insert(r, name ? name->text() : QString());
    }
}

void CColorListDetectorSelectTab::setHeaderLabels()
{
    // H, S and V are the starting point and stay for each model other than RGB and LAB.
    const char* letters[3] = {"H", "S", "V"};
    if (m_eTableColorModel == COLOR_RGB) {
        letters[0] = "R";
        letters[1] = "G";
        letters[2] = "B";
    } else if (m_eTableColorModel == COLOR_LAB) {
        letters[0] = "L";
        letters[1] = "A";
        letters[2] = "B";
    }
    m_pColorTable->setHorizontalHeaderLabels({tr("m_Name"), tr(""), tr(letters[0]), tr(letters[1]), tr(letters[2]),
                                              QString(), tr("m_Teach")});
    // Header texts count towards the column widths, so new letters or a new language can change
    // the fit.
    fitTable();
}

// Shows the channel columns that are active in the detector. Without a detector all four are
// hidden.
void CColorListDetectorSelectTab::updateChannelColumns()
{
    const CDetector* d = m_pDetectorInfo ? m_pDetectorInfo->detector() : nullptr;
    for (int i = 0; i < 4; ++i)
        m_pColorTable->setColumnHidden(i + 2, !(d && d->m_abChannelActive[i]));
    fitTable();
}

void CColorListDetectorSelectTab::updateDistanceRange(CDtc_ColorList* detector, bool reset)
{
    if (!detector)
        return;
    float maxDistance = 100.0f;
    const float zero[4] = {0, 0, 0, 0};
    // Called for the largest possible distance alone: both colours are the same zeros, and no
    // pointer is given for the distance between them.
    ComputeColorDistance(detector->m_eColorModel, detector->m_abChannelActive, zero, zero, nullptr, &maxDistance);
    m_pColorDistance->setRange(0.0f, maxDistance);
    // The same value as the default in the detector's parameter table; keep the two in step.
    if (reset)
        detector->m_fColorDistance = 5.0f;
}

// Returns the colour as painted, already limited to 0..255, or black where the row has no swatch.
QColor CColorListDetectorSelectTab::rowColor(int row) const
{
    const QTableWidgetItem* swatch = m_pColorTable->item(row, 1);
    return swatch ? swatch->background().color() : QColor(Qt::black);
}

// Takes an RGB colour, converts it to the detector's colour model and puts it into the selected
// row; with no row selected nothing happens.
void CColorListDetectorSelectTab::setCurrentRowColor(const QColor& colour)
{
    const int row = m_pColorTable->currentRow();
    if (row < 0)
        return;
    const CDtc_ColorList* d = currentList();
    float values[4] = {0, 0, 0, 0};
    CColorSpecific::convertRGBToColorModel(d ? d->m_eColorModel : m_eTableColorModel, float(colour.red()),
                                           float(colour.green()), float(colour.blue()), values);
    blockAllSignals(true);
    for (int k = 0; k < 4; ++k)
        if (QTableWidgetItem* item = m_pColorTable->item(row, k + 2))
            item->setData(Qt::DisplayRole, RoundToDecimals(values[k], 2));
    // Lifted before onChangeLine, which sets and lifts its own block.
    blockAllSignals(false);
    onChangeLine(true);
}

// Common last step after cells have changed. With upload the detector receives the whole table,
// not just the edited row.
void CColorListDetectorSelectTab::onChangeLine(bool upload)
{
    blockAllSignals(true);
    for (int r = 0; r < m_pColorTable->rowCount(); ++r)
        recolourRow(r);
    fitTable();
    if (upload)
        uploadData();
    blockAllSignals(false);
    // Runs after the block is lifted and guards the histogram with a blocker of its own.
    updateHistogramData();
}

// Appends a row of zeros. With toDetector the algorithm and the name map get the row as well, and
// it becomes the current one. At kMaxRows no row is added, yet dataChanged is still sent.
void CColorListDetectorSelectTab::onAddButton(bool toDetector)
{
    blockAllSignals(true);
    const int rows = m_pColorTable->rowCount();
    if (rows < kMaxRows) {
        m_pColorTable->setRowCount(rows + 1);
        // Uses the translation context of CColorListDetectorInfo so that the name matches the
        // detector's own default names. With 3 rows present the new one is number 4, stored under
        // index 3.
        const QString name = QCoreApplication::translate("CColorListDetectorInfo", "m_Color%1").arg(rows + 1);
        m_pColorTable->setItem(rows, 0, new QTableWidgetItem(name));
        m_pColorTable->setCellWidget(rows, kTeachColumn, teachButton());
        CColorListDetectorInfo* list = asList(currentDetector());
        if (toDetector && list) {
            CDtc_ColorList* d = list->m_pDetector;
            d->AddColors(1);
            list->m_ColorNames.insert(rows, name);
            auto* swatch = new QTableWidgetItem();
            swatch->setBackground(QBrush(Qt::black));
            swatch->setForeground(QBrush(Qt::black));
            swatch->setFlags(swatch->flags() & ~Qt::ItemIsSelectable);
            m_pColorTable->setItem(rows, 1, swatch);
            for (int k = 0; k < 4; ++k) {
                auto* item = new QTableWidgetItem();
                item->setData(Qt::EditRole, 0);
                m_pColorTable->setItem(rows, k + 2, item);
            }
            const float zero[4] = {0, 0, 0, 0};
            // AddColors appends, so the new row is the last one.
            d->SetColor(d->GetNumColors() - 1, zero);
            m_pColorTable->setCurrentCell(rows, 0);
            m_pColorTable->setRowHeight(rows, rowHeight());
        }
    }
    blockAllSignals(false);
    // Paints the new row and uploads the table.
    if (toDetector)
        onChangeLine(true);
    emit dataChanged();
}

void CColorListDetectorSelectTab::onRemoveButton(bool toDetector)
{
    // With one row left the button removes nothing, so that row can go through Remove all but not
    // here.
    if (m_pColorTable->rowCount() > 1 && toDetector) {
        CColorListDetectorInfo* list = asList(currentDetector());
        const int row = m_pColorTable->currentRow();
        if (list && row >= 0) {
            list->m_pDetector->RemoveColor(row);
            list->m_ColorNames.remove(row);
            m_pColorTable->removeRow(row);
        }
    }
    updateHistogramData();
    emit dataChanged();
}

void CColorListDetectorSelectTab::onRemoveAllButton()
{
    if (CColorListDetectorInfo* list = asList(currentDetector())) {
        list->m_pDetector->ClearColors();
        list->m_ColorNames.clear();
        m_pColorTable->setRowCount(0);
    }
    // Rebuilds the tab from the detector after its colours have been cleared.
    updateData(m_pDetectorInfo, false);
    emit dataChanged();
}

// Swaps the current row with its neighbour. At the first or last row the target falls outside the
// table and the cells stay put. Just the cells move here; dataChanged announces the new order.
void CColorListDetectorSelectTab::moveRow(bool up)
{
    const int row = m_pColorTable->currentRow();
    const int target = up ? row - 1 : row + 1;
    if (row >= 0 && target >= 0 && target < m_pColorTable->rowCount()) {
        const QSignalBlocker block(m_pColorTable);
        for (int c = 0; c < m_pColorTable->columnCount(); ++c) {
            if (c == kTeachColumn)
                continue; // the Teach buttons stay where they are
            // Both items are taken out before either is set, because setItem deletes an item still
            // in the cell. takeItem gives null for an empty cell, and a fresh item fills that
            // place.
            QTableWidgetItem* a = m_pColorTable->takeItem(row, c);
            QTableWidgetItem* b = m_pColorTable->takeItem(target, c);
            m_pColorTable->setItem(row, c, b ? b : new QTableWidgetItem());
            m_pColorTable->setItem(target, c, a ? a : new QTableWidgetItem());
        }
        // The selection goes along with the row, so repeated clicks keep moving the same colour.
        m_pColorTable->selectRow(target);
    }
    emit dataChanged();
}

void CColorListDetectorSelectTab::onSelectRow(const QModelIndex& index)
{
    // Swatch cells are not selectable, so a click on one would leave the old row selected; the row
    // is selected here instead.
    if (index.isValid() && index.column() == 1) {
        const QSignalBlocker block(m_pColorTable);
        m_pColorTable->selectRow(index.row());
    }
    updateHistogramData();
}

void CColorListDetectorSelectTab::onColorDistanceActivated(bool on)
{
    m_pColorDistance->setEnabled(on);
    emit dataChanged();
}

void CColorListDetectorSelectTab::onTeach()
{
    int row = -1;
    // Finds the row whose button sent the signal. This works in a slot called by a button; called
    // directly there is no sender and no row matches. Searching at click time keeps the row right
    // after others were removed.
    for (int r = 0; r < m_pColorTable->rowCount(); ++r)
        if (m_pColorTable->cellWidget(r, kTeachColumn) == sender())
            row = r;
    CColorListDetectorInfo* list = asList(m_pDetectorInfo);
    if (row < 0 || !list)
        return;
    m_pColorTable->selectRow(row);
    // Set before dataTeach goes out, since teaching fills the row with this index.
    list->m_pDetector->m_nTeachIndex = row;
    emit dataTeach();
    updateData(m_pDetectorInfo, false);
    // updateData makes row 0 current, so after teaching row 3 the selection has to be brought back
    // and the histogram refreshed for it.
    if (m_pColorTable->currentRow() != row) {
        m_pColorTable->selectRow(row);
        updateHistogramData();
    }
    // Runs the detector so that its result takes the new colour into account.
    list->execute();
}

void CColorListDetectorSelectTab::updateHistogramData()
{
    // Keeps values set here from coming back through onHistValueChanged as if the user had moved a
    // marker.
    const QSignalBlocker block(m_pHistogram);
    const int row = m_pColorTable->currentRow();
    for (int c = 0; c < 4; ++c) {
        // With no row selected all four channels are set to 0 and switched off; otherwise a
        // channel is shown when its column is.
        if (row < 0)
            m_pHistogram->setData(c, 0, 0, 0, false, false, false);
        else if (m_pColorTable->item(row, c + 2))
            m_pHistogram->setData(c, 0, 0, cellValue(row, c + 2), false, !m_pColorTable->isColumnHidden(c + 2), false);
    }
}

// Takes a value dragged in the histogram into the selected row. Other catch kinds and channels
// outside 0..3 are ignored; channel 2, for example, goes to column 4.
void CColorListDetectorSelectTab::onHistValueChanged(zk::CColorDisplayHistogram::CatchBin catchBin, int channel, int value)
{
    const int row = m_pColorTable->currentRow();
    if (channel < 0 || channel > 3 || row < 0 || catchBin != zk::CColorDisplayHistogram::CatchValue)
        return;
    blockAllSignals(true);
    if (QTableWidgetItem* item = m_pColorTable->item(row, channel + 2))
        item->setData(Qt::DisplayRole, value);
    // One row has changed, so repainting its swatch is enough.
    recolourRow(row);
    blockAllSignals(false);
    emit dataChanged();
}

void CColorListDetectorSelectTab::onShapeChanged()
{
    regionTypeChosen(m_Region);
    emit dataChanged();
}

void CColorListDetectorSelectTab::onEditMask() { editMask(this, asList(m_pDetectorInfo), "CColorListDetectorSelectTab"); }

void CColorListDetectorSelectTab::onMaskOverlayChanged(int state) { applyMaskOverlay(m_pDetectorInfo, state); }

void CColorListDetectorSelectTab::onHistButton()
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorHistogram.html"));
    // The help page is switched in either case, but an open histogram is left as it is.
    if (m_pHistogram->isVisible())
        return;
    m_pHistogram->show();
    if (CDetectorInfo* info = currentDetector())
        m_pHistogram->updateHistogramCurveData(info);
}

// Pairs with restoreHistogram and remembers whether the histogram was open. Call it once per pair:
// a second call would find it hidden and record that instead.
void CColorListDetectorSelectTab::hideHistogram()
{
    m_bHistogramWasVisible = m_pHistogram->isVisible();
    m_pHistogram->hide();
}

void CColorListDetectorSelectTab::restoreHistogram()
{
    if (m_bHistogramWasVisible && !m_pHistogram->isVisible())
        m_pHistogram->show();
}

void CColorListDetectorSelectTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorList.html"));
    QWidget::showEvent(event);
}

// Sets the texts again in the current language; the constructor uses it for the first set.
void CColorListDetectorSelectTab::reloadString()
{
    m_pDistanceActiveCheck->setText(tr("m_Active"));
    m_pColorDistance->setLabel(tr("m_Color distance"), true);
    m_pRoiTypeLabel->setText(tr("m_Search region"));
    setRegionTypeTexts(m_Region, tr("m_Rectangle"), tr("m_Circle"), tr("m_Free shape"));
    m_pMaskOverlayCheck->setText(tr("m_Overlay search region"));
    m_pEditMaskButton->setText(tr("m_Edit search region"));
    m_pHistogramButton->setText(tr("m_Histogram"));
    m_pAddButton->setText(tr("m_Add"));
    m_pRemoveButton->setText(tr("m_Remove"));
    m_pRemoveAllButton->setText(tr("m_Del all"));
    m_pUpButton->setText(tr("m_Up"));
    m_pDownButton->setText(tr("m_Down"));
    setHeaderLabels();
    // Teach buttons are created per row with the text of that moment, so those already in the
    // table are renamed here.
    for (int r = 0; r < m_pColorTable->rowCount(); ++r)
        if (auto* b = qobject_cast<QPushButton*>(m_pColorTable->cellWidget(r, kTeachColumn)))
            b->setText(tr("m_Teach"));
}
