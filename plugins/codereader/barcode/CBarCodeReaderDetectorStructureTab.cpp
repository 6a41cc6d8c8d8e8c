/*
 * Builds the widgets for the edge thresholds, the scan lines and three tolerance choices, and
 * moves their values to and from the barcode reader. The combos depend on one rule, that the row
 * number is the stored value: updateData finds the row by its item datum, while uploadData writes
 * the row number itself. Edits reach the reader only when the listener of teachParamChanged calls
 * uploadData. The constructor adds the combo items without text, and reloadString names them, at
 * the start and again on a language switch.
 */
#include "CBarCodeReaderDetectorStructureTab.h"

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
#include <utility>

using namespace BarCodeUi;

namespace {

const char* const kStructure = "CBarCodeReaderDetectorStructureTab";

// Structure combos: row = value, the value also as item datum.
const char* const kStartStopKeys[] = {"m_High", "m_Low"};
const char* const kSlantedKeys[] = {"m_False", "m_Auto", "m_True"};
// Label and value differ for the numbered entries: row 3 shows "1" and row 12 shows "10", so a
// stored value of 5 appears as "3". A new entry in the middle would shift the meaning of the
// values after it.
const char* const kQuietZoneKeys[] = {"m_False", "m_True", "m_Tolerant", "1", "2", "3", "4",
                                      "5",       "6",      "7",          "8", "9", "10"};

} // namespace

CBarCodeReaderDetectorStructureTab::CBarCodeReaderDetectorStructureTab(QWidget* parent) : QWidget(parent)
{
    m_pMeasThresh = threshold<CSingleThresholdF>(this);
    m_pMeasThresh->setRange(0.01f, 0.5f);
    m_pMeasThresh->setSingleStep(0.01f);
    m_pMeasThresh->setValue(0.05f);
    m_pMeasThreshAbs = threshold<CSingleThresholdF>(this);
    m_pMeasThreshAbs->setRange(0.0f, 20.0f);
    m_pMeasThreshAbs->setValue(5.0f);
    // 0 lines and 0 agreeing lines leave both to the reader (its default): a range that
    // started at 1 wrote 1 into every new detector on its first run.
    m_pScanlines = threshold<CSingleThreshold>(this);
    m_pScanlines->setRange(0, 100);
    m_pScanlines->setValue(0);
    m_pIdentical = threshold<CSingleThreshold>(this);
    m_pIdentical->setRange(0, 20);
    m_pIdentical->setValue(0);
    m_pStartStopLabel = new QLabel(this);
    m_pStartStop = new QComboBox(this);
    m_pSlantedLabel = new QLabel(this);
    m_pSlanted = new QComboBox(this);
    m_pQuietZoneLabel = new QLabel(this);
    m_pQuietZone = new QComboBox(this);
    // Same order as the combo list in the loop below, where k pairs them; if only one of the two
    // is reordered, a combo gets the item count of another. Each count also has to agree with the
    // length of the key array that names the items.
    const int counts[] = {CBarCodeReaderDetectorInfo::GetStartStopToleranceCount(),
                          CBarCodeReaderDetectorInfo::GetSlantedCount(),
                          CBarCodeReaderDetectorInfo::GetQuietZoneCount()};
    int k = 0;
    for (QComboBox* box : {m_pStartStop, m_pSlanted, m_pQuietZone}) {
        box->setMinimumWidth(130);
        for (int value = 0; value < counts[k]; ++value)
            box->addItem(QString(), value);
        ++k;
    }
    // Comes after the loop, because the items must exist before they can be given their texts.
    reloadString();

    // Two thresholds a row and the three choices side by side below them: the
    // page fits the room the image leaves at 1280x800.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(20);
    grid->addWidget(m_pMeasThresh, 0, 0);
    grid->addWidget(m_pMeasThreshAbs, 0, 1);
    grid->addWidget(m_pScanlines, 1, 0);
    grid->addWidget(m_pIdentical, 1, 1);
    auto* choices = new QGridLayout();
    choices->setHorizontalSpacing(20);
    choices->setVerticalSpacing(2);
    int column = 0;
    for (const auto& pair : {std::make_pair(m_pStartStopLabel, m_pStartStop), std::make_pair(m_pSlantedLabel, m_pSlanted),
                             std::make_pair(m_pQuietZoneLabel, m_pQuietZone)}) {
        choices->addWidget(pair.first, 0, column, Qt::AlignLeft);
        choices->addWidget(pair.second, 1, column, Qt::AlignLeft);
        ++column;
    }
    // column is 3 here, one past the last combo, so the empty column takes the spare width and the
    // combos stay together on the left.
    choices->setColumnStretch(column, 1);
    grid->addLayout(choices, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    // The list type is spelled out because the widgets are of two classes, and a plain braced list
    // of mixed pointer types has no common type to deduce.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pMeasThresh, m_pMeasThreshAbs, m_pScanlines, m_pIdentical})
        connect(w, &CThresholdBase::dataChanged, this, &CBarCodeReaderDetectorStructureTab::onDataChanged);
    // Connected only after the items are in: adding the first item to an empty combo already
    // changes its current index from -1 to 0, which would count as an edit.
    for (QComboBox* box : {m_pStartStop, m_pSlanted, m_pQuietZone})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CBarCodeReaderDetectorStructureTab::onDataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderDetectorStructureTab::~CBarCodeReaderDetectorStructureTab()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

// The second argument is ignored, so the settings are read back from the reader after an execution
// too. Blocked signals keep this refill from asking for another teach.
void CBarCodeReaderDetectorStructureTab::updateData(CDetectorInfo* detectorInfo, bool)
{
    const QList<QWidget*> inputs{m_pMeasThresh, m_pMeasThreshAbs, m_pScanlines, m_pIdentical,
                                 m_pStartStop,  m_pSlanted,       m_pQuietZone};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Barcode* b = readerOf(detectorInfo)) {
        m_pMeasThresh->setValue(float(b->m_dMeasThresh));
        m_pMeasThreshAbs->setValue(float(b->m_dMeasThreshAbs));
        m_pScanlines->setValue(b->m_lNumScanlines);
        m_pIdentical->setValue(b->m_lMinIdenticalScanlines);
        const std::pair<QComboBox*, int> combos[] = {
            {m_pStartStop, b->m_lStartStopTolerance}, {m_pSlanted, b->m_lSlanted}, {m_pQuietZone, b->m_lQuietZone}};
        for (const auto& c : combos) {
            // A value without an item gives -1 and leaves the combo on the row it had. The next
            // uploadData then writes that row over the stored value.
            const int row = c.first->findData(c.second, Qt::UserRole, Qt::MatchExactly);
            if (row >= 0)
                c.first->setCurrentIndex(row);
        }
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CBarCodeReaderDetectorStructureTab::uploadData()
{
    CDtc_Barcode* b = currentReader();
    // Without a current reader the edits stay in the widgets and nothing is stored.
    if (!b)
        return;
    b->m_dMeasThresh = m_pMeasThresh->value();
    b->m_dMeasThreshAbs = m_pMeasThreshAbs->value();
    b->m_lNumScanlines = m_pScanlines->value();
    b->m_lMinIdenticalScanlines = m_pIdentical->value();
    // The row number serves as the value, which holds only as long as the items are added in the
    // order 0, 1, 2 and so on, as the constructor does.
    b->m_lStartStopTolerance = m_pStartStop->currentIndex();
    b->m_lSlanted = m_pSlanted->currentIndex();
    b->m_lQuietZone = m_pQuietZone->currentIndex();
}

void CBarCodeReaderDetectorStructureTab::onDataChanged()
{
    // Each value of this tab goes into the search model, so an edit asks for a teach and not just
    // for an execution.
    if (XWUi::currentDetector())
        emit teachParamChanged();
}

void CBarCodeReaderDetectorStructureTab::reloadString()
{
    m_pMeasThresh->setLabel(XWUi::tr(kStructure, "m_MeasThres"), true);
    m_pMeasThreshAbs->setLabel(XWUi::tr(kStructure, "m_MeasThresAbs"), true);
    m_pScanlines->setLabel(XWUi::tr(kStructure, "m_NumScanlines"), true);
    m_pIdentical->setLabel(XWUi::tr(kStructure, "m_MinIdenticalScanlines"), true);
    // Names the value 0, where both ranges start and where the choice is left to the reader.
    m_pScanlines->setSpecialValueText(XWUi::tr(kStructure, "m_Auto"));
    m_pIdentical->setSpecialValueText(XWUi::tr(kStructure, "m_Auto"));
    m_pStartStopLabel->setText(XWUi::tr(kStructure, "m_StartStopTolerance"));
    m_pSlantedLabel->setText(XWUi::tr(kStructure, "m_Slanted"));
    m_pQuietZoneLabel->setText(XWUi::tr(kStructure, "m_QuietZone"));
    XWUi::setItemTexts(m_pStartStop, kStructure, kStartStopKeys, int(std::size(kStartStopKeys)));
    XWUi::setItemTexts(m_pSlanted, kStructure, kSlantedKeys, int(std::size(kSlantedKeys)));
    XWUi::setItemTexts(m_pQuietZone, kStructure, kQuietZoneKeys, int(std::size(kQuietZoneKeys)));
}
