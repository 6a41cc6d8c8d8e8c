/*
 * Shows the decoded strings of the barcode detector in a table. The constructor fills a fixed grid
 * with items once; updateResultData() then only writes into those items and shows or hides rows,
 * so it relies on every cell having an item. Column positions come from the constants below, which
 * the header texts must follow in the same order.
 */
#include "CBarCodeReaderResultWidget.h"

#include "CodeReaderUi.h"

#include <CCustomisationManager.h>
#include <CImageWidgetOverlay.h>
#include <CPreferences.h>
#include <Dtc_Barcode.h>

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>


namespace {
const char* const kContext = "CBarCodeReaderResultWidget";
constexpr int kFirstGrade = 3;
// The columns follow from the number of grade slots: with 24 slots, the grades take columns 3 to
// 26, the position and angle 27 to 29, and the comparison 30, which makes 31 in all.
constexpr int kPosX = kFirstGrade + BARCODE_QUALITY_SLOTS;
constexpr int kCompare = kPosX + 3;
// Stops the build if the slot count changes without kColumns, as cells would otherwise fall
// outside the table.
static_assert(kCompare + 1 == CBarCodeReaderResultWidget::kColumns, "column layout");

QStringList headerTexts()
{
    QStringList h{XWUi::tr(kContext, "m_Decoded String"), XWUi::tr(kContext, "m_Truncated"), XWUi::tr(kContext, "m_String Length")};
    for (int j = 1; j <= BARCODE_QUALITY_SLOTS; ++j)
        h << QStringLiteral("Q%1").arg(j);
    h << XWUi::tr(kContext, "m_PosX") << XWUi::tr(kContext, "m_PosY") << XWUi::tr(kContext, "m_Angle") << XWUi::tr(kContext, "m_Compare result");
    return h;
}
} // namespace

CBarCodeReaderResultWidget::CBarCodeReaderResultWidget(QWidget* parent) : QWidget(parent)
{
    m_pTitleLabel = new QLabel(XWUi::tr(kContext, "m_Decoded Results"), this);
    m_pResultTable = new QTableWidget(this);
    highLightHeadersinResultTable();
    m_pResultTable->setMinimumWidth(300);
    // The column count must be set before the header labels, because the table drops labels for
    // columns it does not have.
    m_pResultTable->setColumnCount(kColumns);
    m_pResultTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pResultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResultTable->setHorizontalHeaderLabels(headerTexts());
    m_pResultTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_pResultTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pResultTable->setRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem();
            // The truncation column shows a check box. Leaving out ItemIsEnabled keeps the user
            // from toggling it.
            if (c == 1)
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            m_pResultTable->setItem(r, c, item);
        }
    m_pResultTable->resizeRowsToContents();
    m_pResultTable->resizeColumnsToContents();
    connect(m_pResultTable, &QTableWidget::itemPressed, this, &CBarCodeReaderResultWidget::onItemPressedResultTable);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 0, 0, 0);
    box->addWidget(m_pTitleLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    box->addWidget(m_pResultTable);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderResultWidget::~CBarCodeReaderResultWidget() { XWUi::fw()->unregisterLanguageSwitch(this); }

// Without preferences the language is empty, which leaves the highlighting on.
void CBarCodeReaderResultWidget::highLightHeadersinResultTable()
{
    CPreferences* prefs = XWUi::fw()->preferences();
    const QString language = prefs ? prefs->getStringValue(QStringLiteral("general"), QStringLiteral("language")) : QString();
    const bool highlight = language != QLatin1String("zh_CN") && language != QLatin1String("ru");
    m_pResultTable->verticalHeader()->setHighlightSections(highlight);
    m_pResultTable->horizontalHeader()->setHighlightSections(highlight);
}

// Fills the rows from the detector's last results. If info is null or its detector is not a
// barcode reader, the table stays as it was.
void CBarCodeReaderResultWidget::updateResultData(CDetectorInfo* info)
{
    auto* b = info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr;
    if (!b)
        return;
    // With the more-decoded flag set, the configured maximum counts instead of the decoded number.
    // The bound keeps the row index within 0 to 4, even for a larger or negative count.
    const int count = qBound(0, b->m_bMoreDecoded ? b->m_lMaxNumDecodedString : b->m_lNumDecoded, kRows);
    // A missing overlay or a region number that is no integer gives 0, so the rows then read 0.1,
    // 0.2 and so on.
    const int number = info->imageWidgetOverlay() ? info->imageWidgetOverlay()->getROINumber().toInt() : 0;
    const QString notAvailable = XWUi::tr(kContext, "m_N/A");
    for (int i = 0; i < count; ++i) {
        m_pResultTable->showRow(i);
        m_pResultTable->item(i, 0)->setText(QString::fromLocal8Bit(b->m_szDecodedString[i]));
        m_pResultTable->item(i, 1)->setCheckState(b->m_bStringTruncated[i] ? Qt::Checked : Qt::Unchecked);
        m_pResultTable->item(i, 2)->setText(QString::number(b->m_lDecodedStringLength[i]));
        for (int j = 0; j < BARCODE_QUALITY_SLOTS; ++j) {
            QString text = notAvailable;
            // A grade of -1 means not available. Otherwise type 0 prints the value itself, so 3
            // reads \"3\", and the other types take it as a character code, so 65 reads \"A\".
            const signed char g = b->m_cQuality[i][j];
            if (b->m_bQualityParam && g != -1)
                text = b->m_lQualityType == 0 ? QString::number(g) : QString(QLatin1Char(char(g)));
            m_pResultTable->item(i, kFirstGrade + j)->setText(text);
        }
        const CRoi_Rectangle& roi = b->m_ResultRoi[i];
        // Column, row and angle, in the order of their table columns. The factor is 180 / pi, so
        // an angle of 1.5708 radians is shown as 90.0.
        const float values[] = {float(roi.GetCenterCol()), float(roi.GetCenterRow()),
                                float(roi.GetAngle() * 57.29577951308232)};
        for (int k = 0; k < 3; ++k)
            m_pResultTable->item(i, kPosX + k)->setText(QString::number(values[k], 'f', 1));
        // Picks the icon: 2 when string comparison is off, otherwise 1 or 0 as this string's
        // comparison flag is set or not.
        const int state = !b->m_bCompareString ? 2 : (b->m_bStringComparison[i] ? 1 : 0);
        m_pResultTable->item(i, kCompare)->setIcon(QIcon(CCustomisationManager::getInstance()->getScaledPixmap(state)));
        // Region 3 gives 3.1 for the first row and 3.5 for the fifth. Six significant digits hide
        // the rounding error of multiplying by 0.1.
        m_pResultTable->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(number + (i + 1) * 0.1, 'g', 6)));
    }
    // Unused rows keep their old contents but are hidden; showRow() above brings them back once
    // they are filled again.
    for (int i = count; i < kRows; ++i)
        m_pResultTable->hideRow(i);
    m_pResultTable->resizeRowsToContents();
}

QList<int> CBarCodeReaderResultWidget::getResultParamStrings(QString& text)
{
    return CResultUI::getResultParamStrings(text);
}

// Reads the language preference anew on each press, so the highlighting follows it.
void CBarCodeReaderResultWidget::onItemPressedResultTable(QTableWidgetItem*) { highLightHeadersinResultTable(); }

void CBarCodeReaderResultWidget::reloadString()
{
    highLightHeadersinResultTable();
    m_pTitleLabel->setText(XWUi::tr(kContext, "m_Decoded Results"));
    m_pResultTable->setHorizontalHeaderLabels(headerTexts());
}
