#pragma once
#include "Dalvin_global.h"
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QVector>
#include <QRgb>

class CRoi;
class QLabel;
class QSpinBox;
class QButtonGroup;

// Edits the cell mask of a free-shape region (a CRoi_RectangleMask) on its
// pattern image: the user paints cells in (draw) or out (erase) with a brush.
// On accept the edited cells are in the region's mask (value 3 inside,
// 2 outside). Regions of another shape open the dialog read-only.
//
// getColorTable(type): the colour table of a mask overlay type for the
// 8-bit mask images (index 3 counted, 2 not counted): the job property map's
// "OverlayMask" section names the types ("None", "SelectedPixels",
// "UnselectedPixels"); "None" is transparent everywhere, "SelectedPixels"
// shows index 3 in translucent green, "UnselectedPixels" index 2 in red.
class DALVIN_EXPORT CPatternMaskingDialog : public QDialog
{
    Q_OBJECT
public:
    CPatternMaskingDialog(const QImage& pattern, CRoi* roi, const QImage* further = nullptr,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPatternMaskingDialog() override;

    static QVector<QRgb> getColorTable(int type);
    // Mask overlay type codes as the job property map gives them (defaults 0, 1, 2).
    static int maskTypeNone();
    static int maskTypeSelected();

    // Editing operations (also used by tests): cell (row, column) inside or out.
    void setCell(int row, int column, bool inside);
    bool cell(int row, int column) const;
    void fillAll(bool inside);
    int maskRows() const { return m_nRows; }
    int maskCols() const { return m_nCols; }
    QImage maskImage() const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // While it is open the help pane describes the mask editor; the page
    // it replaced comes back when it closes.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // continueStroke: from the last point of the drag to pos.
    void paintAt(const QPoint& pos, bool inside, bool continueStroke);
    void refresh();
    QImage m_pattern;
    CRoi* m_pRoi;
    QVector<unsigned char> m_cells;
    int m_nRows = 0, m_nCols = 0;
    QLabel* m_pView;
    QSpinBox* m_pBrush;
    QButtonGroup* m_pMode;
    double m_dZoom = 1.0;
    QString m_previousHelp;
    bool m_bEditable = false;
    bool m_bStroke = false;
    QPoint m_lastCell;
};
