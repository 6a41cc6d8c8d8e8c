#pragma once
#include "Dalvin_global.h"
#include <ITranslatable.h>
#include <QMainWindow>
#include <QPointer>

class CImageWindow;
class CImageWidgetOverlay;
class CHelpWidget;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QLabel;
class QPushButton;
class QAction;
class QMenu;
class CJob;
class CDetectorInfo;
namespace PaneSupport {
class SidePaneFitter;
}

// The framework's main window: the tool list (detectors the plug-ins and the
// capability table offer), the job's detector list (add, remove, rename,
// select), the image window with every overlay, the current detector's tab
// host and result widget, the help pane, and the File / Job / Language menus.
class DALVIN_EXPORT CMainWindow : public QMainWindow, public ITranslatable
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget* parent = nullptr);
    ~CMainWindow() override;

    CImageWindow* imageWindow() const { return m_pImageWindow; }
    CHelpWidget* helpWidget() const { return m_pHelp; }
    QListWidget* toolList() const { return m_pToolList; }
    QListWidget* detectorList() const { return m_pDetectorList; }

    // Refills the tool list from the framework's tool entries.
    void refreshToolList();
    // Refills the detector list from the active job.
    void refreshDetectorList();
    // Shows the tab host and result widget of the current detector.
    void showCurrentDetector();
    // The status line's verdict, and the job list's entries by their last runs'
    // verdicts; `ran` has just run with `ranPass`, before its run is recorded.
    void showResultSummary(const QString& text, bool pass, const CDetectorInfo* ran = nullptr, bool ranPass = false);
    // The current detector's result view from its instance's results now.
    void refreshResultView();
    // The position-control region shape of the current pattern detector
    // (shape code, 255 none) on its overlay.
    void setPositionControl(unsigned char shape, CImageWidgetOverlay* overlay = nullptr);
    unsigned char positionControl() const { return m_ucPositionControl; }
    // Called by detectors after their first run following a teach.
    void onFinishExecuteFirst();
    // Edge search order of the edge alignment view (0 horizontal first).
    int eivEdgeSearchOrder() const { return m_nEdgeSearchOrder; }
    void setEdgeSearchOrder(int order) { m_nEdgeSearchOrder = order; }
    void setCurrentButton(int button);
    int currentButton() const { return m_nCurrentButton; }
    void updateFlashInfo();
    void reloadString() override;

public slots:
    void onOpenImage();
    void onOpenJob();
    void onSaveJob();
    void onSaveJobAs();
    void onExportBlocks();
    void onImportBlocks();
    void onRunJob();
    void onAddDetector();
    void onRemoveDetector();
    void onRenameDetector();

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void onDetectorSelectionChanged();
    void onToolActivated();

private:
    // Parts of the window, built by the constructor in this order.
    QWidget* buildToolColumn();
    QSplitter* buildCentre();
    void connectControls();
    void buildMenus();
    void updateTitle();
    // View mode: the changing actions hidden, the job buttons disabled. The banner
    // says so, and that the job of `sensor` (its name and address) is not the
    // sensor's own but offline on the sample image.
    void applyViewMode(const QString& sensor);
    bool confirmDiscard();
    static void sizeForCurrentOnly(QStackedWidget* area);

    CImageWindow* m_pImageWindow;
    CHelpWidget* m_pHelp;
    PaneSupport::SidePaneFitter* m_pPaneFitter = nullptr;
    QListWidget* m_pToolList;
    QListWidget* m_pDetectorList;
    QStackedWidget* m_pTabArea;
    QStackedWidget* m_pResultArea;
    QLabel* m_pToolLabel;
    QLabel* m_pJobLabel;
    QLabel* m_pStatus;
    // The last summary, redrawn in a new language.
    void showVerdict();
    QString m_summaryName;
    bool m_summaryPass = false;
    QPushButton *m_pAddBtn, *m_pRemoveBtn, *m_pRenameBtn, *m_pRunBtn;
    QMenu *m_pFileMenu, *m_pJobMenu, *m_pLanguageMenu, *m_pHelpMenu;
    QList<QAction*> m_actions;
    unsigned char m_ucPositionControl = 255;
    int m_nEdgeSearchOrder = 0;
    int m_nCurrentButton = 0;
    bool m_bRefreshing = false;
    // The user answered the close prompt: a later close (the framework's stop
    // after the event loop ended) must not ask again.
    bool m_bCloseConfirmed = false;
    // Where Open image starts: the folder the last image came from (this
    // session's, else the one kept from an earlier start), else "Images".
    QString m_strImageFolder;
};
