#pragma once
#include "Pexwick_global.h"
#include <QFileDialog>

// File choosers sized for their contents. Qt's own dialog opens small enough
// that its places list and date column are cut; these open it wide enough and
// keep every column as wide as its widest entry.
class PEXWICK_EXPORT CFileDialog
{
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);
    // Sizes a built dialog (before it is shown).
    static void fitToContents(QFileDialog* dialog);
};
