/*
 * Builds the widgets for the size, height and direction of the bars and moves their values to and
 * from the barcode reader. updateData copies the reader's values into the widgets with signals
 * blocked. A user edit goes through onDataChanged to teachParamChanged, and the listener has to
 * call uploadData, since no slot here writes to the reader. A minimum height of -1 in the reader
 * stands for the default and is shown by the check box, not by the number.
 */
#include "CBarCodeReaderDetectorParamTab1.h"

#include "BarCodeUiSupport.h"

#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Barcode.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>

using namespace BarCodeUi;

namespace {

const char* const kBars = "CBarCodeReaderDetectorParamTab1";

const char* const kPx = "m_ px";
// The u8 prefix fixes the bytes as UTF-8, C2 B0 for the degree sign, whatever character set the
// compiler uses for plain literals.
const char* const kDegree = u8"m_\u00b0";

} // namespace

CBarCodeReaderDetectorParamTab1::CBarCodeReaderDetectorParamTab1(QWidget* parent) : QWidget(parent)
{
    m_pSizeMin = threshold<CSingleThresholdF>(this);
    // The minimum may go up to 10 and the maximum down to 4, so the ranges alone would let a
    // minimum of 9 stand beside a maximum of 5; the lambda connected below prevents that.
    m_pSizeMin->setRange(float(CBarCodeReaderDetectorInfo::kElementSizeLeast), 10.0f);
    m_pSizeMin->setSingleStep(0.1f);
    m_pSizeMin->setValue(2.0f);
    m_pSizeMax = threshold<CSingleThresholdF>(this);
    m_pSizeMax->setRange(4.0f, float(CBarCodeReaderDetectorInfo::kElementSizeMost));
    m_pSizeMax->setSingleStep(1.0f);
    m_pSizeMax->setValue(8.0f);
    m_pHeightMin = threshold<CSingleThresholdF>(this);
    m_pHeightMin->setRange(8.0f, 64.0f);
    m_pHeightMin->setSingleStep(1.0f);
    m_pHeightMin->setValue(-1.0f);
    // Starts in the state that updateData sets for a stored height of -1: box ticked, number
    // disabled.
    m_pHeightMin->setEnabled(false);
    m_pDefaultHeight = new QCheckBox(this);
    m_pDefaultHeight->setChecked(true);
    m_pOrientation = threshold<CSingleThresholdF>(this);
    m_pOrientation->setRange(-90.0f, 90.0f);
    m_pOrientation->setSingleStep(1.0f);
    m_pOrientation->setValue(0.0f);
    m_pOrientationTol = threshold<CSingleThresholdF>(this);
    m_pOrientationTol->setRange(0.0f, 90.0f);
    m_pOrientationTol->setSingleStep(1.0f);
    m_pOrientationTol->setValue(90.0f);
    m_pMaxDiffOrient = threshold<CSingleThresholdF>(this);
    m_pMaxDiffOrient->setRange(2.0f, 20.0f);
    m_pMaxDiffOrient->setSingleStep(1.0f);
    m_pMaxDiffOrient->setValue(10.0f);
    // Has to follow the creation of the widgets, because reloadString uses each of them without a
    // null check.
    reloadString();

    // The bar sizes in one column, the bar direction in the other: three rows
    // fit the room the image leaves at 1280x800.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_pSizeMin, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pSizeMax, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_pHeightMin, 2, 0, Qt::AlignLeft);
    grid->addWidget(m_pDefaultHeight, 3, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_pOrientation, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_pOrientationTol, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pMaxDiffOrient, 2, 1, Qt::AlignLeft);
    // Row 4 and the stretch after the grid are empty and take the spare room, which keeps the
    // widgets in the top left corner.
    grid->setRowStretch(4, 1);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(9, 4, 9, 4);
    box->addLayout(grid);
    box->addStretch();

    // The reader builds no model from a size range that runs backwards: the
    // other end follows the one edited, as in the data code's range widgets.
    for (CSingleThresholdF* w : {m_pSizeMin, m_pSizeMax})
        connect(w, &CThresholdBase::dataChanged, this, [this, w] {
            // With 6 and 8 shown, raising the minimum to 9 pulls the maximum to 9, and lowering
            // the maximum to 5 pulls the minimum to 5. Equal ends fail the > test, so a
            // dataChanged sent by the other widget in turn changes nothing more.
            CSingleThresholdF* other = w == m_pSizeMin ? m_pSizeMax : m_pSizeMin;
            if (m_pSizeMin->value() > m_pSizeMax->value())
                other->setValue(w->value());
        });
    // Must stay after the lambda: Qt calls slots in the order of their connection, so the two ends
    // are put right before teachParamChanged leads to an upload.
    for (CSingleThresholdF* w : {m_pSizeMin, m_pSizeMax, m_pHeightMin, m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient})
        connect(w, &CThresholdBase::dataChanged, this, &CBarCodeReaderDetectorParamTab1::onDataChanged);
    connect(m_pDefaultHeight, &QCheckBox::clicked, this, &CBarCodeReaderDetectorParamTab1::onDefaultMinHeight);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderDetectorParamTab1::~CBarCodeReaderDetectorParamTab1() { XWUi::fw()->unregisterLanguageSwitch(this); }

void CBarCodeReaderDetectorParamTab1::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    const QList<QWidget*> inputs{m_pSizeMin,     m_pSizeMax,        m_pHeightMin,    m_pDefaultHeight,
                                 m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    CDtc_Barcode* b = readerOf(detectorInfo);
    // A results-only refresh copies nothing, as this tab shows settings and no results.
    if (!resultsOnly && b) {
        m_pSizeMin->setValue(float(b->m_dElementSizeMin));
        m_pSizeMax->setValue(float(b->m_dElementSizeMax));
        m_pHeightMin->setValue(float(b->m_dElementHeightMin));
        m_pOrientation->setValue(float(b->m_dOrientation));
        m_pOrientationTol->setValue(float(b->m_dOrientationTol));
        m_pMaxDiffOrient->setValue(float(b->m_dMaxDiffOrient));
        // -1.0 is exact in binary and uploadData writes the same literal, so == is reliable. The
        // number is enabled or disabled here because setCheckState emits no clicked, and
        // onDefaultMinHeight therefore does not run.
        const bool byDefault = b->m_dElementHeightMin == -1.0;
        m_pDefaultHeight->setCheckState(byDefault ? Qt::Checked : Qt::Unchecked);
        m_pHeightMin->setEnabled(!byDefault);
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CBarCodeReaderDetectorParamTab1::uploadData()
{
    CDtc_Barcode* b = currentReader();
    if (!b)
        return;
    b->m_dElementSizeMin = m_pSizeMin->value();
    b->m_dElementSizeMax = m_pSizeMax->value();
    // While the box is ticked the number is ignored: 12 in the field is stored as 12.0 without the
    // tick and as -1.0 with it.
    b->m_dElementHeightMin = m_pDefaultHeight->isChecked() ? -1.0 : double(m_pHeightMin->value());
    b->m_dOrientation = m_pOrientation->value();
    b->m_dOrientationTol = m_pOrientationTol->value();
    b->m_dMaxDiffOrient = m_pMaxDiffOrient->value();
}

void CBarCodeReaderDetectorParamTab1::onDataChanged()
{
    if (XWUi::currentDetector())
        emit teachParamChanged();
}

void CBarCodeReaderDetectorParamTab1::onDefaultMinHeight(bool on)
{
    // clicked arrives after the box has changed state, so an upload that follows from this call
    // already reads the new isChecked().
    m_pHeightMin->setEnabled(!on);
    onDataChanged();
}

void CBarCodeReaderDetectorParamTab1::reloadString()
{
    m_pSizeMin->setLabel(XWUi::tr(kBars, "m_Minimum Size"), true);
    m_pSizeMax->setLabel(XWUi::tr(kBars, "m_Maximum Size"), true);
    m_pHeightMin->setLabel(XWUi::tr(kBars, "m_Minimum Height"), true);
    m_pOrientation->setLabel(XWUi::tr(kBars, "m_Orientation"), true);
    m_pOrientationTol->setLabel(XWUi::tr(kBars, "m_Orientation Tolerance"), true);
    m_pMaxDiffOrient->setLabel(XWUi::tr(kBars, "m_MaxDiff. Orientation"), true);
    m_pDefaultHeight->setText(XWUi::tr(kBars, "m_Default min. Height"));
    for (CSingleThresholdF* w : {m_pSizeMin, m_pSizeMax, m_pHeightMin})
        w->setSuffix(XWUi::tr(kBars, kPx));
    for (CSingleThresholdF* w : {m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient})
        w->setSuffix(XWUi::tr(kBars, kDegree));
}
