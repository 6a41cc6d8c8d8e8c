/*
 * Shows and edits the rectangle 5 parameters of a blob algorithm on one page. The values travel in
 * two directions: updateData copies them from the given detector into the controls with their
 * signals blocked, and uploadData writes the controls back into the current algorithm. A user edit
 * only emits dataChanged; storing the value is left to whoever calls uploadData. The deviation
 * band and the defect size are hidden or shown on each update, depending on the feature modes.
 */
#include "CBlobDetectorRectangle5Tab.h"

#include "BlobSortingSupport.h"

#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <Dtc_Blob.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

using namespace BlobSorting;

CBlobDetectorRectangle5Tab::CBlobDetectorRectangle5Tab(QWidget* parent) : QWidget(parent)
{
    m_pDeviation = makeDeviation(this);
    // The second argument is true here as on the rectangle 3 page; the rectangle 2 page passes
    // false.
    m_pDefectSize = makeDefectSize(this, true);
    m_pEdgeletLabel = new QLabel(this);
    m_pEdgeletRadius = makeSpin(this, 1, 100, 20, 80);
    m_pAngleSmoothingLabel = new QLabel(this);
    m_pAngleSmoothing = makeSpin(this, 0, 20, 3, 80);
    m_pAngleToleranceLabel = new QLabel(this);
    m_pAngleTolerance = makeSpin(this, 0, 45, 10, 80);
    m_pPositionSmoothingLabel = new QLabel(this);
    m_pPositionSmoothing = makeSpin(this, 1, 100, 10, 80);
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
    // The labels are created empty and get their text here, before the connects, so nothing done
    // to the controls up to this point reaches dataChanged.
    reloadString();
    connect(m_pDeviation, &CDoubleThresholdF::dataChanged, this, &CBlobDetectorRectangle5Tab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorRectangle5Tab::dataChanged);
    // valueChanged has more than one overload in Qt 5, so the int one is named; dataChanged takes
    // no argument and drops the value.
    for (QSpinBox* box : {m_pEdgeletRadius, m_pAngleSmoothing, m_pAngleTolerance, m_pPositionSmoothing})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorRectangle5Tab::dataChanged);
    // Comes last because reloadString touches every control of the page.
    fw()->registerLanguageSwitch(this);
}

// Without this a later language switch would call reloadString on a destroyed page.
CBlobDetectorRectangle5Tab::~CBlobDetectorRectangle5Tab() { fw()->unregisterLanguageSwitch(this); }

// Silences the controls, not the page itself. Qt does not count these blocks, so one call with
// false ends any number of earlier calls with true.
void CBlobDetectorRectangle5Tab::blockControlSignals(bool block)
{
    m_pDeviation->blockSignals(block);
    m_pDefectSize->blockSignals(block);
    for (QSpinBox* box : {m_pEdgeletRadius, m_pAngleSmoothing, m_pAngleTolerance, m_pPositionSmoothing}) box->blockSignals(block);
}

void CBlobDetectorRectangle5Tab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    if (!b) {
        // Each way out has to unblock, or later edits would no longer be reported.
        blockControlSignals(false);
        return;
    }
    // The band and defect size matter only while a rectangle-5 defect feature is used.
    bool defects = false;
    // One used feature out of ids 69 to 73 is enough: modes 0, 0, 2, 0, 0 show both controls, five
    // zeros hide them.
    for (int id = 69; id <= 73; ++id) {
        const int mode = b->GetPropertyMode(id);
        if (mode == 1 || mode == 2) defects = true;
    }
    // Stands outside the resultOnly test, so the visibility is also renewed after a run that
    // leaves the values alone.
    m_pDeviation->setVisible(defects);
    m_pDefectSize->setVisible(defects);
    if (!resultOnly) {
        // The control works with float while the algorithm stores double, so 0.1 comes back from
        // uploadData as about 0.1000000015.
        m_pDeviation->setValues(float(b->m_dRectangle5ThresholdMinDeviation), float(b->m_dRectangle5ThresholdMaxDeviation), false);
        m_pDefectSize->setValue(b->m_nRectangle5DefectSizeMin);
        m_pEdgeletRadius->setValue(b->m_nRectangle5EdgeletRadius);
        m_pAngleSmoothing->setValue(b->m_nRectangle5AngleSmoothing);
        m_pAngleTolerance->setValue(b->m_nRectangle5AngleTolerance);
        m_pPositionSmoothing->setValue(b->m_nRectangle5PositionSmoothing);
    }
    blockControlSignals(false);
}

void CBlobDetectorRectangle5Tab::uploadData()
{
    // Writes to the current algorithm, not to the info last given to updateData; without one the
    // edits stay in the controls.
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    b->m_dRectangle5ThresholdMinDeviation = double(m_pDeviation->minimumValue(false));
    b->m_dRectangle5ThresholdMaxDeviation = double(m_pDeviation->maximumValue(false));
    b->m_nRectangle5DefectSizeMin = m_pDefectSize->value();
    b->m_nRectangle5EdgeletRadius = m_pEdgeletRadius->value();
    // The mask leaves 0 to 255 unchanged and makes the narrowing explicit; 256 would turn into 0.
    b->m_nRectangle5AngleSmoothing = static_cast<unsigned char>(m_pAngleSmoothing->value() & 0xFF);
    b->m_nRectangle5AngleTolerance = static_cast<unsigned char>(m_pAngleTolerance->value() & 0xFF);
    b->m_nRectangle5PositionSmoothing = static_cast<unsigned char>(m_pPositionSmoothing->value() & 0xFF);
}

void CBlobDetectorRectangle5Tab::reloadString()
{
    m_pDeviation->setLabel(rectangleText("m_ThresholdDeviation"));
    m_pDeviation->setSuffix(QStringLiteral("px"));
    m_pDefectSize->setLabel(rectangleText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(QStringLiteral("px"));
    // The keys are looked up under this context; a key without a translation is shown as it
    // stands.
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
    // Set on every show, so the help follows the page the user is looking at.
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Rectangle5.html"));
    QWidget::showEvent(event);
}
