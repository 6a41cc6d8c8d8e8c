/*
 * Edits the parameters of the shape matcher behind the current contour detector. updateData copies
 * the matcher's values into the controls and uploadData copies them back, each between a pair of
 * blockControls calls. An edit leaves by one of two routes: changes to scale or pyramid levels
 * raise teachParamDataChanged, while overlap, greediness and sub-pixel go to onDataChanged. An
 * automatic scale step or level count is stored in the matcher as zero.
 */
#include "CCountourDetectorParamTab2.h"

#include "CContourDetectorInfo.h"
#include "MatchingUiSupport.h"

#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_ShapeMatching.h>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace MatchingUi;

CCountourDetectorParamTab2::CCountourDetectorParamTab2(QWidget* parent) : CMatchingParamTab(parent)
{
    m_pSubPixelLabel = new QLabel(this);
    m_pSubPixel = new QComboBox(this);
    m_pSubPixel->setMinimumSize(100, 20);
    // The two entries are added blank because reloadString sets their texts by index; index 0
    // stands for m_SubPixel 0 and index 1 for a non-zero value.
    m_pSubPixel->addItem(QString());
    m_pSubPixel->addItem(QString());
    m_pScaleStep = new CSingleThresholdF(this, false, false, 1);
    m_pScaleStep->setRange(0.1f, 1.0f);
    m_pScaleStep->setSingleStep(0.01f);
    m_pScaleStep->setValue(0);
    m_pOverlap = new CSingleThresholdF(this, false, false, 0);
    m_pOverlap->setRange(0, 1);
    m_pOverlap->setValue(0.5f);
    m_pGreediness = new CSingleThresholdF(this, false, false, 0);
    m_pGreediness->setRange(0, 1);
    m_pGreediness->setValue(0.9f);
    m_pLevels = new CSingleThreshold(this, false, false, 1);
    m_pLevels->setRange(0, 10);
    m_pLevels->setValue(5);
    m_pScaleRange = new CDoubleThresholdF(this, false, false);
    m_pScaleRange->setRange(0.5f, 2.0f);
    m_pScaleRange->setSingleStep(0.1f);
    m_pScaleRange->setValues(0.9f, 1.1f, false);
    for (CSingleThresholdF* t : {m_pScaleStep, m_pOverlap, m_pGreediness}) t->disableColor(true);
    m_pLevels->disableColor(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pScaleRange);
    layout->addWidget(m_pScaleStep);
    layout->addWidget(m_pLevels);
    layout->addStretch();
    // Hidden controls still take part in updateData and uploadData, so an upload writes back what
    // was loaded into them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_pSubPixelLabel, m_pSubPixel, m_pOverlap, m_pGreediness}) hidden->hide();
    reloadString();
    connect(m_pScaleRange, &CDoubleThresholdF::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
    connect(m_pScaleStep, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
    connect(m_pOverlap, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::onDataChanged);
    connect(m_pGreediness, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::onDataChanged);
    connect(m_pSubPixel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CMatchingParamTab::onDataChanged);
    // The level control has its own slot because a single level must be accepted before the change
    // is passed on.
    connect(m_pLevels, &CSingleThreshold::dataChanged, this, &CCountourDetectorParamTab2::onNumLevelChanged);
}

void CCountourDetectorParamTab2::reloadString()
{
    m_pScaleRange->setLabel(tr2("m_ScaleMinMax"));
    m_pScaleStep->setLabel(tr2("m_ScaleStep"), true);
    m_pScaleStep->setAutoLabel(tr2("m_Auto"));
    m_pSubPixelLabel->setText(tr2("m_SubPixel"));
    m_pOverlap->setLabel(tr2("m_MaxOverlap"), true);
    m_pLevels->setLabel(tr2("m_NumLevels"), true);
    m_pLevels->setAutoLabel(tr2("m_Auto"));
    m_pGreediness->setLabel(tr2("m_Greediness"), true);
    m_pSubPixel->setItemText(0, tr2("m_None"));
    m_pSubPixel->setItemText(1, tr2("m_Interpolation"));
}

void CCountourDetectorParamTab2::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CContourDetectorInfo*>(info);
    if (!instance) return;
    CDtc_ShapeMatching* s = instance->shapeMatching();
    blockControls(true);
    // A search that found nothing has no scale: no marker, rather than one at the range's start.
    if (*instance->results().instances > 0)
        m_pScaleRange->setResult(float(s->m_dScale));
    else
        m_pScaleRange->clearResult();
    if (!resultOnly) {
        const QSize size = jobImageSize();
        // An image of at least 640 by 480 gets 2 as its lowest level count: 640x480 allows 2 to
        // 10, while 640x400 allows 1 to 10. The range is set ahead of the value below, so the
        // value meets the limits of the current image.
        m_pLevels->setRange(size.width() >= 640 && size.height() >= 480 ? 2 : 1, 10);
        m_pOverlap->setValue(float(s->m_dMaxOverlap));
        m_pGreediness->setValue(float(s->m_dGreediness));
        m_pScaleStep->setValue(float(s->m_dScaleStep));
        m_pScaleStep->setAuto(s->m_dScaleStep <= 0.0);
        m_pLevels->setValue(s->m_lNumLevelsCreate);
        m_pLevels->setAuto(s->m_lNumLevelsCreate <= 0);
        m_pScaleRange->setValues(float(s->m_dScaleMin), float(s->m_dScaleMax), false);
        m_pSubPixel->setCurrentIndex(s->m_SubPixel != 0 ? 1 : 0);
    }
    blockControls(false);
}

void CCountourDetectorParamTab2::uploadData()
{
    auto* instance = qobject_cast<CContourDetectorInfo*>(currentInstance(true));
    if (!instance) return;
    CDtc_ShapeMatching* s = instance->shapeMatching();
    blockControls(true);
    s->m_dMaxOverlap = m_pOverlap->value();
    s->m_dGreediness = m_pGreediness->value();
    // Storing 0 for automatic matches the test for zero or less in updateData, so the setting
    // survives a round trip.
    s->m_dScaleStep = m_pScaleStep->isAuto() ? 0.0 : double(m_pScaleStep->value());
    // No control on this tab sets the match count, so an upload fixes it at one.
    s->m_lNumMatches = 1;
    s->m_lNumLevelsCreate = m_pLevels->isAuto() ? 0 : m_pLevels->value();
    s->m_dScaleMin = m_pScaleRange->minimumValue(false);
    s->m_dScaleMax = m_pScaleRange->maximumValue(false);
    s->m_SubPixel = m_pSubPixel->currentIndex() != 0 ? 1 : 0;
    blockControls(false);
}

void CCountourDetectorParamTab2::onNumLevelChanged()
{
    // Only a manual value of 1 needs acceptance; an automatic count passes straight on even if the
    // control still holds 1.
    if (m_pLevels->value() != 1 || m_pLevels->isAuto()) {
        emit teachParamDataChanged();
        return;
    }
    auto restore = [this] {
        auto* instance = qobject_cast<CContourDetectorInfo*>(currentInstance(true));
        if (!instance) return;
        // The matcher still holds the count from before the edit, as nothing has been uploaded
        // here. Signals are held so that putting it back does not enter this slot again.
        m_pLevels->blockSignals(true);
        m_pLevels->setValue(instance->shapeMatching()->m_lNumLevelsCreate);
        m_pLevels->blockSignals(false);
    };
    if (!acceptSingleLevel(jobImageSize())) {
        restore();
        return;
    }
    emit teachParamDataChanged();
}
