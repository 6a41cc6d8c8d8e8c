/*
 * Sets up the shared matching tab for the pattern search and adds the pyramid level control.
 * fillOwn brings the level from the instance to the control and uploadOwn takes it back. A change
 * by the user goes through onNumLevelChanged, which may refuse it before teachParamDataChanged is
 * emitted. restoreNumLevel reads the old level from the job's alignment, so uploadOwn must not run
 * before that check is through.
 */
#include "CPatternMatchingAlignmentParamTab.h"

#include "AlignmentInstanceSupport.h"
#include "CPatternMatchingAlignmentInfo.h"

#include <Alg_Correlation3.h>
#include <CDalvin.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <QGridLayout>
#include <QPushButton>
#include <QMessageBox>

namespace {

// Without a job a 640 x 480 image is assumed, which counts as large. Both sides must reach the
// limit: 1280 x 400 does not.
bool largeImage()
{
    CJob* job = CDalvin::getInstance()->activeJob();
    const QSize size = job ? job->imageSize() : QSize(640, 480);
    return size.width() >= 640 && size.height() >= 480;
}

} // namespace

CPatternMatchingAlignmentParamTab::CPatternMatchingAlignmentParamTab(QWidget* parent)
    : CMatchingAlignmentParamTab(parent, "ZcAlignmentPattern.html", false)
{
    m_pNumLevel = new CSingleThreshold(this, false, false, 0);
    m_pStepPattern = new CSingleThreshold(this, false, false, 0);
    m_pAngleRange->setRange(-180, 180);
    m_pAngleRange->setSingleStep(1);
    m_pAngleRange->setValues(-45, 90, false);
    m_pThresholdRange->setRange(0, 100);
    m_pThresholdRange->setSingleStep(1);
    m_pThresholdRange->setValues(50, 100, false);
    m_pAngleStep->setRange(0, 11.25f);
    m_pAngleStep->setSingleStep(0.1f);
    m_pAngleStep->setValue(1);
    // This range holds until fillOwn sets one that follows the job's image size.
    m_pNumLevel->setRange(1, 6);
    m_pNumLevel->setSingleStep(1);
    m_pNumLevel->setValue(3);
    m_pStepPattern->setRange(1, 32);
    m_pStepPattern->setSingleStep(1);
    m_pStepPattern->setValue(2);
    m_pNumLevel->disableColor(true);
    m_pStepPattern->disableColor(true);
    // Hidden, but still part of the labels and the signal blocking; fillOwn and uploadOwn leave it
    // out, so its value does not reach the instance.
    m_pStepPattern->hide();
    auto* own = new QGridLayout();
    own->addWidget(m_pNumLevel, 0, 0);
    finishLayout(own, false);
    connect(m_pNumLevel, &CThresholdBase::dataChanged, this, &CPatternMatchingAlignmentParamTab::onNumLevelChanged);
    connect(m_pStepPattern, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::dataChanged);
    // The hidden angle step is no teach parameter here.
    disconnect(m_pAngleStep, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
    connect(m_pAngleStep, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::dataChanged);
}

void CPatternMatchingAlignmentParamTab::reloadOwnStrings()
{
    // The constructor makes both own controls together, so testing one pointer covers the other.
    if (!m_pNumLevel)
        return;
    m_pThresholdRange->setLabel(tr("m_Thershold"));
    m_pNumLevel->setLabel(tr("m_Num Level"), true);
    m_pStepPattern->setLabel(tr("m_StepPattern"), true);
}

void CPatternMatchingAlignmentParamTab::blockOwnSignals(bool block)
{
    for (QObject* w : std::initializer_list<QObject*>{m_pNumLevel, m_pStepPattern, static_cast<QObject*>(m_pMaskButton)})
        if (w)
            w->blockSignals(block);
}

void CPatternMatchingAlignmentParamTab::showOwnResults(CMatchingAlignmentInfo* instance)
{
    // Both range controls mark the score.
    m_pAngleRange->setResult(float(instance->alignmentDetector()->m_dResult));
}

void CPatternMatchingAlignmentParamTab::fillOwn(CMatchingAlignmentInfo* instance)
{
    auto* pattern = qobject_cast<CPatternMatchingAlignmentInfo*>(instance);
    if (!pattern)
        return;
    const CAlg_Correlation3& a = *pattern->algorithm();
    // On a large image the range leaves out level 1, which onNumLevelChanged would refuse there.
    // The upper end of 10 matches the limit in the instance's parameter table.
    m_pNumLevel->setRange(largeImage() ? 2 : 1, 10);
    m_pNumLevel->setValue(a.m_nNumLevel);
}

void CPatternMatchingAlignmentParamTab::uploadOwn(CMatchingAlignmentInfo* instance)
{
    if (auto* pattern = qobject_cast<CPatternMatchingAlignmentInfo*>(instance))
        pattern->algorithm()->m_nNumLevel = m_pNumLevel->value();
}

CMatchingAlignmentInfo* CPatternMatchingAlignmentParamTab::jobAlignment() const
{
    return AlignmentSupport::pageAlignment<CPatternMatchingAlignmentInfo>();
}

void CPatternMatchingAlignmentParamTab::restoreNumLevel()
{
    // The static cast holds because jobAlignment asks for an instance of just this type; an
    // override returning another one would break it.
    auto* target = static_cast<CPatternMatchingAlignmentInfo*>(jobAlignment());
    if (!target)
        return;
    // With signals on, setting the value could lead through dataChanged back into
    // onNumLevelChanged and ask the user again.
    m_pNumLevel->blockSignals(true);
    m_pNumLevel->setValue(target->algorithm()->m_nNumLevel);
    m_pNumLevel->blockSignals(false);
}

void CPatternMatchingAlignmentParamTab::onNumLevelChanged()
{
    // A single level searches at full resolution only: slow on large images.
    if (m_pNumLevel->value() != 1) {
        emit teachParamDataChanged();
        return;
    }
    const QString title = CDalvin::getInstance()->appliactionTitle();
    // Large images leave no choice: the old level returns and no teach signal goes out. On smaller
    // ones the user decides, and the answer No has the same effect.
    if (largeImage()) {
        QMessageBox::warning(nullptr, title,
                             tr("m_The parameter settings may cause longer execution time! The previous value is set"),
                             QMessageBox::Ok);
        restoreNumLevel();
        return;
    }
    const auto answer = QMessageBox::warning(nullptr, title, tr("m_The parameter settings may cause longer execution time!"),
                                             QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No) {
        restoreNumLevel();
        return;
    }
    emit teachParamDataChanged();
}
