/*
 * Shows two probe pages side by side and passes the chosen ray on to the algorithm. setData fills
 * titles and pages from one caliper; a page's searchRayChanged then leads to onSearchRayChanged,
 * which updates the current detector's caliper and emits dataChanged.
 */
#include "CCaliperResultDialog.h"

#include "CaliperResultSupport.h"
#include "CCaliperDetectorInfo.h"

#include <CJob.h>
#include <CSensor.h>
#include <Dtc_Caliper.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CaliperResult;

CCaliperResultDialog::CCaliperResultDialog(QWidget* parent) : QDialog(parent)
{
    m_pPage[0] = new CCaliperResultDialogProbeWidget(this);
    m_pPage[1] = new CCaliperResultDialogProbeWidget(this);
    m_pOk = new QPushButton(this);
    auto* pages = new QHBoxLayout();
    pages->setContentsMargins(5, 5, 5, 5);
    pages->setSpacing(5);
    pages->addWidget(m_pPage[0]);
    pages->addWidget(m_pPage[1]);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    auto* column = new QVBoxLayout(this);
    column->addLayout(pages);
    column->addLayout(buttons);
    setMinimumSize(600, 500);
    retranslate();
    for (auto* page : m_pPage) connect(page, &CCaliperResultDialogProbeWidget::searchRayChanged, this, &CCaliperResultDialog::onSearchRayChanged);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
}

void CCaliperResultDialog::setTitles()
{
    setWindowTitle(tr("m_Caliper results") + QStringLiteral(" - ") + m_strName);
    // In the one-region distance type page 0 is hidden, so the remaining page 1 must be titled as
    // probe 1.
    for (int i = 0; i < 2; ++i) m_pPage[i]->setTitle(tr("m_Probe %1").arg(m_nProbeType == CALIPER_ONE_ROI_DISTANCE ? 1 : i + 1));
}

void CCaliperResultDialog::retranslate()
{
    m_pOk->setText(tr("m_Ok"));
    setTitles();
    for (auto* page : m_pPage) page->retranslate();
}

void CCaliperResultDialog::setData(CDtc_Caliper* caliper, const QString& name)
{
    if (!caliper) return;
    m_strName = name;
    // Must be stored before setTitles, which numbers the pages by it.
    m_nProbeType = caliper->m_eProbeType;
    setTitles();
    for (int i = 0; i < 2; ++i) m_pPage[i]->setData(caliper, i);
    m_pPage[0]->setVisible(m_nProbeType != CALIPER_ONE_ROI_DISTANCE);
}

void CCaliperResultDialog::onSearchRayChanged(int ray)
{
    // The sending page decides the probe; a direct call has no sender and is ignored.
    const int i = sender() == m_pPage[0] ? 0 : sender() == m_pPage[1] ? 1 : -1;
    if (i < 0) return;
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    // The caliper given to setData is not kept, so the target is looked up afresh and may be
    // absent.
    auto* info = job ? qobject_cast<CCaliperDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    if (!info || !info->caliper()) return;
    // Choice 0 is automatic and leaves the stored ray number alone; choice 3 stores index 2.
    info->caliper()->m_bAutoDisplayRay[i] = ray == 0;
    if (ray > 0) info->caliper()->m_nDisplayRay[i] = ray - 1;
    emit dataChanged();
}

void CCaliperResultDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The rectangle is null until the dialog has been hidden once; after that it reopens where it
    // was.
    if (!m_Geometry.isNull()) setGeometry(m_Geometry);
}

void CCaliperResultDialog::hideEvent(QHideEvent* event)
{
    m_Geometry = geometry();
    QDialog::hideEvent(event);
}
