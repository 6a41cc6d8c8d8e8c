#pragma once
// What every detector page does on the framework when it comes up.

#include <CDalvin.h>

#include <QLabel>
#include <QString>

namespace PluginKit {

// Its help page, the detector button, no alignment region.
inline void openDetectorPage(const QString& helpPage)
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(helpPage);
    fw->setCurrentButton(2);
    fw->enableAlignmentRoi(false, false);
}

// A result page's note on why a run found nothing: red, wrapped, hidden until
// it has something to say.
inline QLabel* noteLabel(QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    note->hide();
    return note;
}

} // namespace PluginKit
