// The main window's actions: detectors added, removed and renamed, images and
// jobs opened and saved, parameter blocks exported and imported, and closing.
#include "CMainWindow.h"
#include "ConfigLanguage.h"

#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CJob.h"

#include <CFileDialog.h>
#include <CTarrow.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Where the job choosers start: the open job's folder (a person keeps a line's jobs and
// their blocks together), or where Qt's chooser last was when no job file is open yet.
QString jobFolder()
{
    const QString path = CDalvin::getInstance()->jobFilePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

void CMainWindow::onDetectorSelectionChanged()
{
    // Row changes that come while m_bRefreshing is set are dropped, so they cannot move the job's
    // current detector.
    if (m_bRefreshing) return;
    // With no row selected, currentRow() is -1, and that value is handed on as it is.
    CDalvin::getInstance()->setCurrentDetector(m_pDetectorList->currentRow());
}

void CMainWindow::onToolActivated() { onAddDetector(); }

void CMainWindow::onAddDetector()
{
    // The tool is identified by the string stored under Qt::UserRole, not by the text shown, so a
    // translated label does not affect which detector is added.
    QListWidgetItem* item = m_pToolList->currentItem();
    CDalvin* fw = CDalvin::getInstance();
    if (!item || fw->isViewMode()) return;
    if (!fw->addDetector(item->data(Qt::UserRole).toString()))
        QMessageBox::warning(this, windowTitle(), fw->lastError());
    // The list is refreshed after a failed add too, so it shows what the job holds in either case.
    refreshDetectorList();
}

void CMainWindow::onRemoveDetector()
{
    CDalvin* fw = CDalvin::getInstance();
    CJob* job = fw->activeJob();
    // Without a job or a current detector there is nothing to remove, so the index below is asked
    // for only when one is selected.
    if (!job || !job->getCurrentDetector()) return;
    fw->removeDetector(job->currentDetectorIndex());
    refreshDetectorList();
}

void CMainWindow::onRenameDetector()
{
    CDalvin* fw = CDalvin::getInstance();
    CJob* job = fw->activeJob();
    CDetectorInfo* info = job ? job->getCurrentDetector() : nullptr;
    if (!info) return;
    bool ok = false;
    // The ok flag tells Cancel from an emptied field: Cancel ends quietly, while an empty text
    // goes on to renameDetector like other input.
    const QString name = QInputDialog::getText(this, windowTitle(), tr("m_Detector name"), QLineEdit::Normal, info->name(), &ok);
    if (!ok) return;
    if (!fw->renameDetector(job->currentDetectorIndex(), name))
        QMessageBox::warning(this, windowTitle(), tr("m_The name is empty, too long or already used."));
}

void CMainWindow::onOpenImage()
{
    CDalvin* fw = CDalvin::getInstance();
    // The stored folder is read only while this window has none yet; it is kept per sensor type.
    if (m_strImageFolder.isEmpty()) m_strImageFolder = ConfigLanguage::imageFolder(fw->sensorTypeId());
    // A folder since removed or renamed: the sample images.
    const QString start = !m_strImageFolder.isEmpty() && QFileInfo(m_strImageFolder).isDir()
                              ? m_strImageFolder
                              : CTarrow::currentPath() + QStringLiteral("/Images");
    const QString path = CFileDialog::getOpenFileName(this, tr("m_Open image"), start,
                                                      tr("m_Images") + QStringLiteral(" (*.png *.bmp *.pgm *.ppm *.jpg *.tif *.tiff)"));
    if (path.isEmpty()) return;
    // A person opening several photos of one folder starts there again, in
    // this session and the next; also when this one would not open.
    m_strImageFolder = QFileInfo(path).absolutePath();
    // Stored before the image is opened, since the failure branch below returns early.
    ConfigLanguage::rememberImageFolder(fw->sensorTypeId(), m_strImageFolder);
    if (!fw->openImageFile(path)) {
        QMessageBox::warning(this, windowTitle(), fw->lastError());
        return;
    }
    // The job runs on the new image before the list is refreshed, so the refresh comes after the
    // new results.
    fw->runJob();
    refreshDetectorList();
}

// Returns true when the caller may go on and replace or close the job, false when it must stop.
// Callers ask this before they show a chooser or accept a close.
bool CMainWindow::confirmDiscard()
{
    CJob* job = CDalvin::getInstance()->activeJob();
    // No question is put when there is no job, nothing has changed, or the program is in view
    // mode.
    if (!job || !job->isChanged() || CDalvin::getInstance()->isViewMode()) return true;
    const auto answer = QMessageBox::question(this, windowTitle(), tr("m_The job has changed. Save it?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Save) {
        onSaveJob();
        // onSaveJob returns nothing, so the changed flag tells how it went. If the person cancels
        // the Save As chooser, the job is still changed and the caller stops, which keeps the
        // edits.
        return !job->isChanged();
    }
    return true;
}

void CMainWindow::onOpenJob()
{
    if (!confirmDiscard()) return;
    const QString path = CFileDialog::getOpenFileName(this, tr("m_Open job"), jobFolder(), tr("m_Job files") + QStringLiteral(" (*.zjob *.xml)"));
    if (path.isEmpty()) return;
    CDalvin* fw = CDalvin::getInstance();
    // The job runs only after it has opened; a failure shows the message instead. The list is
    // refreshed on both paths.
    if (!fw->openJob(path)) QMessageBox::warning(this, windowTitle(), fw->lastError());
    else fw->runJob();
    refreshDetectorList();
}

void CMainWindow::onSaveJob()
{
    CDalvin* fw = CDalvin::getInstance();
    // A job that has no file yet goes through Save As, which does its own saving and title update,
    // hence the return.
    if (fw->jobFilePath().isEmpty()) {
        onSaveJobAs();
        return;
    }
    if (!fw->saveJob(fw->jobFilePath())) QMessageBox::warning(this, windowTitle(), fw->lastError());
    updateTitle();
}

void CMainWindow::onSaveJobAs()
{
    QString path = CFileDialog::getSaveFileName(this, tr("m_Save job"), CDalvin::getInstance()->jobFilePath(), tr("m_Job files") + QStringLiteral(" (*.zjob)"));
    if (path.isEmpty()) return;
    // A name typed without a suffix gets one: "line3" becomes "line3.zjob", while "line3.xml"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".zjob");
    CDalvin* fw = CDalvin::getInstance();
    if (!fw->saveJob(path)) QMessageBox::warning(this, windowTitle(), fw->lastError());
    updateTitle();
}

void CMainWindow::onExportBlocks()
{
    QString path = CFileDialog::getSaveFileName(this, tr("m_Export parameter blocks"), jobFolder(),
                                                tr("m_Parameter block files") + QStringLiteral(" (*.zjb)"));
    if (path.isEmpty()) return;
    // Same rule as for jobs: "line3" becomes "line3.zjb", and a name that has a suffix is left
    // alone.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".zjb");
    CDalvin* fw = CDalvin::getInstance();
    if (!fw->exportJobBlocks(path)) QMessageBox::warning(this, windowTitle(), fw->lastError());
}

void CMainWindow::onImportBlocks()
{
    // Importing changes the open job, so unsaved edits are asked about first, as when another job
    // is opened.
    if (!confirmDiscard()) return;
    const QString path = CFileDialog::getOpenFileName(this, tr("m_Import parameter blocks"), jobFolder(),
                                                      tr("m_Parameter block files") + QStringLiteral(" (*.zjb)"));
    if (path.isEmpty()) return;
    CDalvin* fw = CDalvin::getInstance();
    if (!fw->importJobBlocks(path)) QMessageBox::warning(this, windowTitle(), fw->lastError());
    else fw->runJob();
    refreshDetectorList();
}

void CMainWindow::onRunJob()
{
    CDalvin* fw = CDalvin::getInstance();
    fw->runJob();
    refreshDetectorList();
}

void CMainWindow::closeEvent(QCloseEvent* e)
{
    // Once a close has been confirmed, a further close event does not ask again. Ignoring the
    // event keeps the window open.
    if (!m_bCloseConfirmed && !confirmDiscard()) {
        e->ignore();
        return;
    }
    m_bCloseConfirmed = true;
    CDalvin* fw = CDalvin::getInstance();
    // Reached only when the close goes ahead, so a cancelled close stores nothing; a headless run
    // does not store its window either.
    if (!fw->isHeadless()) ConfigLanguage::saveWindow(this, fw->sensorTypeId());
    e->accept();
}
