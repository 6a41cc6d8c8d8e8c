#include "CMainWindow.h"
#include "ConfigLanguage.h"

#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CDetectorUI.h"
#include "CImageWidget.h"
#include "CImageWidgetOverlay.h"
#include "CImageWindow.h"
#include "CJob.h"
#include "CSensor.h"
#include "CSensorType.h"
#include "CResultUI.h"
#include "PaneSupport.h"

#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CTarrow.h>
#include <Detector.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QActionGroup>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <CTextCatalog.h>

namespace {
QIcon toolIcon(CDetectorUI* entry)
{
    const QString file = entry->iconFilePath();
    if (file.isEmpty()) return QIcon();
    QIcon icon = CCustomisationManager::getInstance()->getIcon(file);
    if (icon.isNull()) icon = QIcon(CTarrow::currentPath() + QStringLiteral("/Images/") + file);
    return icon;
}
}

namespace {
// The job list's entries are green or red by their last verdict. The style's
// selection painted the selected entry's text in the highlight's text colour,
// so the entry a person works on hid whether it passed. A selected entry with
// a verdict gets a pale highlight framed in the highlight colour instead, and
// keeps its verdict colour.
class VerdictItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(option.state & QStyle::State_Selected) || !index.data(Qt::ForegroundRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const QColor highlight = option.palette.color(group, QPalette::Highlight);
        QColor pale = highlight;
        pale.setAlpha(50);
        painter->save();
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Base));
        painter->fillRect(option.rect, pale);
        painter->setPen(QPen(highlight, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};
} // namespace

namespace {
// A stack of result pages as tall as the page shown for a given width. The stack's own
// layout answers with the tallest of all its pages, hidden ones included: a colour list's
// three rows, whose labels wrap, stood two rows apart and scrolled under a contour result
// with its notice that was no longer on show.
class ShownPageStack : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;
    bool hasHeightForWidth() const override
    {
        const QWidget* page = currentWidget();
        return page && page->hasHeightForWidth();
    }
    int heightForWidth(int width) const override
    {
        const QWidget* page = currentWidget();
        return page ? page->heightForWidth(width) : -1;
    }
};
} // namespace

CMainWindow::CMainWindow(QWidget* parent) : QMainWindow(parent)
{
    CDalvin* fw = CDalvin::getInstance();
    m_pImageWindow = new CImageWindow(this);

    QWidget* left = buildToolColumn();
    QSplitter* centre = buildCentre();

    auto* main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(left);
    main->addWidget(centre);
    main->setStretchFactor(1, 1);
    // Launched for a found sensor (a name or an address on the command line): the
    // job is still edited offline on the sample image, and the banner says so.
    auto* central = new QWidget(this);
    auto* cv = new QVBoxLayout(central);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    auto* banner = new QLabel(central);
    banner->setObjectName(QStringLiteral("offlineBanner"));
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("QLabel{background:#fff3c4;color:#5a4300;border-bottom:1px solid #d8b64a;padding:4px 8px;}"));
    banner->setVisible(!fw->sensor()->name().isEmpty() || !fw->sensor()->ipAddress().isEmpty());
    cv->addWidget(banner);
    cv->addWidget(main, 1);
    setCentralWidget(central);

    m_pHelp = new CHelpWidget(CTarrow::currentPath() + QStringLiteral("/Help"));
    // The window may open in a language remembered from the last start.
    m_pHelp->setLocale(fw->currentLanguage());
    auto* helpDock = new QDockWidget(tr("m_Help"), this);
    helpDock->setObjectName(QStringLiteral("help"));
    helpDock->setWidget(m_pHelp);
    addDockWidget(Qt::RightDockWidgetArea, helpDock);
    // no narrower than its buttons in the language shown (the layout's minimum),
    // else a narrow pane: the detector's tabs and results need the width more
    m_pPaneFitter = new PaneSupport::SidePaneFitter(this, main, helpDock, 280);

    // The pointer's position and the zoom choice sit in the status bar: the
    // image keeps the height a bar above it would take. The zoom stays at the
    // right edge; the verdict, whose length changes, stands to its left.
    const QList<QWidget*> imageControls = m_pImageWindow->controls();
    statusBar()->addWidget(imageControls.value(0), 1);
    m_pStatus = new QLabel(this);
    statusBar()->addPermanentWidget(m_pStatus);
    statusBar()->addPermanentWidget(imageControls.value(1));

    buildMenus();
    connectControls();
    fw->registerLanguageSwitch(this);
    reloadString();
    resize(1280, 800);
}

// Left: the tools and the job.
QWidget* CMainWindow::buildToolColumn()
{
    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    m_pToolLabel = new QLabel(left);
    m_pToolList = new QListWidget(left);
    m_pToolList->setIconSize(QSize(24, 24));
    m_pAddBtn = new QPushButton(left);
    m_pJobLabel = new QLabel(left);
    m_pDetectorList = new QListWidget(left);
    m_pDetectorList->setItemDelegate(new VerdictItemDelegate(m_pDetectorList));
    // Two rows: three buttons side by side need more than the column in some
    // languages ("Entfernen", "Umbenennen", "Ausführen").
    auto* jobButtons = new QGridLayout();
    m_pRemoveBtn = new QPushButton(left);
    m_pRenameBtn = new QPushButton(left);
    m_pRunBtn = new QPushButton(left);
    jobButtons->addWidget(m_pRemoveBtn, 0, 0);
    jobButtons->addWidget(m_pRenameBtn, 0, 1);
    jobButtons->addWidget(m_pRunBtn, 1, 0, 1, 2);
    lv->addWidget(m_pToolLabel);
    lv->addWidget(m_pToolList, 2);
    lv->addWidget(m_pAddBtn);
    lv->addSpacing(8);
    lv->addWidget(m_pJobLabel);
    lv->addWidget(m_pDetectorList, 2);
    lv->addLayout(jobButtons);
    left->setMinimumWidth(240);
    return left;
}

// Centre: the image above the current detector's tabs and result.
QSplitter* CMainWindow::buildCentre()
{
    auto* centre = new QSplitter(Qt::Vertical, this);
    centre->addWidget(m_pImageWindow);
    // The results stand under the tabs, each pane of the splitter: both get the
    // column's full width, which a 1280-pixel screen cannot give them side by side.
    m_pTabArea = new QStackedWidget(centre);
    auto* placeholder = new QLabel(m_pTabArea);
    placeholder->setObjectName(QStringLiteral("selectDetector"));
    m_pTabArea->addWidget(placeholder);
    m_pResultArea = new ShownPageStack(centre);
    m_pResultArea->addWidget(new QWidget(m_pResultArea));
    // Tabs and results keep the size their contents need; where the window is
    // smaller they scroll instead of squeezing their controls.
    QList<QScrollArea*> scrolls;
    for (QWidget* area : {static_cast<QWidget*>(m_pTabArea), static_cast<QWidget*>(m_pResultArea)}) {
        auto* scroll = new PaneSupport::PageScrollArea(centre);
        scrolls.append(scroll);
        scroll->setObjectName(area == m_pTabArea ? QStringLiteral("tabScroll") : QStringLiteral("resultScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(area);
        new PaneSupport::ScrollAreaFollower(scroll);
        centre->addWidget(scroll);
    }
    new PaneSupport::PageWheelGuard(centre, scrolls);
    centre->setChildrenCollapsible(false);
    centre->setObjectName(QStringLiteral("centre"));
    new PaneSupport::ImageShareKeeper(centre, this, m_pImageWindow);
    centre->setStretchFactor(0, 3);
    centre->setStretchFactor(1, 1);
    centre->setStretchFactor(2, 0);
    return centre;
}

void CMainWindow::connectControls()
{
    connect(m_pAddBtn, &QPushButton::clicked, this, &CMainWindow::onAddDetector);
    connect(m_pToolList, &QListWidget::itemDoubleClicked, this, &CMainWindow::onToolActivated);
    connect(m_pRemoveBtn, &QPushButton::clicked, this, &CMainWindow::onRemoveDetector);
    connect(m_pRenameBtn, &QPushButton::clicked, this, &CMainWindow::onRenameDetector);
    connect(m_pRunBtn, &QPushButton::clicked, this, &CMainWindow::onRunJob);
    connect(m_pDetectorList, &QListWidget::currentRowChanged, this, &CMainWindow::onDetectorSelectionChanged);
    connect(CDalvin::getInstance(), &CDalvin::helpRequested, m_pHelp, &CHelpWidget::showHelp);
    // Help pages follow the language (Help/<language>/, English as fallback).
    connect(CDalvin::getInstance(), &CDalvin::languageChanged, this, [this](const QString& language) {
        m_pHelp->setLocale(language);
        const QString page = CDalvin::getInstance()->currentHelpPage();
        if (!page.isEmpty()) m_pHelp->showHelp(page);
    });
    connect(m_pImageWindow->imageWidget(), &CImageWidget::mousePositionChanged, this, [this](QPointF p, int) {
        const QString value = m_pImageWindow->imageWidget()->pixelText(p.y(), p.x());
        m_pImageWindow->setInfoText(QStringLiteral("x %1  y %2  %3").arg(qRound(p.x())).arg(qRound(p.y())).arg(value));
    });
    connect(m_pImageWindow->imageWidget(), &CImageWidget::mousePositionChanged, this, [this](QPointF p, int) {
        // Detectors take display coordinates (image widget pixels at the current zoom).
        CJob* job = CDalvin::getInstance()->activeJob();
        if (CDetectorInfo* info = job ? job->getCurrentDetector() : nullptr)
            info->onMousePositionChanged(m_pImageWindow->imageWidget()->imageToDisplay(p.y(), p.x()));
    });
}

CMainWindow::~CMainWindow()
{
    // Tab hosts and result widgets belong to the tool entries, not to this window.
    for (QStackedWidget* area : {m_pTabArea, m_pResultArea}) {
        while (area->count() > 1) {
            QWidget* w = area->widget(1);
            area->removeWidget(w);
            w->hide();
            w->setParent(nullptr);
        }
    }
    if (CDalvin* fw = CDalvin::existingInstance()) fw->unregisterLanguageSwitch(this);
}

void CMainWindow::buildMenus()
{
    m_pFileMenu = menuBar()->addMenu(QString());
    m_pJobMenu = menuBar()->addMenu(QString());
    m_pLanguageMenu = menuBar()->addMenu(QString());
    m_pHelpMenu = menuBar()->addMenu(QString());
    auto add = [this](QMenu* menu, const char* key, const QKeySequence& keys, void (CMainWindow::*slot)()) {
        QAction* a = menu->addAction(QString(), this, slot);
        a->setProperty("textKey", QByteArray(key));
        if (!keys.isEmpty()) a->setShortcut(keys);
        m_actions.append(a);
        return a;
    };
    add(m_pFileMenu, "m_Open image...", QKeySequence(Qt::CTRL | Qt::Key_I), &CMainWindow::onOpenImage);
    m_pFileMenu->addSeparator();
    add(m_pFileMenu, "m_Open job...", QKeySequence::Open, &CMainWindow::onOpenJob);
    add(m_pFileMenu, "m_Save job", QKeySequence::Save, &CMainWindow::onSaveJob);
    add(m_pFileMenu, "m_Save job as...", QKeySequence::SaveAs, &CMainWindow::onSaveJobAs);
    m_pFileMenu->addSeparator();
    add(m_pFileMenu, "m_Export parameter blocks...", QKeySequence(), &CMainWindow::onExportBlocks);
    add(m_pFileMenu, "m_Import parameter blocks...", QKeySequence(), &CMainWindow::onImportBlocks);
    m_pFileMenu->addSeparator();
    QAction* quit = m_pFileMenu->addAction(QString(), this, &QWidget::close);
    quit->setProperty("textKey", QByteArray("m_Exit"));
    quit->setShortcut(QKeySequence::Quit);
    m_actions.append(quit);
    add(m_pJobMenu, "m_Run job", QKeySequence(Qt::Key_F5), &CMainWindow::onRunJob);
    add(m_pJobMenu, "m_Add detector", QKeySequence(), &CMainWindow::onAddDetector);
    add(m_pJobMenu, "m_Rename detector...", QKeySequence(Qt::Key_F2), &CMainWindow::onRenameDetector);
    add(m_pJobMenu, "m_Remove detector", QKeySequence::Delete, &CMainWindow::onRemoveDetector);
    auto* group = new QActionGroup(this);
    for (const QString& lang : CDalvin::getInstance()->availableLanguages()) {
        QAction* a = m_pLanguageMenu->addAction(CTextCatalog::languageName(lang));
        a->setCheckable(true);
        a->setChecked(lang == CDalvin::getInstance()->currentLanguage());
        group->addAction(a);
        connect(a, &QAction::triggered, this, [lang] {
            CDalvin::getInstance()->switchLanguage(lang);
            ConfigLanguage::remember(lang);
        });
    }
    QAction* help = m_pHelpMenu->addAction(QString(), this, [] { CDalvin::getInstance()->setHelp(CDalvin::startHelpPage()); });
    help->setProperty("textKey", QByteArray("m_Getting started"));
    m_actions.append(help);
}

void CMainWindow::reloadString()
{
    m_pFileMenu->setTitle(tr("m_File"));
    m_pJobMenu->setTitle(tr("m_Job"));
    m_pLanguageMenu->setTitle(tr("m_Language"));
    m_pHelpMenu->setTitle(tr("m_Help"));
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("help"))) {
        dock->setWindowTitle(tr("m_Help"));
        // the pane's buttons in this language decide how narrow it may be
        m_pHelp->setButtonText(tr("Home"), tr("Prev"), tr("Next"), tr("Print"));
    }
    for (QAction* a : qAsConst(m_actions)) a->setText(tr(a->property("textKey").toByteArray().constData()));
    m_pToolLabel->setText(tr("m_Detectors"));
    m_pImageWindow->retranslate();
    if (auto* placeholder = findChild<QLabel*>(QStringLiteral("selectDetector"))) placeholder->setText(tr("m_Select a detector"));
    m_pAddBtn->setText(tr("m_Add to job"));
    // The verdict and the current detector's result values, in the new language.
    if (!m_summaryName.isEmpty())
        showResultSummary(m_summaryName, m_summaryPass);
    m_pRemoveBtn->setText(tr("m_Remove"));
    m_pRenameBtn->setText(tr("m_Rename"));
    // Buttons as narrow as their text allows (not the style's 80 pixels): the
    // left column stays narrow in every language.
    m_pRunBtn->setText(tr("m_Run"));
    for (QPushButton* b : {m_pAddBtn, m_pRemoveBtn, m_pRenameBtn, m_pRunBtn})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * b->fontMetrics().averageCharWidth() + 8);
    refreshToolList();
    // the left column at least as wide as its buttons and tool names in this language
    if (QWidget* left = m_pRemoveBtn->parentWidget()) {
        int names = 0;
        for (int i = 0; i < m_pToolList->count(); ++i)
            names = qMax(names, m_pToolList->fontMetrics().horizontalAdvance(m_pToolList->item(i)->text()));
        const int list = names + m_pToolList->iconSize().width() + 4 * m_pToolList->fontMetrics().averageCharWidth() +
                         2 * m_pToolList->frameWidth();
        m_pToolList->setMinimumWidth(qMin(list, 360));
        left->setMinimumWidth(0);
        left->setMinimumWidth(qMax(240, left->minimumSizeHint().width()));
    }
    refreshDetectorList();
    // both side panes as wide as this language's texts need
    m_pPaneFitter->fit();
    updateTitle();
}

void CMainWindow::updateTitle()
{
    CDalvin* fw = CDalvin::getInstance();
    CJob* job = fw->activeJob();
    QString title = fw->appliactionTitle();
    const QString sensorName = fw->sensor()->name(), address = fw->sensor()->ipAddress();
    QString who = sensorName;
    if (!address.isEmpty()) who += sensorName.isEmpty() ? address : QStringLiteral(" (") + address + QLatin1Char(')');
    // The program never links to the sensor: looking at its job is offline too.
    if (!who.isEmpty()) title += QStringLiteral(" - ") + who + QStringLiteral(" - ") + tr("m_offline");
    applyViewMode(who);
    if (fw->isViewMode()) title += QStringLiteral(" - ") + tr("m_view only");
    if (!fw->jobFilePath().isEmpty()) title += QStringLiteral(" - ") + QFileInfo(fw->jobFilePath()).fileName();
    if (job && job->isChanged()) title += QStringLiteral(" *");
    setWindowTitle(title);
    m_pJobLabel->setText(tr("m_Job") + QStringLiteral(": ") + (job ? job->name() : QString()));
}

void CMainWindow::applyViewMode(const QString& sensor)
{
    const bool view = CDalvin::getInstance()->isViewMode();
    static const char* const kChanging[] = {"m_Save job", "m_Save job as...", "m_Export parameter blocks...",
                                            "m_Import parameter blocks...", "m_Add detector", "m_Rename detector...",
                                            "m_Remove detector"};
    for (QAction* a : qAsConst(m_actions)) {
        const QByteArray key = a->property("textKey").toByteArray();
        for (const char* changing : kChanging)
            if (key == changing) a->setVisible(!view);
    }
    if (view)
        for (QPushButton* b : {m_pAddBtn, m_pRemoveBtn, m_pRenameBtn}) b->setEnabled(false);
    auto* banner = findChild<QLabel*>(QStringLiteral("offlineBanner"));
    if (!banner) return;
    if (view && sensor.isEmpty())
        banner->setText(tr("m_View mode: you can look at the job, the image and the results; nothing can be changed, taught or saved."));
    else if (view)
        banner->setText(tr("m_View mode, offline: the job is shown on the sample image, not on the sensor %1; nothing can be changed, taught or saved.").arg(sensor));
    else if (!sensor.isEmpty())
        banner->setText(tr("m_This job is edited offline on the sample image; nothing is sent to the sensor %1.").arg(sensor));
    banner->setVisible(view || !sensor.isEmpty());
}

void CMainWindow::refreshToolList()
{
    CDalvin* fw = CDalvin::getInstance();
    const QString current = m_pToolList->currentItem() ? m_pToolList->currentItem()->data(Qt::UserRole).toString() : QString();
    m_pToolList->clear();
    for (const QString& id : fw->detectorIds()) {
        CDetectorUI* entry = fw->getNavigatable(id);
        if (!entry) continue;
        auto* item = new QListWidgetItem(toolIcon(entry), QCoreApplication::translate("CMainWindow", ("m_" + entry->detectorName()).toUtf8().constData()), m_pToolList);
        item->setData(Qt::UserRole, id);
        item->setToolTip(entry->description());
        if (id == current) m_pToolList->setCurrentItem(item);
    }
    m_pAddBtn->setEnabled(m_pToolList->count() > 0 && !fw->isViewMode());
}

void CMainWindow::refreshDetectorList()
{
    CJob* job = CDalvin::getInstance()->activeJob();
    m_bRefreshing = true;
    m_pDetectorList->clear();
    if (job) {
        for (int i = 0; i < job->detectorCount(); ++i) {
            CDetectorInfo* info = job->detectorInfoAt(i);
            CDetectorUI* entry = CDalvin::getInstance()->getNavigatable(info->handlerId());
            auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(i + 1).arg(info->name()), m_pDetectorList);
            if (entry) item->setIcon(toolIcon(entry));
            if (info->runCount() > 0) item->setForeground(info->lastPass() ? QColor(0, 130, 0) : QColor(200, 0, 0));
        }
        m_pDetectorList->setCurrentRow(job->currentDetectorIndex());
        connect(job, &CJob::changed, this, &CMainWindow::updateTitle, Qt::UniqueConnection);
        // after a run of the whole job the view shows what the run found
        connect(job, &CJob::executed, this, &CMainWindow::refreshResultView, Qt::UniqueConnection);
    }
    // the job's entries readable without scrolling sideways, as the tool names are
    int names = 0;
    for (int i = 0; i < m_pDetectorList->count(); ++i)
        names = qMax(names, m_pDetectorList->fontMetrics().horizontalAdvance(m_pDetectorList->item(i)->text()));
    const int icon = qMax(m_pDetectorList->iconSize().width(), m_pDetectorList->style()->pixelMetric(QStyle::PM_SmallIconSize));
    const int list = names + icon + 3 * m_pDetectorList->fontMetrics().averageCharWidth() +
                     2 * m_pDetectorList->frameWidth() + m_pDetectorList->verticalScrollBar()->sizeHint().width();
    if (list > m_pDetectorList->minimumWidth()) {
        m_pDetectorList->setMinimumWidth(qMin(list, 380));
        if (QWidget* left = m_pDetectorList->parentWidget()) {
            left->setMinimumWidth(0);
            left->setMinimumWidth(qMax(240, left->minimumSizeHint().width()));
        }
    }
    m_bRefreshing = false;
    // The verdict is the current detector's: renamed, it goes by its new name.
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    if (current && current->runCount() > 0 && !m_summaryName.isEmpty() && m_summaryName != current->name()) {
        m_summaryName = current->name();
        showVerdict();
    }
    const bool has = current && !CDalvin::getInstance()->isViewMode();
    m_pRemoveBtn->setEnabled(has);
    m_pRenameBtn->setEnabled(has);
    updateTitle();
}

namespace {
// A stack is as large as its largest page: the pages of every detector used so
// far, or every tab of a detector, would widen the one on screen, and a page
// not on screen that reflows taller would not even tell its stack. Pages not
// shown do not count (an ignored size policy); each keeps its own policy for
// when it is shown again.
// A minimum size a page set itself counts even then, and it replaces what the
// page's layout needs: it is dropped while the page is hidden; on screen its
// height is raised to what the layout needs (a floor, never a squeeze) and its
// width is left to the layout, which knows how narrow the page may become.
template <class Stack>
void sizeForCurrentPage(Stack* stack)
{
    static const char* const kOwnPolicy = "zentoOwnSizePolicy";
    static const char* const kOwnMinimum = "zentoOwnMinimumSize";
    QWidget* current = stack->currentWidget();
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* page = stack->widget(i);
        if (!page->property(kOwnPolicy).isValid()) {
            page->setProperty(kOwnPolicy, QVariant::fromValue(page->sizePolicy()));
            page->setProperty(kOwnMinimum, page->minimumSize());
        }
        const QSizePolicy own = page->property(kOwnPolicy).value<QSizePolicy>();
        const QSize ownMinimum = page->property(kOwnMinimum).toSize();
        if (page != current) {
            page->setSizePolicy(QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
            page->setMinimumSize(0, 0);
            continue;
        }
        page->setSizePolicy(own);
        const QSize need = page->minimumSizeHint();
        page->setMinimumSize(0, ownMinimum.height() > 0 ? qMax(ownMinimum.height(), need.height()) : 0);
    }
    stack->updateGeometry();
}
} // namespace

void CMainWindow::sizeForCurrentOnly(QStackedWidget* area) { sizeForCurrentPage(area); }

void CMainWindow::showCurrentDetector()
{
    CDalvin* fw = CDalvin::getInstance();
    CDetectorUI* entry = fw->currentToolEntry();
    QWidget* tabs = entry ? entry->widget() : nullptr;
    QWidget* result = entry ? entry->resultWidget() : nullptr;
    if (tabs) {
        if (m_pTabArea->indexOf(tabs) < 0) m_pTabArea->addWidget(tabs);
        // In view mode the pages can be browsed but none of their controls used
        // (no parameter, no teach); a host without tab pages is shown disabled.
        const bool view = fw->isViewMode();
        const QList<QTabWidget*> hosts = tabs->findChildren<QTabWidget*>();
        for (QTabWidget* t : hosts)
            for (int i = 0; i < t->count(); ++i) t->widget(i)->setEnabled(!view);
        if (hosts.isEmpty()) tabs->setEnabled(!view);
        PaneSupport::releaseFixedSize(tabs);
        m_pTabArea->setCurrentWidget(tabs);
        sizeForCurrentOnly(m_pTabArea);
        // only the tab on screen counts for the size; when another is chosen the
        // area sizes its pages again
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("tabScroll")))
            for (QTabWidget* t : tabs->findChildren<QTabWidget*>()) {
                sizeForCurrentPage(t);
                if (t->property("zentoRefitsArea").toBool()) continue;
                t->setProperty("zentoRefitsArea", true);
                connect(t, &QTabWidget::currentChanged, scroll, [t, scroll] {
                    sizeForCurrentPage(t);
                    QCoreApplication::postEvent(scroll, new QEvent(QEvent::LayoutRequest));
                });
            }
        // The lower part opens tall enough for the pages (at least 160 px, up to a limit
        // that leaves the image half the window; beyond it they scroll) and wide enough
        // for them, up to a limit that leaves the results their share.
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("tabScroll"))) {
            scroll->setMinimumHeight(qMin(qMax(160, tabs->minimumSizeHint().height()) + 4, 220));
            scroll->setMinimumWidth(qMin(tabs->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4, 330));
        }
    } else {
        m_pTabArea->setCurrentIndex(0);
        sizeForCurrentOnly(m_pTabArea);
    }
    if (result) {
        if (m_pResultArea->indexOf(result) < 0) {
            // Value fields no narrower than a typical value: a line edit's own
            // size hint ignores its text ("l3.9" for "-13.9 px").
            const int value = result->fontMetrics().horizontalAdvance(QStringLiteral("-0000.0 px")) + 14;
            for (QLineEdit* field : result->findChildren<QLineEdit*>())
                if (field->minimumWidth() < value && !qobject_cast<QAbstractSpinBox*>(field->parentWidget()) &&
                    !qobject_cast<QComboBox*>(field->parentWidget()))
                    field->setMinimumWidth(value);
            m_pResultArea->addWidget(result);
        }
        // The stack is as large as the result shown, not as its largest page: the
        // others are ignored by the layout until they are shown.
        for (int i = 1; i < m_pResultArea->count(); ++i) {
            QWidget* page = m_pResultArea->widget(i);
            if (!page->property("zentoPolicy").isValid()) page->setProperty("zentoPolicy", QVariant::fromValue(page->sizePolicy()));
            page->setSizePolicy(page == result ? page->property("zentoPolicy").value<QSizePolicy>()
                                               : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
        }
        // Tall enough for the result's rows (up to a limit; beyond it they scroll).
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("resultScroll"))) {
            scroll->setMinimumWidth(0);
            const int bar = scroll->horizontalScrollBar()->sizeHint().height();
            scroll->setMinimumHeight(qMin(result->minimumSizeHint().height() + 4, 90 + bar));
            scroll->setMaximumHeight(result->sizeHint().expandedTo(result->minimumSizeHint()).height() + bar + 4);
        }
        m_pResultArea->setCurrentWidget(result);
    } else {
        m_pResultArea->setCurrentIndex(0);
    }
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("resultScroll"))) scroll->setVisible(result != nullptr);
    CJob* job = fw->activeJob();
    if (job) {
        m_bRefreshing = true;
        m_pDetectorList->setCurrentRow(job->currentDetectorIndex());
        m_bRefreshing = false;
    }
    // The tool list shows the type of the job entry chosen, so that Add to job
    // adds another of the kind a person is looking at.
    if (CDetectorInfo* chosen = job ? job->getCurrentDetector() : nullptr)
        for (int i = 0; i < m_pToolList->count(); ++i)
            if (m_pToolList->item(i)->data(Qt::UserRole).toString() == chosen->handlerId()) {
                m_pToolList->setCurrentRow(i);
                break;
            }
    // The verdict in the status bar is the current detector's from its last
    // run, or none: another detector's verdict read beside this one's page
    // would be taken for its own.
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    m_summaryName = current && current->runCount() > 0 ? current->name() : QString();
    m_summaryPass = current && current->lastPass();
    showVerdict();
    const bool has = job && job->getCurrentDetector() && !fw->isViewMode();
    m_pRemoveBtn->setEnabled(has);
    m_pRenameBtn->setEnabled(has);
}

void CMainWindow::showVerdict()
{
    if (m_summaryName.isEmpty()) {
        m_pStatus->clear();
        return;
    }
    m_pStatus->setText(m_summaryName + QStringLiteral(": ") + (m_summaryPass ? tr("m_Pass") : tr("m_Fail")));
    m_pStatus->setStyleSheet(m_summaryPass ? QStringLiteral("color: #007a00; font-weight: bold;")
                                           : QStringLiteral("color: #c00000; font-weight: bold;"));
}

void CMainWindow::showResultSummary(const QString& name, bool pass, const CDetectorInfo* ran, bool ranPass)
{
    m_summaryName = name;
    m_summaryPass = pass;
    showVerdict();
    CJob* job = CDalvin::getInstance()->activeJob();
    if (!job) return;
    // Each entry by its last run's verdict, as the list is filled and as the status
    // line reads it. The instances' results are no verdict: a new image clears them
    // (a passing detector read as failed, red beside its status "Pass", until the
    // next whole run), and a detector not run yet holds a fail.
    for (int i = 0; i < job->detectorCount() && i < m_pDetectorList->count(); ++i) {
        CDetectorInfo* info = job->detectorInfoAt(i);
        if (info != ran && info->runCount() == 0) continue;
        const bool ok = info == ran ? ranPass : info->lastPass();
        m_pDetectorList->item(i)->setForeground(ok ? QColor(0, 130, 0) : QColor(200, 0, 0));
    }
    refreshResultView();
}

void CMainWindow::refreshResultView()
{
    CDalvin* fw = CDalvin::getInstance();
    CJob* job = fw->activeJob();
    if (CDetectorUI* entry = fw->currentToolEntry())
        if (auto* r = dynamic_cast<CResultUI*>(entry->resultWidget())) r->updateResultData(job ? job->getCurrentDetector() : nullptr);
}

void CMainWindow::setPositionControl(unsigned char shape, CImageWidgetOverlay* overlay)
{
    m_ucPositionControl = shape;
    if (overlay) m_pImageWindow->imageWidget()->showOverlayProperties(overlay);
}

void CMainWindow::onFinishExecuteFirst() { m_pImageWindow->imageWidget()->update(); }
void CMainWindow::setCurrentButton(int button) { m_nCurrentButton = button; }
void CMainWindow::updateFlashInfo()
{
    updateTitle();
    m_pImageWindow->imageWidget()->update();
}
