/*
 * Shows the outcome of an OCR run: a two-row table with one column per decoded character, and
 * read-only fields and lamps below it. The constructor creates the widgets, then sets their texts,
 * then lays them out; both later steps need the widgets from the first. Each result enters through
 * updateResultData, which settles the notice first and fills in the rest when the detector is a
 * CDtc_Ocr2. The notice's height depends on its width, so an event filter on the label fits it
 * again after a resize.
 */
#include "COCRResultWidget.h"

#include <DetectorPage.h>

#include "CCodeReaderResultWidget.h"
#include "COPticalCharacterReaderInfo.h"
#include "CodeReaderUi.h"
#include "Dtc_Ocr2.h"

#include <CLed.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace {
const char* const kOCRResultWidgetContext = "COCRResultWidget";

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Returns the table's item at this place, creating it on first use, so a further result of the
// same length reuses the items. The table owns what setItem hands it and deletes the items of
// columns that setColumnCount removes; a longer result later gets new ones here.
QTableWidgetItem* cell(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        // ItemIsEditable is left out, so a double click cannot start editing a result.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, column, item);
    }
    return item;
}
} // namespace

COCRResultWidget::COCRResultWidget(QWidget* parent) : QWidget(parent)
{
    init();
    reloadString();
    initLayout();
    // Registered last, when the widgets that reloadString touches exist. The destructor takes the
    // registration back, so that no language switch reaches a deleted widget.
    XWUi::fw()->registerLanguageSwitch(this);
}

COCRResultWidget::~COCRResultWidget() { XWUi::fw()->unregisterLanguageSwitch(this); }

void COCRResultWidget::init()
{
    // Row 0 holds the characters and row 1 their confidences; the columns come with each result.
    m_pTable = new QTableWidget(2, 0, this);
    m_pTable->horizontalHeader()->hide();
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Where the results pane is low the table gives way to the string's row and its
    // scroll bar, which then stay in the pane; the confidences scroll below.
    m_pTable->setMinimumHeight(m_pTable->verticalHeader()->defaultSectionSize() +
                               m_pTable->horizontalScrollBar()->sizeHint().height() + 2 * m_pTable->frameWidth());
    m_pLengthLabel = new QLabel(this);
    m_pLength = readOnlyEdit(this);
    m_pTruncatedLabel = new QLabel(this);
    m_pTruncated = new QCheckBox(this);
    m_pTruncated->setFixedWidth(20);
    // The box shows a state; the user cannot change it.
    m_pTruncated->installEventFilter(this);
    m_pXLabel = new QLabel(this);
    m_pX = readOnlyEdit(this);
    m_pYLabel = new QLabel(this);
    m_pY = readOnlyEdit(this);
    m_pAngleLabel = new QLabel(this);
    m_pAngle = readOnlyEdit(this);
    m_pCompareLabel = new QLabel(this);
    m_pCompare = readOnlyEdit(this);
    m_pQualityLabel = new QLabel(this);
    m_pQualityLed = new CLed(this, false);
    m_pCompareLedLabel = new QLabel(this);
    m_pCompareLed = new CLed(this, false);
    m_pNotice = CCodeReaderResultWidget::noticeBesideRows(this);
    m_pNotice->installEventFilter(this);
    // Where the pane is low the characters give way to their one row; the reason
    // beside them keeps that height too and scrolls, rather than lose its end.
    m_pNoticeScroll = CCodeReaderResultWidget::scrollBesideRows(this, m_pNotice);
}

void COCRResultWidget::initLayout()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 2, 2, 2);
    grid->setHorizontalSpacing(2);
    // The notice beside the characters, not above them: the results pane
    // keeps its height and the tab page above keeps its room.
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    // While the notice is shown, table and notice share the width at about 3 to 2; while it is
    // hidden, the table has the whole row.
    top->addWidget(m_pTable, 3);
    top->addWidget(m_pNoticeScroll, 2);
    // Covers grid rows 1 and 2 across columns 0 to 6, which is why the value rows start at 3.
    grid->addLayout(top, 1, 0, 2, 7);
    const struct
    {
        QWidget* label;
        QWidget* value;
        QWidget* label2;
        QWidget* value2;
    } rows[] = {{m_pLengthLabel, m_pLength, m_pCompareLabel, m_pCompare},
                {m_pXLabel, m_pX, m_pCompareLedLabel, m_pCompareLed},
                {m_pYLabel, m_pY, m_pQualityLabel, m_pQualityLed},
                {m_pAngleLabel, m_pAngle, m_pTruncatedLabel, m_pTruncated}};
    int r = 3;
    for (const auto& row : rows) {
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.value, r, 1);
        grid->addWidget(row.label2, r, 3);
        grid->addWidget(row.value2, r, 5);
        ++r;
    }
    grid->setColumnMinimumWidth(4, 10);
    grid->setColumnMinimumWidth(2, 20);
    // Columns 2 and 6 hold no widget of the value rows. They take the spare width at 2 to 5, so
    // the labels and fields do not spread apart when the pane is widened.
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(6, 5);
}

// A null info, or one of another kind, gives an empty text, and an empty text hides the label
// together with its scroll area.
void COCRResultWidget::showNotice(CDetectorInfo* info)
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    const QString notice = ocr ? ocr->readerNotice() : QString();
    m_pNotice->setText(notice);
    m_pNotice->setVisible(!notice.isEmpty());
    m_pNoticeScroll->setVisible(!notice.isEmpty());
    // Must follow setText, because the height comes from the lines of the new text.
    fitNoticeHeight();
}

// The reason is as high as its lines at its width: taller than the room beside
// the characters, it scrolls there.
void COCRResultWidget::fitNoticeHeight() { CCodeReaderResultWidget::fitNoticeHeight(m_pNotice); }

void COCRResultWidget::updateResultData(CDetectorInfo* info)
{
    // Comes before the early return, so the notice is renewed even when there is no OCR detector;
    // the table and fields then keep what they showed.
    showNotice(info);
    auto* ocr = info ? dynamic_cast<CDtc_Ocr2*>(info->detector()) : nullptr;
    if (!ocr)
        return;
    // A negative length counts as no characters: -1 gives zero columns and the loop does not run.
    const int count = std::max(0, ocr->m_lStringLength);
    m_pTable->setColumnCount(count);
    for (int i = 0; i < count; ++i) {
        // Without a decoded string the cells show blanks, and without confidences they show 0.00.
        const char c = ocr->m_pszDecodedString ? ocr->m_pszDecodedString[i] : ' ';
        // One byte fills one cell: QLatin1Char maps it to the code point of the same number, so
        // 0xE4 appears as ä.
        cell(m_pTable, 0, i)->setText(QString(QLatin1Char(c)));
        const double confidence = ocr->m_pdConfidence ? ocr->m_pdConfidence[i] : 0.0;
        cell(m_pTable, 1, i)->setText(QString::number(confidence, 'f', 2));
    }
    m_pTable->resizeRowsToContents();
    m_pTable->resizeColumnsToContents();
    m_pLength->setText(QString::number(ocr->m_lStringLength));
    m_pTruncated->setChecked(ocr->m_bStringTruncated);
    const CRoi_Rectangle& roi = ocr->m_ResultRoi;
    m_pX->setText(QString::number(roi.GetCenterCol(), 'f', 1) + QStringLiteral(" px"));
    m_pY->setText(QString::number(roi.GetCenterRow(), 'f', 1) + QStringLiteral(" px"));
    // The factor is 180/π and turns radians into degrees: 0.5 gives 28.6 after rounding. 0xB0 is
    // the degree sign.
    m_pAngle->setText(QString::number(roi.GetAngle() * 57.29577951308232, 'f', 1) + QChar(0xB0));
    // The similarity and its lamp count only when a comparison was asked for. Otherwise the field
    // says so and the lamp gets a fixed colour, so that no verdict of an earlier run stays
    // visible.
    if (ocr->m_bCompareString) {
        m_pCompare->setText(QString::number(ocr->m_dStringComparison, 'f', 2));
        m_pCompareLed->setResult(ocr->m_bStringComparison);
    } else {
        m_pCompare->setText(XWUi::tr(kOCRResultWidgetContext, "m_n/a"));
        m_pCompareLed->setColor(2);
    }
    if (ocr->QualityDecides())
        m_pQualityLed->setResult(ocr->m_bQualityCheck);
    else
        m_pQualityLed->setColor(2);
}

QList<int> COCRResultWidget::getResultParamStrings(QString& text) { return CResultUI::getResultParamStrings(text); }

// Returning true swallows the event before the check box sees it, so mouse and keys cannot toggle
// it, while painting and the rest pass through. setChecked sends no input event and still works
// from updateResultData.
bool COCRResultWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pNotice) {
        if (event->type() == QEvent::Resize)
            fitNoticeHeight();
        return false;
    }
    if (watched != m_pTruncated)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

void COCRResultWidget::reloadString()
{
    m_pLengthLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_String length"));
    m_pTruncatedLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Truncated"));
    m_pXLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Position X"));
    m_pYLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Position Y"));
    m_pAngleLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Angle"));
    m_pCompareLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Compare"));
    m_pQualityLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Qualityboolean"));
    m_pCompareLedLabel->setText(XWUi::tr(kOCRResultWidgetContext, "m_Compareboolean"));
    // The notice is fetched again as part of the language switch, from the current detector, since
    // no info is passed in here.
    showNotice(XWUi::currentDetector());
    m_pTable->setVerticalHeaderLabels({XWUi::tr(kOCRResultWidgetContext, "m_String"), XWUi::tr(kOCRResultWidgetContext, "m_Confidence")});
}
