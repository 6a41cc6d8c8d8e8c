/*
 * Implements one page with two integer parameters that serves both test variants. The variant
 * number from the constructor decides which pair of algorithm fields is read by updateData and
 * written by uploadData, and under which context the labels are translated. Edits are reported
 * through dataChanged and stored only when uploadData is called.
 */
#include "CBlobDetectorTestTab.h"

#include "BlobSortingSupport.h"
#include "CBlobDetectorTest1Tab.h"
#include "CBlobDetectorTest2Tab.h"

#include <Dtc_Blob.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

using namespace BlobSorting;

CBlobDetectorTestTab::CBlobDetectorTestTab(QWidget* parent, int which) : QWidget(parent), m_nWhich(which)
{
    m_pFirstLabel = new QLabel(this);
    m_pFirst = makeSpin(this, 0, 180, 10, 0);
    m_pSecondLabel = new QLabel(this);
    m_pSecond = makeSpin(this, 0, 180, 10, 0);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFirstLabel, 0, 0, 1, 2);
    grid->addWidget(m_pFirst, 1, 0, 1, 2);
    grid->addWidget(m_pSecondLabel, 2, 0, 1, 2);
    grid->addWidget(m_pSecond, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnMinimumWidth(1, 11);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    // Needs the labels to exist and runs before the connects, so no dataChanged can result from
    // it.
    reloadString();
    connect(m_pFirst, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorTestTab::dataChanged);
    connect(m_pSecond, QOverload<int>::of(&QSpinBox::valueChanged), this, &CBlobDetectorTestTab::dataChanged);
    fw()->registerLanguageSwitch(this);
}

CBlobDetectorTestTab::~CBlobDetectorTestTab() { fw()->unregisterLanguageSwitch(this); }

// Used around updateData, so that loading a value is not taken for an edit and does not start
// another upload and run.
void CBlobDetectorTestTab::blockControlSignals(bool block)
{
    m_pFirst->blockSignals(block);
    m_pSecond->blockSignals(block);
}

void CBlobDetectorTestTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    // A null algorithm or a result-only update leaves both boxes as they are.
    if (b && !resultOnly) {
        m_pFirst->setValue(m_nWhich == 1 ? b->m_nTest1Param1 : b->m_nTest2Param1);
        m_pSecond->setValue(m_nWhich == 1 ? b->m_nTest1Param2 : b->m_nTest2Param2);
    }
    blockControlSignals(false);
}

void CBlobDetectorTestTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    // The conditional expressions below yield the field itself, so each assignment goes directly
    // into the parameter of the active variant: m_nWhich 1 writes m_nTest1Param1 and
    // m_nTest1Param2.
    if (!b) return;
    (m_nWhich == 1 ? b->m_nTest1Param1 : b->m_nTest2Param1) = m_pFirst->value();
    (m_nWhich == 1 ? b->m_nTest1Param2 : b->m_nTest2Param2) = m_pSecond->value();
}

void CBlobDetectorTestTab::reloadString()
{
    // Each variant has its own translation context, named after the derived page although the code
    // is shared.
    const char* context = m_nWhich == 1 ? "CBlobDetectorTest1Tab" : "CBlobDetectorTest2Tab";
    m_pFirstLabel->setText(QCoreApplication::translate(context, m_nWhich == 1 ? "m_Test1_Param1" : "m_Test2_Param1"));
    m_pSecondLabel->setText(QCoreApplication::translate(context, m_nWhich == 1 ? "m_Test1_Param2" : "m_Test2_Param2"));
}

// The test pages have no help page.
void CBlobDetectorTestTab::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
