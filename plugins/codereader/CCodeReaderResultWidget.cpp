#include "CCodeReaderResultWidget.h"

#include "CCodeReaderDetectorInfo.h"
#include "CodeReaderUi.h"

#include <CCustomisationManager.h>
#include <CImageWidgetOverlay.h>
#include <CPreferences.h>
#include <Roi.h>

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

CCodeReaderResultWidget::CCodeReaderResultWidget(const char* context, int gradeCount,
                                                 QList<const char*> measureKeys)
    : QWidget(nullptr), m_context(context), m_gradeCount(gradeCount), m_measureKeys(std::move(measureKeys))
{
    const int columns = 3 + m_gradeCount + m_measureKeys.size() + 4;
    m_pTitleLabel = new QLabel(XWUi::tr(m_context, "m_Decoded Results"), this);
    m_pResultTable = new QTableWidget(this);
    highLightHeadersinResultTable();
    m_pResultTable->setMinimumWidth(300);
    m_pResultTable->setColumnCount(columns);
    m_pResultTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pResultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResultTable->setHorizontalHeaderLabels(headerTexts());
    m_pResultTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_pResultTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A long code is cut short in its one line, not wrapped into a row taller
    // than the table.
    m_pResultTable->setWordWrap(false);
    m_pResultTable->setRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem();
            if (c == 1)
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            m_pResultTable->setItem(r, c, item);
        }
    m_pResultTable->resizeRowsToContents();
    m_pResultTable->resizeColumnsToContents();
    connect(m_pResultTable, &QTableWidget::itemPressed, this, &CCodeReaderResultWidget::onItemPressedResultTable);

    m_pNotice = noticeBesideRows(this);
    m_pNotice->installEventFilter(this);
    // A reason longer than the rows are high (a German one beside the basic page) was
    // cut off at the pane's foot; it keeps the rows' height and scrolls there instead.
    m_pNoticeScroll = scrollBesideRows(this, m_pNotice);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 0, 0, 0);
    box->addWidget(m_pTitleLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    // The reason for a fail beside the rows, as the text reader shows it: the
    // pane keeps its height.
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(m_pResultTable, 1);
    line->addWidget(m_pNoticeScroll, 1);
    box->addLayout(line);
    XWUi::fw()->registerLanguageSwitch(this);
}

namespace {

// A wrapped label asks its layout for its height at its width, and the results
// pane then sized the whole widget by preferred heights: the rows ran below the
// pane and needed a scroll bar. This one takes the rows' height instead.
class RowsNotice : public QLabel
{
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

QLabel* CCodeReaderResultWidget::noticeBesideRows(QWidget* parent)
{
    auto* notice = new RowsNotice(parent);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #c00000;"));
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    notice->setSizePolicy(policy);
    notice->hide();
    return notice;
}

QScrollArea* CCodeReaderResultWidget::scrollBesideRows(QWidget* parent, QLabel* notice)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(notice);
    scroll->hide();
    return scroll;
}

CCodeReaderResultWidget::~CCodeReaderResultWidget() { XWUi::fw()->unregisterLanguageSwitch(this); }

QIcon CCodeReaderResultWidget::compareIcon(int state)
{
    // The brand's scaled pixmaps 0 and 1 are the finder's marks of a sensor in
    // run and in configuration mode (green and amber): taken for the states
    // here, a text that failed its reference string showed green. A match and a
    // mismatch get the job list's pass and fail colours; "not compared" keeps
    // the brand's pixmap 2.
    if (state != 0 && state != 1)
        return QIcon(CCustomisationManager::getInstance()->getScaledPixmap(2));
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(state == 1 ? QColor(0, 130, 0) : QColor(200, 0, 0));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(dot);
}

QString CCodeReaderResultWidget::notAvailable() const { return XWUi::tr(m_context, "m_N/A"); }

QStringList CCodeReaderResultWidget::headerTexts() const
{
    QStringList h{XWUi::tr(m_context, "m_Decoded String"), XWUi::tr(m_context, "m_Truncated"),
                  XWUi::tr(m_context, "m_String Length")};
    for (int j = 1; j <= m_gradeCount; ++j)
        h << QStringLiteral("Q%1").arg(j);
    for (const char* key : m_measureKeys)
        h << XWUi::tr(m_context, key);
    h << XWUi::tr(m_context, "m_PosX") << XWUi::tr(m_context, "m_PosY") << XWUi::tr(m_context, "m_Angle")
      << XWUi::tr(m_context, "m_Compare result");
    return h;
}

void CCodeReaderResultWidget::highLightHeadersinResultTable()
{
    CPreferences* prefs = XWUi::fw()->preferences();
    const QString language =
        prefs ? prefs->getStringValue(QStringLiteral("general"), QStringLiteral("language")) : QString();
    const bool highlight = language != QLatin1String("zh_CN") && language != QLatin1String("ru");
    m_pResultTable->verticalHeader()->setHighlightSections(highlight);
    m_pResultTable->horizontalHeader()->setHighlightSections(highlight);
}

void CCodeReaderResultWidget::updateResultData(CDetectorInfo* info)
{
    // Without results of the current image the table shows nothing, never the
    // rows of an earlier read.
    QVector<Row> shown;
    const bool ours = info && rows(info, shown);
    if (!ours)
        shown.clear();
    auto* reader = ours ? qobject_cast<CCodeReaderDetectorInfo*>(info) : nullptr;
    const QString notice = reader ? reader->readerNotice() : QString();
    showNotice(notice);
    // "Q<n>" alone does not say which grade a column holds.
    const QStringList names = ours ? gradeNames(info) : QStringList();
    for (int j = 0; j < m_gradeCount; ++j)
        if (QTableWidgetItem* title = m_pResultTable->horizontalHeaderItem(3 + j))
            title->setToolTip(names.value(j));
    const int count = qMin(shown.size(), int(kRows));
    const int number = info && info->imageWidgetOverlay() ? info->imageWidgetOverlay()->getROINumber().toInt() : 0;
    const int firstMeasure = 3 + m_gradeCount;
    const int posX = firstMeasure + m_measureKeys.size();
    for (int i = 0; i < count; ++i) {
        const Row& row = shown.at(i);
        m_pResultTable->showRow(i);
        m_pResultTable->item(i, 0)->setText(row.text);
        m_pResultTable->item(i, 0)->setToolTip(row.text);
        m_pResultTable->item(i, 1)->setCheckState(row.truncated ? Qt::Checked : Qt::Unchecked);
        m_pResultTable->item(i, 2)->setText(QString::number(row.length));
        for (int j = 0; j < m_gradeCount && j < row.grades.size(); ++j)
            m_pResultTable->item(i, 3 + j)->setText(row.grades.at(j));
        for (int k = 0; k < m_measureKeys.size() && k < row.measures.size(); ++k)
            m_pResultTable->item(i, firstMeasure + k)->setText(QString::number(row.measures.at(k)));
        if (row.roi) {
            const float values[] = {float(row.roi->GetCenterCol()), float(row.roi->GetCenterRow()),
                                    float(row.roi->GetAngle() * 57.29577951308232)};
            for (int k = 0; k < 3; ++k)
                m_pResultTable->item(i, posX + k)->setText(QString::number(values[k], 'f', 1));
        }
        m_pResultTable->item(i, posX + 3)->setIcon(compareIcon(row.compareState));
        m_pResultTable->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(number + (i + 1) * 0.1, 'g', 6)));
    }
    for (int i = count; i < kRows; ++i)
        m_pResultTable->hideRow(i);
    m_pResultTable->resizeRowsToContents();
    widenColumns();
}

void CCodeReaderResultWidget::widenColumns()
{
    // Columns grow to their texts ("N/A" grades, long codes) but never shrink, so
    // that they stay put from one evaluation to the next. The decoded string's
    // column stops at about forty characters: a code holds up to 512, and a
    // column as wide as a long one pushed every other column out of sight. The
    // whole text is the cell's tool tip.
    QHeaderView* header = m_pResultTable->horizontalHeader();
    const int textCap = m_pResultTable->fontMetrics().averageCharWidth() * 40;
    for (int c = 0; c < m_pResultTable->columnCount(); ++c) {
        int need = qMax(static_cast<QAbstractItemView*>(m_pResultTable)->sizeHintForColumn(c), header->sectionSizeHint(c));
        if (c == 0)
            need = qMin(need, qMax(textCap, header->sectionSizeHint(c)));
        if (m_pResultTable->columnWidth(c) < need)
            m_pResultTable->setColumnWidth(c, need);
    }
    // The text read, whether it was cut and its length keep their titles whole beside
    // a notice, which otherwise took the width and cut them at the table's edge (the
    // grades and measures scroll). A long code counts as sixteen characters here.
    int whole = 2 * m_pResultTable->frameWidth() + m_pResultTable->verticalHeader()->sizeHint().width();
    if (m_pResultTable->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        whole += m_pResultTable->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < qMin(3, m_pResultTable->columnCount()); ++c)
        whole += c == 0 ? qMin(m_pResultTable->columnWidth(c), qMax(header->sectionSizeHint(c), textCap * 16 / 40))
                        : m_pResultTable->columnWidth(c);
    m_pResultTable->setMinimumWidth(qMax(300, whole));
    // Where the results pane is low the table gives way down to its titles and its own
    // scroll bar, which then stay in the pane; its rows scroll within it.
    m_pResultTable->setMinimumHeight(header->sizeHint().height() + m_pResultTable->horizontalScrollBar()->sizeHint().height() +
                                     2 * m_pResultTable->frameWidth());
}

QList<int> CCodeReaderResultWidget::getResultParamStrings(QString& text)
{
    return CResultUI::getResultParamStrings(text);
}

void CCodeReaderResultWidget::onItemPressedResultTable(QTableWidgetItem*) { highLightHeadersinResultTable(); }

void CCodeReaderResultWidget::reloadString()
{
    highLightHeadersinResultTable();
    m_pTitleLabel->setText(XWUi::tr(m_context, "m_Decoded Results"));
    m_pResultTable->setHorizontalHeaderLabels(headerTexts());
    if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(XWUi::currentDetector())) {
        QVector<Row> shown;
        const QString notice = rows(info, shown) ? info->readerNotice() : QString();
        showNotice(notice);
    }
    widenColumns();
}

void CCodeReaderResultWidget::showNotice(const QString& notice)
{
    m_pNotice->setText(notice);
    m_pNotice->setVisible(!notice.isEmpty());
    m_pNoticeScroll->setVisible(!notice.isEmpty());
    fitNoticeHeight(m_pNotice);
}

// The notice is as high as its lines at its width; taller than the rows, it scrolls.
void CCodeReaderResultWidget::fitNoticeHeight(QLabel* notice)
{
    // A label's height for a width never falls below its minimum: measured with the
    // last one, a reason once fitted narrow kept its height (and a scroll bar) wide.
    if (notice->minimumHeight() != 0)
        notice->setMinimumHeight(0);
    const int whole = notice->isHidden() ? 0 : notice->heightForWidth(notice->width());
    if (whole != 0)
        notice->setMinimumHeight(whole);
}

bool CCodeReaderResultWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pNotice && event->type() == QEvent::Resize)
        fitNoticeHeight(m_pNotice);
    return QWidget::eventFilter(watched, event);
}
