/*
 * Runs modal file and folder choosers that open wide enough for their columns and places list to
 * be read. Each public getter builds its dialog on the stack and passes it to one helper, which
 * sets the modes, fits the contents, waits for the user and reduces the outcome to one path. An
 * empty string tells the caller that the dialog was not accepted.
 */
#include "CFileDialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QTreeView>

namespace {

QString run(QFileDialog& dialog, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    CFileDialog::fitToContents(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // With nothing selected, value(0) yields an empty string, where indexing the list would go out
    // of range.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString CFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    return run(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString CFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    return run(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString CFileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                          QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir);
    dialog.setOptions(options | QFileDialog::ShowDirsOnly);
    return run(dialog, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

void CFileDialog::fitToContents(QFileDialog* dialog)
{
    // The details view: the name takes the room left, the other columns
    // (size, type, date) their widest entry, also when a folder's rows arrive
    // after the dialog is shown.
    if (auto* details = dialog->findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        // Left on, this would also stretch the last column, which would compete with the name for
        // the spare room.
        header->setStretchLastSection(false);
        for (int k = 1; k < header->count(); ++k)
            header->setSectionResizeMode(k, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // The places list as wide as its longest entry.
    if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 4);
    const QScreen* screen = dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    QSize size = dialog->sizeHint().expandedTo(QSize(860, 500));
    // The screen limit comes last and so wins over the 860 by 500 minimum: with 800 by 600
    // available the cap is 720 by 540, and an 860 by 500 dialog opens at 720 by 500.
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size);
}
