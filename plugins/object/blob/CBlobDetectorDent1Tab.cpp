/*
 * Edits the angle limits, minimum defect size and two radii of the dent1 measurement of a blob
 * detector. The constructor builds the widgets with defaults, updateData() loads them from a
 * detector with signals blocked, and uploadData() writes them back to the current blob algorithm.
 * Angles are degrees in the widgets and radians in the algorithm, with the conversion done at
 * those two points. The four limits are handled by index, and the label keys, the defaults and
 * limitMember() share that order. Edits reach listeners as one common dataChanged() signal, and
 * storing them is left to a call of uploadData().
 */
#include "CBlobDetectorDent1Tab.h"

#include "BlobShapeFitSupport.h"

#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Blob.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace BlobShapeFit;

namespace {

double radToDeg(double v) { return v * 180.0 / M_PI; }

// Inverse of radToDeg(): a limit shown as 120 degrees is stored as about 2.094 radians.
double degToRad(double v) { return v * M_PI / 180.0; }

// Index i here, in kLimitDefaults and in limitMember() means the same limit, so a reordering has
// to be made in all three. The strings are translation keys and must match the translation entries
// letter for letter.
const char* const kLimitKeys[] = {"m_Threshold_CurveLeft", "m_ThresholdCurveRight", "m_ThresholdDentInward",
                                  "m_ThresholdDentOutward"};

const float kLimitDefaults[] = {120.0f, 120.0f, 10.0f, 10.0f};

QSpinBox* makeRadiusBox(QWidget* parent, int value)
{
    auto* box = new QSpinBox(parent);
    // QSpinBox clamps what it is given: a stored radius of 0 would show as 1, and the next
    // uploadData() would store that 1.
    box->setRange(1, 100);
    box->setSingleStep(1);
    box->setValue(value);
    box->setFixedWidth(75);
    box->setSuffix(QStringLiteral("px"));
    return box;
}

// Returns the address of the field so that loading and storing share one mapping. An index outside
// 0 to 2 falls to the outward dent limit, so callers must keep to 0 to 3.
double* limitMember(CDtc_Blob* b, int i)
{
    switch (i) {
    case 0: return &b->m_dDent1ThresholdMaxCurveLeft;
    case 1: return &b->m_dDent1ThresholdMaxCurveRight;
    case 2: return &b->m_dDent1ThresholdMaxDentInward;
    default: return &b->m_dDent1ThresholdMaxDentOutward;
    }
}

} // namespace

CBlobDetectorDent1Tab::CBlobDetectorDent1Tab(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 4; ++i) {
        m_pLimits[i] = new CSingleThresholdF(this, false, false, 0);
        m_pLimits[i]->setLabel(QString());
        m_pLimits[i]->setRange(0.0f, 360.0f);
        m_pLimits[i]->setSingleStep(1.0f);
        m_pLimits[i]->setValue(kLimitDefaults[i]);
        m_pLimits[i]->setInvert(true);
    }
    m_pDefectSize = makeDefectSize(this);
    m_pEdgeletLabel = new QLabel(this);
    m_pEdgeletRadius = makeRadiusBox(this, 3);
    m_pSearchLabel = new QLabel(this);
    m_pSearchRadius = makeRadiusBox(this, 6);
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(10);
    grid->addWidget(m_pLimits[0], 0, 0, 1, 2);
    grid->addWidget(m_pLimits[1], 0, 2, 1, 2);
    grid->addWidget(m_pLimits[2], 2, 0, 1, 2);
    grid->addWidget(m_pLimits[3], 2, 2, 1, 2);
    grid->addWidget(m_pDefectSize, 4, 0, 1, 2);
    auto* radii = new QGridLayout();
    radii->setHorizontalSpacing(55);
    auto* edgelet = new QVBoxLayout();
    edgelet->setSpacing(2);
    edgelet->addWidget(m_pEdgeletLabel);
    edgelet->addWidget(m_pEdgeletRadius);
    auto* search = new QVBoxLayout();
    search->setSpacing(2);
    search->addWidget(m_pSearchLabel);
    search->addWidget(m_pSearchRadius);
    radii->addLayout(edgelet, 0, 0);
    radii->addLayout(search, 0, 1);
    grid->addLayout(radii, 6, 0, 1, 4);
    // Row 8 is empty and takes the surplus height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(8, 1);
    grid->setColumnMinimumWidth(1, 11);
    // Labels and suffixes of the limits are set here for the first time, so this has to follow the
    // creation of all widgets.
    reloadString();
    // Connected after the defaults are in place, so building the tab does not announce a change.
    for (CSingleThresholdF* w : m_pLimits) connect(w, &CSingleThresholdF::dataChanged, this, &CBlobDetectorDent1Tab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorDent1Tab::dataChanged);
    connect(m_pEdgeletRadius, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorDent1Tab::dataChanged);
    connect(m_pSearchRadius, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorDent1Tab::dataChanged);
}

// Undoes the registration made in the constructor, so that a language switch does not reach a
// deleted tab.
CBlobDetectorDent1Tab::~CBlobDetectorDent1Tab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorDent1Tab::blockWidgetSignals(bool block)
{
    for (CSingleThresholdF* w : m_pLimits) w->blockSignals(block);
    m_pDefectSize->blockSignals(block);
    m_pEdgeletRadius->blockSignals(block);
    m_pSearchRadius->blockSignals(block);
}

void CBlobDetectorDent1Tab::updateData(CDetectorInfo* info, bool resultOnly)
{
    // Without the block each setValue() that changes a value would emit dataChanged(), and a
    // listener answering with uploadData() would store a half-loaded tab.
    blockWidgetSignals(true);
    m_pInfo = info;
    CDtc_Blob* b = blobOf(info);
    if (b) {
        // The limits matter only while a dent1 defect feature is measured or sorted by.
        bool used = false;
        // Relies on the dent1 feature ids being contiguous from NUMBER to COLUMN; a dent1 id added
        // outside that span would not make the limits appear.
        for (int id = BLOB_DENT1_DEFECT_NUMBER; id <= BLOB_DENT1_DEFECT_COLUMN; ++id)
            used = used || b->GetPropertyMode(id) == 1 || b->GetPropertyMode(id) == 2 || b->GetSortingProperty() == id;
        for (CSingleThresholdF* w : m_pLimits) w->setVisible(used);
        m_pDefectSize->setVisible(used);
        // Visibility is refreshed in either case, but after a mere run the values stay untouched,
        // so edits not yet stored survive.
        if (!resultOnly) {
            for (int i = 0; i < 4; ++i) m_pLimits[i]->setValue(float(radToDeg(*limitMember(b, i))));
            m_pDefectSize->setValue(b->m_nDent1DefectSizeMin);
            m_pEdgeletRadius->setValue(b->m_nDent1EdgeletRadius);
            m_pSearchRadius->setValue(b->m_nDent1SearchRadius);
        }
    }
    // blockSignals() does not count nested calls, so this also lifts a block the caller had set
    // before.
    blockWidgetSignals(false);
}

void CBlobDetectorDent1Tab::uploadData()
{
    // The target is looked up anew and m_pInfo is not consulted, so the values go to the current
    // blob algorithm even if another detector was loaded last.
    CDtc_Blob* b = currentBlobAlgorithm();
    if (!b) return;
    for (int i = 0; i < 4; ++i) *limitMember(b, i) = degToRad(double(m_pLimits[i]->value()));
    b->m_nDent1DefectSizeMin = m_pDefectSize->value();
    b->m_nDent1EdgeletRadius = m_pEdgeletRadius->value();
    b->m_nDent1SearchRadius = m_pSearchRadius->value();
}

void CBlobDetectorDent1Tab::reloadString()
{
    for (int i = 0; i < 4; ++i) {
        m_pLimits[i]->setLabel(QCoreApplication::translate("CBlobDetectorDent1Tab", kLimitKeys[i]), true);
        m_pLimits[i]->setSuffix(QString(QChar(0x00B0)));
    }
    m_pDefectSize->setLabel(sharedText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(QStringLiteral("px"));
    m_pEdgeletLabel->setText(QCoreApplication::translate("CBlobDetectorDent1Tab", "m_EdgeletRadius"));
    m_pSearchLabel->setText(QCoreApplication::translate("CBlobDetectorDent1Tab", "m_SearchRadius"));
}

void CBlobDetectorDent1Tab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Dent1.html"));
    QWidget::showEvent(event);
}
