#include "CMatchingAlignmentWidget.h"

#include "CMatchingAlignmentParamTab.h"

#include <Alignment.h>
#include <CDalvin.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}

// --- tab host --------------------------------------------------------------------------------------------

CMatchingAlignmentWidget::CMatchingAlignmentWidget(CMatchingAlignmentParamTab* paramTab, QWidget* parent)
    : CAlignmentTabHost(paramTab, parent), m_pParamTab(paramTab)
{
    connect(m_pParamTab, &CMatchingAlignmentParamTab::teachParamDataChanged, this,
            &CMatchingAlignmentWidget::onTeachParamDataChangedGeneral);
}

void CMatchingAlignmentWidget::updateData(CDetectorInfo* info, bool fromResult)
{
    CAlignmentTabHost::updateData(info, fromResult);
}

void CMatchingAlignmentWidget::onTeachParamDataChangedGeneral()
{
    if (!m_pInstance)
        return;
    m_pParamTab->uploadData();
    m_pInstance->teach();
}

void CMatchingAlignmentWidget::onPatternChanged(CImageWidgetOverlay* overlay)
{
    if (m_pInstance && overlay)
        m_pParamTab->setPattern(overlay->pattern());
}

void CMatchingAlignmentWidget::setResultPattern(QImage image)
{
    m_pParamTab->setResultPattern(image);
}

// --- result view -------------------------------------------------------------------------------------------

CMatchingAlignmentResultUI::CMatchingAlignmentResultUI(const char* const* labels, bool editablePositions,
                                                       QList<int> ids)
    : QWidget(nullptr), m_labelKeys(labels), m_ids(std::move(ids))
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(tr(m_labelKeys[i]), this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setReadOnly(i >= 2 || !editablePositions);
        // one label and value a row: two pairs side by side need more than the panel's width
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_fields[i], i, 1);
    }
    grid->setRowStretch(6, 1);
    CDalvin::getInstance()->registerLanguageSwitch(this);
}

CMatchingAlignmentResultUI::~CMatchingAlignmentResultUI()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CMatchingAlignmentResultUI::updateResultData(CDetectorInfo* info)
{
    auto* match = qobject_cast<CMatchingAlignmentInfo*>(info);
    if (!match || *match->results().instances <= 0) {
        for (QLineEdit* f : m_fields)
            f->setText(tr("m_n/a"));
        return;
    }
    const CMatchingAlignmentInfo::Results& s = match->results();
    const QString px = QStringLiteral(" px");
    const QString degree = QString(QChar(176));
    const double values[6] = {*s.column, *s.row, *s.deltaColumn, *s.deltaRow, *s.angle * kRadToDeg,
                              *s.deltaAngle * kRadToDeg};
    for (int i = 0; i < 6; ++i)
        m_fields[i]->setText(QString::number(values[i], 'f', 1) + (i < 4 ? px : degree));
}

QList<int> CMatchingAlignmentResultUI::getResultParamStrings(QString& text)
{
    return CResultUI::getResultParamStrings(text) + m_ids;
}

void CMatchingAlignmentResultUI::reloadString()
{
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(tr(m_labelKeys[i]));
}

// --- tool entry --------------------------------------------------------------------------------------------

CMatchingAlignmentUI::CMatchingAlignmentUI(const char* helpPage) : m_helpPage(helpPage) {}

CMatchingAlignmentUI::CMatchingAlignmentUI(const CMatchingAlignmentUI& other)
    : CDetectorUI(), m_helpPage(other.m_helpPage), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget)
{
}

CMatchingAlignmentUI& CMatchingAlignmentUI::operator=(const CMatchingAlignmentUI& other)
{
    m_helpPage = other.m_helpPage;
    m_pWidget = other.m_pWidget;
    m_pResultWidget = other.m_pResultWidget;
    return *this;
}

CMatchingAlignmentUI::~CMatchingAlignmentUI() = default;

bool CMatchingAlignmentUI::activate()
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(QLatin1String(m_helpPage));
    // The detector the framework handed over; a job may hold several alignments.
    CDetectorInfo* alignment = m_pDetectorInfo;
    if (!alignment)
        if (CJob* job = fw->activeJob())
            alignment = job->alignmentDetectorInfo();
    if (alignment)
        updateData(alignment);
    return true;
}

bool CMatchingAlignmentUI::deactivate()
{
    uploadData();
    return true;
}

QWidget* CMatchingAlignmentUI::widget()
{
    if (!m_pWidget)
        m_pWidget = createWidget();
    return m_pWidget;
}

QWidget* CMatchingAlignmentUI::resultWidget()
{
    if (!m_pResultWidget)
        m_pResultWidget = createResultWidget();
    return m_pResultWidget;
}

void CMatchingAlignmentUI::showResultHelp()
{
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcResult.html"));
}

void CMatchingAlignmentUI::updateData(CDetectorInfo* info)
{
    static_cast<CMatchingAlignmentWidget*>(widget())->updateData(info, false);
}

void CMatchingAlignmentUI::uploadData()
{
    static_cast<CMatchingAlignmentWidget*>(widget())->uploadData();
}

void CMatchingAlignmentUI::disconnectSignal()
{
    if (m_pWidget)
        static_cast<CMatchingAlignmentWidget*>(m_pWidget)->disconnectSignal();
}
