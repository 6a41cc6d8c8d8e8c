/*
 * Shows and edits a contour alignment: a tool entry creates the tab host and the result view on
 * first use and passes the job's alignment to the host. The host binds one instance at a time. An
 * edit is first uploaded to that instance, which then runs or, for teach parameters, is taught
 * again; its executionCompleted signal brings the results back into the tabs. The result view
 * stands apart and is filled through updateResultData.
 */
#include "CContourAlignment.h"

#include "CAlignmentDetectorHandler.h"
#include "CContourAlignmentInfo.h"
#include "CContourAlignmentParamTab.h"

#include <Alg_ShapeMatching.h>
#include <CChannelSelectionTab.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CSensorType.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// 180 divided by pi; the algorithm's angles are in radians, the view shows degrees.
constexpr double kRadToDeg = 57.29577951308232;

// Translation keys in the order of the values in updateResultData: four lengths in pixels, then
// two angles. Both lists must change together.
const char* const kResultLabels[6] = {"m_Hor. Position", "m_Ver. Position", "m_Delta pos.X",
                                      "m_Delta pos.Y",   "m_Angle",         "m_Delta angle"};

} // namespace

// --- tool entry ----------------------------------------------------------------------------------------

CContourAlignment::CContourAlignment() = default;
// The copy points to the same widgets as the original and creates none of its own; the base class
// starts fresh.
CContourAlignment::CContourAlignment(const CContourAlignment& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget)
{
}
CContourAlignment& CContourAlignment::operator=(const CContourAlignment& other)
{
    m_pWidget = other.m_pWidget;
    m_pResultWidget = other.m_pResultWidget;
    return *this;
}
CContourAlignment::~CContourAlignment() = default;

// Without a job or an alignment the page still comes up, with whatever it was bound to before.
bool CContourAlignment::activate()
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(QStringLiteral("ZcAlignmentContour.html"));
    if (CJob* job = fw->activeJob())
        if (CDetectorInfo* alignment = job->alignmentDetectorInfo())
            updateData(alignment);
    return true;
}

bool CContourAlignment::deactivate()
{
    // Takes over what is still on the page before it is left; without a bound instance the host
    // ignores the call.
    uploadData();
    return true;
}

// Created at the first request and kept. updateData and uploadData go through here, so they work
// before the page was ever shown, and their casts hold because no other type is created.
QWidget* CContourAlignment::widget()
{
    if (!m_pWidget)
        m_pWidget = new CContourAlignmentWidget();
    return m_pWidget;
}

QString CContourAlignment::id()
{
    return QLatin1String(AlignmentIds::Contour);
}

QString CContourAlignment::detectorName()
{
    return QStringLiteral("Contour detection");
}

QWidget* CContourAlignment::resultWidget()
{
    if (!m_pResultWidget)
        m_pResultWidget = new CContourAlignmentResultUI();
    return m_pResultWidget;
}

void CContourAlignment::showResultHelp()
{
    CDalvin::getInstance()->setHelp(QStringLiteral("ZCResult.html"));
}

void CContourAlignment::updateData(CDetectorInfo* info)
{
    static_cast<CContourAlignmentWidget*>(widget())->updateData(info, false);
}

void CContourAlignment::uploadData()
{
    static_cast<CContourAlignmentWidget*>(widget())->uploadData();
}

void CContourAlignment::disconnectSignal()
{
    // Uses the member and not widget(), so that no host is created merely to be disconnected.
    if (m_pWidget)
        static_cast<CContourAlignmentWidget*>(m_pWidget)->disconnectSignal();
}

// --- tab host ----------------------------------------------------------------------------------------------

CContourAlignmentWidget::CContourAlignmentWidget(QWidget* parent)
    : QWidget(parent), m_pTabWidget(new QTabWidget(this)), m_pChannelTab(nullptr), m_pParamTab(nullptr),
      m_pInstance(nullptr)
{
    setFixedHeight(240);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pTabWidget);
    CDalvin* fw = CDalvin::getInstance();
    // Only a colour sensor gets the channel tab; otherwise its pointer stays null and each use has
    // to test it. It must be added before the parameter tab, since reloadString counts on that
    // order.
    if (fw->sensorType() && fw->sensorType()->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabWidget->addTab(m_pChannelTab, tr("m_Channel"));
    }
    m_pParamTab = new CContourAlignmentParamTab();
    m_pTabWidget->addTab(m_pParamTab, tr("m_Parameters"));
    fw->registerLanguageSwitch(this);
    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CContourAlignmentWidget::onChannelDataChanged);
    connect(m_pParamTab, &CContourAlignmentParamTab::dataChanged, this, &CContourAlignmentWidget::onDataChangedGeneral);
    connect(m_pParamTab, &CContourAlignmentParamTab::teachParamDataChanged, this,
            &CContourAlignmentWidget::onTeachParamDataChangedGeneral);
}

CContourAlignmentWidget::~CContourAlignmentWidget()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CContourAlignmentWidget::updateData(CDetectorInfo* info, bool fromResult)
{
    // Binding comes only with fromResult false. The old instance is disconnected first, or its
    // runs would go on refreshing this page. Binding the same instance again leaves one
    // connection, not two.
    if (!fromResult) {
        if (m_pInstance)
            disconnect(m_pInstance, &CDetectorInfo::executionCompleted, this,
                       &CContourAlignmentWidget::onExecutionCompleted);
        m_pInstance = info;
        if (info)
            connect(info, &CDetectorInfo::executionCompleted, this, &CContourAlignmentWidget::onExecutionCompleted,
                    Qt::UniqueConnection);
    }
    if (m_pChannelTab)
        m_pChannelTab->updateData(info, fromResult);
    m_pParamTab->updateData(info, fromResult);
}

// The channel goes before the parameters; without a bound instance nothing is written.
void CContourAlignmentWidget::uploadData()
{
    if (!m_pInstance)
        return;
    if (m_pChannelTab)
        m_pChannelTab->uploadData();
    m_pParamTab->uploadData();
}

void CContourAlignmentWidget::disconnectSignal()
{
    if (!m_pInstance)
        return;
    disconnect(m_pInstance, &CDetectorInfo::executionCompleted, this, &CContourAlignmentWidget::onExecutionCompleted);
    // From here on the edit slots return early, so changes on the page no longer run anything.
    m_pInstance = nullptr;
}

void CContourAlignmentWidget::onExecutionCompleted()
{
    // True marks this as a refresh after a run: the tabs get the instance again, but the binding
    // stays as it is.
    if (m_pChannelTab)
        m_pChannelTab->updateData(m_pInstance, true);
    m_pParamTab->updateData(m_pInstance, true);
}

void CContourAlignmentWidget::onDataChangedGeneral()
{
    if (!m_pInstance)
        return;
    // Uploaded before the run, so that execute() already works with the new values.
    m_pParamTab->uploadData();
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    m_pInstance->execute();
}

void CContourAlignmentWidget::onChannelDataChanged()
{
    if (!m_pInstance || !m_pChannelTab)
        return;
    m_pChannelTab->uploadData();
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    m_pInstance->execute();
}

// These parameters take effect through teaching, so the instance is taught again instead of just
// executed. The upload has to come first, or the teach would use the old values.
void CContourAlignmentWidget::onTeachParamDataChangedGeneral()
{
    if (!m_pInstance)
        return;
    m_pParamTab->uploadData();
    m_pInstance->teach();
}

void CContourAlignmentWidget::onPatternChanged(CImageWidgetOverlay* overlay)
{
    if (m_pInstance && overlay)
        m_pParamTab->setPattern(overlay->pattern());
}

void CContourAlignmentWidget::setResultPattern(QImage image)
{
    m_pParamTab->setResultPattern(image);
}

void CContourAlignmentWidget::reloadString()
{
    // The parameter tab is at index 1 behind a channel tab and at index 0 without one.
    int index = 0;
    if (m_pChannelTab)
        m_pTabWidget->setTabText(index++, tr("m_Channel"));
    m_pTabWidget->setTabText(index, tr("m_Parameters"));
}

// --- result view ---------------------------------------------------------------------------------------------

CContourAlignmentResultUI::CContourAlignmentResultUI() : QWidget(nullptr)
{
    auto* grid = new QGridLayout(this);
    // Two pairs of label and field to a row: i = 3 gives row 2, with the label in column 2 and the
    // field in column 3.
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(tr(kResultLabels[i]), this);
        m_fields[i] = new QLineEdit(this);
        // The two position fields stay editable, as they always were.
        m_fields[i]->setReadOnly(i >= 2);
        grid->addWidget(m_labels[i], 1 + i / 2, (i % 2) * 2);
        grid->addWidget(m_fields[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    CDalvin::getInstance()->registerLanguageSwitch(this);
}

CContourAlignmentResultUI::~CContourAlignmentResultUI()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CContourAlignmentResultUI::updateResultData(CDetectorInfo* info)
{
    auto* a = info ? static_cast<CAlg_ShapeMatching*>(info->alignmentDetector()) : nullptr;
    // The type is tested before the instance count, so that fields of the shape-matching class are
    // read only from a type 4 alignment. A run that found nothing shows all six fields as not
    // available, not as zeros or old values.
    if (!a || a->GetType() != 4 || a->m_nNumInstances <= 0) {
        for (QLineEdit* f : m_fields)
            f->setText(tr("m_n/a"));
        return;
    }
    const QString px = QStringLiteral(" px");
    const QString degree = QString(QChar(176));
    const double values[6] = {a->m_dCol, a->m_dRow, a->m_dDeltaCol, a->m_dDeltaRow, a->m_dAngle * kRadToDeg,
                              a->m_dDeltaAngle * kRadToDeg};
    // One decimal each, the first four in pixels and the rest in degrees: an angle of 0.5 radians
    // is shown as 28.6°.
    for (int i = 0; i < 6; ++i)
        m_fields[i]->setText(QString::number(values[i], 'f', 1) + (i < 4 ? px : degree));
}

QList<int> CContourAlignmentResultUI::getResultParamStrings(QString& text)
{
    // The ids and the text of the base class are kept; ids 3 to 9 are appended behind them.
    QList<int> ids = CResultUI::getResultParamStrings(text);
    ids << 3 << 4 << 5 << 6 << 7 << 8 << 9;
    return ids;
}

// Only the labels are translated again; the fields keep their text until the next
// updateResultData.
void CContourAlignmentResultUI::reloadString()
{
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(tr(kResultLabels[i]));
}
