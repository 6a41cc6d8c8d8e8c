/*
 * Lets a person paint the mask of a free-shape region over its pattern image. The constructor
 * copies the region's cells into m_cells, one byte each, 3 for inside and 2 for outside. Mouse
 * events on the view reach eventFilter, which has paintAt stamp the brush through setCell, and
 * refresh redraws cells and pattern. Only accept writes the cells back to the region, so Cancel
 * leaves it as it was.
 */
#include "CPatternMaskingDialog.h"

#include "CDalvin.h"

#include <CJobPropertyMap.h>
#include <Roi.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

namespace {
int maskType(const char* key, int fallback)
{
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    // Without a property map the built-in number passed as fallback is used.
    return map ? map->getIntValue(QStringLiteral("OverlayMask"), QString::fromLatin1(key), fallback) : fallback;
}
}

int CPatternMaskingDialog::maskTypeNone() { return maskType("None", 0); }
int CPatternMaskingDialog::maskTypeSelected() { return maskType("SelectedPixels", 1); }

QVector<QRgb> CPatternMaskingDialog::getColorTable(int type)
{
    // An indexed image can hold 256 values; all start transparent, and only the one cell value to
    // be shown gets a colour.
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    if (type == maskTypeSelected()) {
        table[3] = qRgba(0, 220, 0, 110);
    } else if (type == maskType("UnselectedPixels", 2)) {
        table[2] = qRgba(230, 30, 30, 110);
    }
    return table;
}

// The region is kept as a pointer and written to in accept, so it must outlive the dialog. The
// pattern is copied.
CPatternMaskingDialog::CPatternMaskingDialog(const QImage& pattern, CRoi* roi, const QImage* further, QWidget* parent,
                                             Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pattern(pattern.convertToFormat(QImage::Format_RGB32)), m_pRoi(roi)
{
    setWindowTitle(tr("m_Edit mask"));
    if (further && !further->isNull()) {
        QPainter p(&m_pattern);
        // The further image is stretched over the whole pattern and becomes part of it, so later
        // redraws need not know about it.
        p.drawImage(m_pattern.rect(), further->convertToFormat(QImage::Format_ARGB32));
    }
    // The type is checked before the cast. Any other region, or none, leaves mask null: the dialog
    // then only shows, with its tools disabled.
    auto* mask = (roi && roi->GetType() == ROI_RECTANGLE_MASK) ? static_cast<CRoi_RectangleMask*>(roi) : nullptr;
    m_bEditable = mask != nullptr;
    if (mask && mask->m_pMask && mask->m_nMaskRows > 0 && mask->m_nMaskCols > 0) {
        m_nRows = mask->m_nMaskRows;
        m_nCols = mask->m_nMaskCols;
        m_cells = QVector<unsigned char>(m_nRows * m_nCols);
        // Needs m_pMask to hold rows times columns bytes, the size just given to m_cells.
        std::memcpy(m_cells.data(), mask->m_pMask, size_t(m_cells.size()));
    } else if (!m_pattern.isNull()) {
        // Without a mask there is one cell per pattern pixel, all inside.
        m_nRows = m_pattern.height();
        m_nCols = m_pattern.width();
        m_cells = QVector<unsigned char>(m_nRows * m_nCols, 3);
    }
    auto* v = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout();
    auto* draw = new QRadioButton(tr("m_Draw"), this);
    auto* erase = new QRadioButton(tr("m_Erase"), this);
    erase->setChecked(true);
    m_pMode = new QButtonGroup(this);
    // The ids are read back in eventFilter: 1 paints cells inside, 0 outside.
    m_pMode->addButton(draw, 1);
    m_pMode->addButton(erase, 0);
    m_pBrush = new QSpinBox(this);
    m_pBrush->setRange(1, 50);
    m_pBrush->setValue(5);
    auto* all = new QPushButton(tr("m_Select all"), this);
    auto* none = new QPushButton(tr("m_Clear all"), this);
    tools->addWidget(draw);
    tools->addWidget(erase);
    tools->addWidget(new QLabel(tr("m_Brush"), this));
    tools->addWidget(m_pBrush);
    tools->addWidget(all);
    tools->addWidget(none);
    tools->addStretch(1);
    m_pView = new QLabel(this);
    m_pView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Filtering the label's events gives mouse positions relative to the picture itself, however
    // far it is scrolled.
    m_pView->installEventFilter(this);
    m_pView->setMouseTracking(false);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_pView);
    scroll->setWidgetResizable(false);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CPatternMaskingDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, [this] { fillAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { fillAll(false); });
    for (QWidget* w : {static_cast<QWidget*>(draw), static_cast<QWidget*>(erase), static_cast<QWidget*>(m_pBrush),
                       static_cast<QWidget*>(all), static_cast<QWidget*>(none)})
        w->setEnabled(m_bEditable);
    v->addLayout(tools);
    v->addWidget(scroll, 1);
    v->addWidget(box);
    // Aims at 400 pixels for the longer side, within 1 to 8: 100 pixels give zoom 4, 1000 stay at
    // 1, 20 stop at 8. Must be set before refresh, which sizes the canvas with it.
    if (!m_pattern.isNull()) m_dZoom = qBound(1.0, 400.0 / qMax(m_pattern.width(), m_pattern.height()), 8.0);
    refresh();
    resize(560, 520);
}

CPatternMaskingDialog::~CPatternMaskingDialog() = default;

void CPatternMaskingDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CDalvin* fw = CDalvin::getInstance();
    // Read before setHelp replaces it, so that hideEvent can bring the former page back.
    m_previousHelp = fw->currentHelpPage();
    fw->setHelp(QStringLiteral("ZcEditROI.html"));
}

void CPatternMaskingDialog::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (!m_previousHelp.isEmpty()) CDalvin::getInstance()->setHelp(m_previousHelp);
}

void CPatternMaskingDialog::setCell(int row, int column, bool inside)
{
    // Cells outside the grid are skipped silently, so paintAt may let the brush hang over the
    // edge.
    if (!m_bEditable || row < 0 || column < 0 || row >= m_nRows || column >= m_nCols) return;
    m_cells[row * m_nCols + column] = inside ? 3 : 2;
}
bool CPatternMaskingDialog::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_nRows || column >= m_nCols) return false;
    return m_cells[row * m_nCols + column] == 3;
}
void CPatternMaskingDialog::fillAll(bool inside)
{
    if (!m_bEditable) return;
    m_cells.fill(inside ? 3 : 2);
    refresh();
}

QImage CPatternMaskingDialog::maskImage() const
{
    QImage img(m_nCols, m_nRows, QImage::Format_Indexed8);
    img.setColorTable(getColorTable(maskTypeSelected()));
    // Copied row by row because QImage pads its lines to 4 bytes: 30 columns take 32 bytes, while
    // m_cells has no gaps.
    for (int r = 0; r < m_nRows; ++r) std::memcpy(img.scanLine(r), m_cells.constData() + r * m_nCols, size_t(m_nCols));
    return img;
}

void CPatternMaskingDialog::refresh()
{
    if (m_nRows <= 0 || m_nCols <= 0) {
        m_pView->setText(tr("m_Invalid pattern image"));
        return;
    }
    const QSize shown(int(m_nCols * m_dZoom), int(m_nRows * m_dZoom));
    QImage canvas(shown, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    // Pattern and cells are both stretched to the canvas, so they cover each other even when the
    // mask's size differs from the pattern's.
    if (!m_pattern.isNull()) p.drawImage(canvas.rect(), m_pattern);
    QImage overlay(m_nCols, m_nRows, QImage::Format_ARGB32);
    for (int r = 0; r < m_nRows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(overlay.scanLine(r));
        for (int c = 0; c < m_nCols; ++c) line[c] = m_cells[r * m_nCols + c] == 3 ? qRgba(0, 220, 0, 70) : qRgba(230, 30, 30, 140);
    }
    p.drawImage(canvas.rect(), overlay);
    // The painter must let go of the canvas before it is turned into a pixmap.
    p.end();
    m_pView->setPixmap(QPixmap::fromImage(canvas));
    // The scroll area does not resize its widget, so the label has to take the picture's size
    // here.
    m_pView->resize(shown);
}

void CPatternMaskingDialog::paintAt(const QPoint& pos, bool inside, bool continueStroke)
{
    // From view pixels to cells: at zoom 4, x = 10 falls in column 2.
    const QPoint to(int(pos.x() / m_dZoom), int(pos.y() / m_dZoom));
    // A fast drag reports points far apart: the brush goes the whole way from
    // the last one, not only where the mouse was seen (a dotted line).
    const QPoint from = continueStroke ? m_lastCell : to;
    // The longer axis sets the steps, so neighbouring stamps are at most one cell apart. From
    // column 2, row 3 to column 10, row 5 there are 8 steps, and step 4 stamps column 6, row 4. A
    // single click has 0 steps and one stamp, hence the test before dividing.
    const int steps = qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y()));
    // Halved as an integer: brush 5 gives radius 2, a disc of 13 cells; brush 1 gives radius 0,
    // one cell.
    const int radius = m_pBrush->value() / 2;
    for (int i = 0; i <= steps; ++i) {
        const int cc = from.x() + (steps ? qRound(double(to.x() - from.x()) * i / steps) : 0);
        const int cr = from.y() + (steps ? qRound(double(to.y() - from.y()) * i / steps) : 0);
        for (int r = cr - radius; r <= cr + radius; ++r)
            for (int c = cc - radius; c <= cc + radius; ++c)
                if ((r - cr) * (r - cr) + (c - cc) * (c - cc) <= radius * radius) setCell(r, c, inside);
    }
    m_lastCell = to;
    refresh();
}

bool CPatternMaskingDialog::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_pView && m_bEditable && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->buttons() & Qt::LeftButton) {
            const bool pressed = e->type() == QEvent::MouseButtonPress;
            // A press starts a new stroke, so it is not joined by a line to where the last one
            // ended.
            paintAt(me->pos(), m_pMode->checkedId() == 1, m_bStroke && !pressed);
            m_bStroke = true;
            return true;
        }
    }
    // Ends the stroke but lets the event through to the base class.
    if (o == m_pView && e->type() == QEvent::MouseButtonRelease) m_bStroke = false;
    return QDialog::eventFilter(o, e);
}

void CPatternMaskingDialog::accept()
{
    // Handed over before the dialog closes, so the caller finds the new mask in the region once
    // the dialog has been accepted.
    if (m_bEditable && m_pRoi && m_pRoi->GetType() == ROI_RECTANGLE_MASK && m_nRows > 0 && m_nCols > 0)
        static_cast<CRoi_RectangleMask*>(m_pRoi)->SetMask(m_cells.constData(), m_nRows, m_nCols);
    QDialog::accept();
}
