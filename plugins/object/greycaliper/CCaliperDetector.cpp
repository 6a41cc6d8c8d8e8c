#include "CCaliperDetector.h"
#include "QJDetectors.h"

#include "CCaliperDetectorInfo.h"
#include "CCaliperResultDialog.h"
#include "DetectorPages.h"

#include <Dtc_Caliper.h>

#include <CChannelSelectionTab.h>
#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <CSingleThresholdF.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

CCaliperDetectorInfo* currentCaliper()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CCaliperDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    return info && info->caliper() ? info : nullptr;
}

CDtc_Caliper* caliperOf(CDetectorInfo* info) { return info ? dynamic_cast<CDtc_Caliper*>(info->detector()) : nullptr; }

void markJobChanged()
{
    if (CJob* job = fw()->activeJob()) job->updateDate();
}

struct Item
{
    int data;
    const char* key;
};
const Item kTransitions[] = {{2, "m_Light->dark"}, {1, "m_Dark->light"}};
const Item kModes[] = {{1, "m_Maximum"}, {0, "m_Minimum"}, {2, "m_Average"}, {3, "m_Median"}};
const char* const kArrangementIcons[] = {"one_roi_width.png", "one_roi_distance.png", "two_roi_width.png", "two_roi_distance.png"};

template <typename Tr, size_t N>
void retranslateItems(QComboBox* combo, const Item (&items)[N], Tr tr)
{
    for (int i = 0; i < combo->count(); ++i) {
        QString text;
        for (const Item& item : items)
            if (item.data == combo->itemData(i).toInt()) text = tr(item.key);
        combo->setItemText(i, text);
    }
}

} // namespace

// ================================================================== probe tab

CCaliperDetectorProbeTab::CCaliperDetectorProbeTab(QWidget* parent) : QWidget(parent)
{
    m_pDialog = new CCaliperResultDialog(this);
    m_pTypeLabel = new QLabel(this);
    m_pType = new QComboBox(this);
    m_pType->setIconSize(QSize(48, 16));
    for (int i = 0; i < 4; ++i)
        m_pType->addItem(CCustomisationManager::getInstance()->getIcon(QString::fromLatin1(kArrangementIcons[i])), QString(), i);
    m_pResults = new QPushButton(this);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    grid->addWidget(m_pTypeLabel, 0, 0);
    grid->addWidget(m_pType, 1, 0);
    grid->addWidget(m_pResults, 3, 0);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    for (int k = 0; k < 2; ++k) {
        m_pBox[k] = new QGroupBox(this);
        m_pThreshold[k] = new CSingleThresholdF(m_pBox[k], false, false, 0);
        m_pThreshold[k]->setRange(0, 100);
        m_pSigma[k] = new CSingleThresholdF(m_pBox[k], false, false, 0);
        m_pSigma[k]->setRange(0, 20);
        m_pSigma[k]->disableColor(true);
        m_pTransitionLabel[k] = new QLabel(m_pBox[k]);
        m_pTransition[k] = new QComboBox(m_pBox[k]);
        for (const Item& item : kTransitions) m_pTransition[k]->addItem(QString(), item.data);
        m_pTransition[k]->setFixedWidth(119);
        m_pRaysLabel[k] = new QLabel(m_pBox[k]);
        m_pRays[k] = new QSpinBox(m_pBox[k]);
        m_pRays[k]->setRange(1, 100);
        m_pRays[k]->setFixedWidth(75);
        auto* inner = new QGridLayout(m_pBox[k]);
        inner->setSpacing(0);
        inner->addWidget(m_pThreshold[k], 0, 0, 1, 3);
        inner->setRowStretch(1, 1);
        inner->addWidget(m_pSigma[k], 2, 0, 1, 3);
        inner->setRowStretch(3, 1);
        auto* row = new QWidget(m_pBox[k]);
        auto* rowGrid = new QGridLayout(row);
        rowGrid->setContentsMargins(0, 0, 0, 0);
        rowGrid->setSpacing(0);
        rowGrid->addWidget(m_pTransitionLabel[k], 0, 0);
        rowGrid->addWidget(m_pRaysLabel[k], 0, 2);
        rowGrid->addWidget(m_pTransition[k], 1, 0);
        rowGrid->addWidget(m_pRays[k], 1, 2);
        rowGrid->setColumnMinimumWidth(1, 11);
        inner->addWidget(row, 4, 0, 1, 3);
        grid->addWidget(m_pBox[k], 0, k + 1, 4, 1);
        connect(m_pThreshold[k], &CSingleThresholdF::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pSigma[k], &CSingleThresholdF::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pTransition[k], QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pRays[k], QOverload<int>::of(&QSpinBox::valueChanged), this, &CCaliperDetectorProbeTab::dataChanged);
    }
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorProbeTab::onProbeTypeChanged);
    connect(m_pResults, &QPushButton::clicked, this, &CCaliperDetectorProbeTab::onCaliperResults);
    connect(m_pDialog, &CCaliperResultDialog::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
    setProbeType(0);
    reloadString();
    fw()->registerLanguageSwitch(this);
}

CCaliperDetectorProbeTab::~CCaliperDetectorProbeTab() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetectorProbeTab::reloadString()
{
    m_pDialog->retranslate();
    m_pTypeLabel->setText(tr("m_Probe type"));
    m_pResults->setText(tr("m_Caliper results"));
    for (int k = 0; k < 2; ++k) {
        m_pThreshold[k]->setLabel(tr("m_Threshold"), true);
        m_pSigma[k]->setLabel(tr("m_Sigma"), true);
        m_pSigma[k]->setSuffix(tr("m_px"));
        m_pTransitionLabel[k]->setText(tr("m_Transition"));
        m_pRaysLabel[k]->setText(tr("m_Search rays"));
        retranslateItems(m_pTransition[k], kTransitions, [](const char* key) { return CCaliperDetectorProbeTab::tr(key); });
    }
    setProbeType(m_nProbeType);
}

void CCaliperDetectorProbeTab::setProbeType(int type)
{
    m_nProbeType = type;
    const int index = m_pType->findData(type);
    if (index >= 0) {
        const QSignalBlocker block(m_pType);
        m_pType->setCurrentIndex(index);
    }
    m_pBox[0]->setVisible(type != 1);
    m_pBox[1]->setVisible(type != 0);
    if (type == 0) m_pBox[0]->setTitle(tr("m_ProbeSetting"));
    else if (type == 1) m_pBox[1]->setTitle(tr("m_ProbeSetting"));
    else {
        m_pBox[0]->setTitle(tr("m_Probe1Setting"));
        m_pBox[1]->setTitle(tr("m_Probe2Setting"));
    }
}

void CCaliperDetectorProbeTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    CDtc_Caliper* c = caliperOf(info);
    if (!c) return;
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* o : std::initializer_list<QObject*>{m_pType, m_pDialog, m_pThreshold[0], m_pThreshold[1], m_pSigma[0],
                                                      m_pSigma[1], m_pTransition[0], m_pTransition[1], m_pRays[0], m_pRays[1]})
        blockers.push_back(std::make_unique<QSignalBlocker>(o));
    m_pDialog->setData(c, info->name());
    for (int k = 0; k < 2; ++k) {
        const bool one = c->m_eProbeType == 0 || c->m_eProbeType == 1;
        m_pThreshold[k]->setResult(float(one ? c->m_dResult : c->m_dSearchScore[k]));
        if (resultOnly) continue;
        m_pThreshold[k]->setValue(float(c->m_dThreshold[k]));
        m_pSigma[k]->setValue(float(c->m_dSigma[k]));
        const int t = m_pTransition[k]->findData(c->m_nTransition[k]);
        if (t >= 0) m_pTransition[k]->setCurrentIndex(t);
        m_pRays[k]->setValue(c->m_nNumRay[k]);
    }
    if (!resultOnly) setProbeType(c->m_eProbeType);
}

void CCaliperDetectorProbeTab::uploadData()
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (!info) return;
    CDtc_Caliper* c = info->caliper();
    if (m_pType->currentIndex() >= 0) c->m_eProbeType = m_pType->currentData().toInt();
    for (int k = 0; k < 2; ++k) {
        // One region, both probes: probe 1's widgets hold the settings.
        const int w = c->m_eProbeType == 0 ? 0 : k;
        c->m_dThreshold[k] = m_pThreshold[w]->value();
        c->m_dSigma[k] = m_pSigma[w]->value();
        if (m_pTransition[w]->currentIndex() >= 0) c->m_nTransition[k] = m_pTransition[w]->currentData().toInt();
        c->m_nNumRay[k] = m_pRays[w]->value();
        if (!c->m_bAutoDisplayRay[k] && c->m_nDisplayRay[k] >= c->m_nNumRay[k]) c->m_nDisplayRay[k] = c->m_nNumRay[k] - 1;
    }
}

void CCaliperDetectorProbeTab::onProbeTypeChanged(int index)
{
    if (index < 0 || index >= m_pType->count()) return;
    if (CCaliperDetectorInfo* info = currentCaliper()) {
        const int type = m_pType->itemData(index).toInt();
        info->setProbeType(type, true);
        updateData(info, false);
        setProbeType(type);
    }
    CMainWindow* window = fw()->mainWindow();
    if (window && window->imageWindow() && window->imageWindow()->currentZoomIndex() == 1)
        if (CImageWidget* widget = window->imageWindow()->imageWidget()) widget->fitDetector(0, -1);
}

void CCaliperDetectorProbeTab::onCaliperResults()
{
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperHistogram.html"));
    m_pDialog->show();
}

void CCaliperDetectorProbeTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperProbe.html"));
}

void CCaliperDetectorProbeTab::setDialogVisible(bool show)
{
    if (!show) {
        m_bDialogWasOpen = m_pDialog->isVisible();
        m_pDialog->hide();
    } else if (m_bDialogWasOpen) {
        m_pDialog->show();
    }
}

// ================================================================== distance tab

CCaliperDetectorDistanceTab::CCaliperDetectorDistanceTab(QWidget* parent) : QWidget(parent)
{
    m_pRange = new CDoubleThresholdF(this, true, false);
    m_pRange->setSpinBoxWidth(90);
    updateRange();
    m_pModeLabel = new QLabel(this);
    m_pMode = new QComboBox(this);
    for (const Item& item : kModes) m_pMode->addItem(QString(), item.data);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_pRange, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 20);
    grid->addWidget(m_pModeLabel, 2, 0);
    grid->addWidget(m_pMode, 3, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    reloadString();
    connect(m_pRange, &CDoubleThresholdF::dataChanged, this, &CCaliperDetectorDistanceTab::dataChanged);
    connect(m_pMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorDistanceTab::onDistanceModeChanged);
    fw()->registerLanguageSwitch(this);
}

CCaliperDetectorDistanceTab::~CCaliperDetectorDistanceTab() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetectorDistanceTab::reloadString()
{
    m_pRange->setLabel(tr("m_Distance"));
    m_pRange->setSuffix(tr("m_px"));
    m_pModeLabel->setText(tr("m_Distance mode"));
    retranslateItems(m_pMode, kModes, [](const char* key) { return CCaliperDetectorDistanceTab::tr(key); });
}

void CCaliperDetectorDistanceTab::updateRange()
{
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QSize s = job->imageSize();
    const double d = std::sqrt(double(s.width()) * s.width() + double(s.height()) * s.height());
    m_pRange->setRange(float(-d), float(d));
}

void CCaliperDetectorDistanceTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    CDtc_Caliper* c = caliperOf(info);
    if (!c) return;
    const QSignalBlocker blockRange(m_pRange);
    const QSignalBlocker blockMode(m_pMode);
    auto marker = [&] {
        const bool both = c->m_nNumValidRay[0] >= 1 && c->m_nNumValidRay[1] >= 1;
        m_pRange->setResult(both ? float(c->m_dDistance) : m_pRange->startValueRange());
    };
    marker();
    if (resultOnly) return;
    updateRange();
    marker();
    m_pRange->setValues(float(c->m_dDistanceMin), float(c->m_dDistanceMax), false);
    m_pRange->setInvert(c->m_bDistanceInvert);
    const int index = m_pMode->findData(c->m_eDistanceMode);
    if (index >= 0) m_pMode->setCurrentIndex(index);
}

void CCaliperDetectorDistanceTab::uploadData()
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (!info) return;
    CDtc_Caliper* c = info->caliper();
    c->m_bDistanceInvert = m_pRange->isInverted();
    c->m_dDistanceMin = m_pRange->minimumValue(false);
    c->m_dDistanceMax = m_pRange->maximumValue(false);
    if (m_pMode->currentIndex() >= 0) c->m_eDistanceMode = m_pMode->currentData().toInt();
}

void CCaliperDetectorDistanceTab::onDistanceModeChanged(int index)
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (index >= 0 && info) {
        CDtc_Caliper* c = info->caliper();
        c->m_eDistanceMode = m_pMode->itemData(index).toInt();
        // The mean of all rays has no single displayed ray: show ray 0.
        if (c->m_eDistanceMode == CALIPER_DISTANCE_MEAN) {
            for (int k = 0; k < 2; ++k) {
                c->m_nDisplayRay[k] = 0;
                c->m_bAutoDisplayRay[k] = false;
            }
        }
    }
    emit dataChanged();
}

void CCaliperDetectorDistanceTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperDistance.html"));
}

// ================================================================== tab host

CCaliperDetectorWidget::CCaliperDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    CSensorType* type = fw()->sensorType();
    if (type && type->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabs->addTab(m_pChannelTab, QString());
    }
    m_pProbeTab = new CCaliperDetectorProbeTab();
    m_pDistanceTab = new CCaliperDetectorDistanceTab();
    m_pTabs->addTab(m_pProbeTab, QString());
    m_pTabs->addTab(m_pDistanceTab, QString());
    m_pTabs->setCurrentIndex(0);
    setAutoFillBackground(true);
    reloadString();
    if (m_pChannelTab) connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CCaliperDetectorWidget::onChannelDataChanged);
    connect(m_pProbeTab, &CCaliperDetectorProbeTab::dataChanged, this, &CCaliperDetectorWidget::onDataChangedProbeTab);
    connect(m_pDistanceTab, &CCaliperDetectorDistanceTab::dataChanged, this, &CCaliperDetectorWidget::onDataChangedDistanceTab);
}

CCaliperDetectorWidget::~CCaliperDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetectorWidget::reloadString()
{
    int i = 0;
    if (m_pChannelTab) m_pTabs->setTabText(i++, tr("m_Channel"));
    m_pTabs->setTabText(i++, tr("m_Probe"));
    m_pTabs->setTabText(i, tr("m_Distance"));
}

void CCaliperDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CCaliperDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    if (m_pInfo) disconnectSignal();
    m_pInfo = qobject_cast<CCaliperDetectorInfo*>(info);
    if (!m_pInfo) return;
    connect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CCaliperDetectorWidget::onExecutionCompleted);
    connect(m_pInfo, &CDetectorInfo::nameChanged, this, &CCaliperDetectorWidget::onExecutionCompleted);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pProbeTab->updateData(info, false);
    m_pDistanceTab->updateData(info, false);
    // A page not on screen does not pass a new size on by itself (texts and
    // visible rows follow the data): the host asks for every page.
    for (int i = 0; i < m_pTabs->count(); ++i) m_pTabs->widget(i)->updateGeometry();
    m_pTabs->updateGeometry();
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

void CCaliperDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pProbeTab->uploadData();
    m_pDistanceTab->uploadData();
}

void CCaliperDetectorWidget::disconnectSignal()
{
    if (!m_pInfo) return;
    disconnect(m_pInfo, nullptr, this, nullptr);
    m_pInfo = nullptr;
}

void CCaliperDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pProbeTab->updateData(m_pInfo, true);
    m_pDistanceTab->updateData(m_pInfo, true);
}

void CCaliperDetectorWidget::onChannelDataChanged()
{
    if (!m_pInfo || !m_pChannelTab) return;
    m_pChannelTab->uploadData();
    markJobChanged();
    m_pInfo->execute();
}

void CCaliperDetectorWidget::onDataChangedProbeTab()
{
    markJobChanged();
    m_pProbeTab->uploadData();
    if (m_pInfo) m_pInfo->execute();
}

void CCaliperDetectorWidget::onDataChangedDistanceTab()
{
    markJobChanged();
    m_pDistanceTab->uploadData();
    if (m_pInfo) m_pInfo->execute();
}

void CCaliperDetectorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pProbeTab->setDialogVisible(true);
}

void CCaliperDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pProbeTab->setDialogVisible(false);
    QWidget::hideEvent(event);
}

// ================================================================== result widget

CCaliperResultWidget::CCaliperResultWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    m_pDistanceLabel = new QLabel(this);
    m_pDistance = edit();
    grid->addWidget(m_pDistanceLabel, 0, 0);
    grid->addWidget(m_pDistance, 0, 1);
    for (int k = 0; k < 2; ++k) {
        m_pScoreLabel[k] = new QLabel(this);
        m_pScore[k] = edit();
        m_pXLabel[k] = new QLabel(this);
        m_pX[k] = edit();
        m_pYLabel[k] = new QLabel(this);
        m_pY[k] = edit();
        const int col = k == 0 ? 0 : 3;
        grid->addWidget(m_pScoreLabel[k], 1, col);
        grid->addWidget(m_pScore[k], 1, col + 1);
        grid->addWidget(m_pXLabel[k], 2, col);
        grid->addWidget(m_pX[k], 2, col + 1);
        grid->addWidget(m_pYLabel[k], 3, col);
        grid->addWidget(m_pY[k], 3, col + 1);
    }
    grid->setColumnMinimumWidth(2, 10);
    grid->setColumnStretch(5, 1);
    reloadString();
    fw()->registerLanguageSwitch(this);
}

CCaliperResultWidget::~CCaliperResultWidget() { fw()->unregisterLanguageSwitch(this); }

void CCaliperResultWidget::reloadString()
{
    m_pDistanceLabel->setText(tr("m_Distance"));
    for (int k = 0; k < 2; ++k) {
        m_pScoreLabel[k]->setText(tr("m_Score %1").arg(k + 1));
        m_pXLabel[k]->setText(tr("m_Pos%1 X").arg(k + 1));
        m_pYLabel[k]->setText(tr("m_Pos%1 Y").arg(k + 1));
    }
}

void CCaliperResultWidget::updateResultData(CDetectorInfo* info)
{
    CDtc_Caliper* c = caliperOf(info);
    if (!c) return;
    m_pDistance->setText(QString::number(c->m_dDistance, 'f', 1) + QLatin1Char(' ') + tr("m_px"));
    for (int k = 0; k < 2; ++k) {
        if (c->m_nNumValidRay[k] < 1 || (k == 0 && c->m_eProbeType == CALIPER_ONE_ROI_DISTANCE)) {
            for (QLineEdit* e : {m_pScore[k], m_pX[k], m_pY[k]}) e->setText(tr("m_n/a"));
            continue;
        }
        m_pScore[k]->setText(QString::number(c->m_dSearchScore[k], 'f', 1));
        m_pX[k]->setText(QString::number(c->m_dResultCol[k], 'f', 1) + QLatin1Char(' ') + tr("m_px"));
        m_pY[k]->setText(QString::number(c->m_dResultRow[k], 'f', 1) + QLatin1Char(' ') + tr("m_px"));
    }
}

QList<int> CCaliperResultWidget::getResultParamStrings(QString&) { return {}; }

// ================================================================== tool entry

CCaliperDetector::CCaliperDetector()
{
    fw()->registerLanguageSwitch(this);
    reloadString();
}

CCaliperDetector::CCaliperDetector(const CCaliperDetector& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget), m_strName(other.m_strName),
      m_strDescription(other.m_strDescription)
{
    fw()->registerLanguageSwitch(this);
}

CCaliperDetector::~CCaliperDetector() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetector::reloadString()
{
    m_strName = QCoreApplication::translate("CCaliperDetector", "m_Caliper");
    m_strDescription = QCoreApplication::translate("QApplication", "m_Measure geometric properties in the captured image");
}

bool CCaliperDetector::activate()
{
    QJUi::openDetectorPage(QStringLiteral("ZcDetectorCaliper.html"));
    return true;
}

bool CCaliperDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CCaliperDetector::widget()
{
    if (!m_pWidget) {
        m_pWidget = new CCaliperDetectorWidget();
        // The framework may have bound an instance before the host existed.
        if (m_pDetectorInfo) m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CCaliperDetector::id() { return QString::fromLatin1(QJDetectors::caliper.id); }
int CCaliperDetector::showDetectorList() { return 1; }
QString CCaliperDetector::detectorName() { return QStringLiteral("Caliper"); }
QString CCaliperDetector::description() { return m_strDescription; }
QString CCaliperDetector::iconFilePath() { return QStringLiteral("Caliper.png"); }

void CCaliperDetector::uploadData()
{
    if (m_pWidget) m_pWidget->uploadData();
}

QWidget* CCaliperDetector::resultWidget()
{
    if (!m_pResultWidget) m_pResultWidget = new CCaliperResultWidget();
    return m_pResultWidget;
}

void CCaliperDetector::showResultHelp()
{
    QJUi::showSensorResultHelp();
}

void CCaliperDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget) m_pWidget->updateData(info);
}

void CCaliperDetector::disconnectSignal()
{
    if (m_pWidget) m_pWidget->disconnectSignal();
}
