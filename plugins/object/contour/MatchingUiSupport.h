#pragma once
// What the contour and pattern-matching pages share.

#include <FrameworkAccess.h>

#include <QApplication>
#include <QMessageBox>
#include <AngleUnits.h>

namespace MatchingUi {

// One pyramid level costs time: refused outright on large images, else the
// user confirms it.
inline bool acceptSingleLevel(const QSize& imageSize)
{
    if (imageSize.width() >= 640 && imageSize.height() >= 480) {
        QMessageBox::warning(nullptr, fw()->appliactionTitle(),
                             QApplication::translate("QApplication", "m_The parameter settings may cause longer execution time! The previous value is set"));
        return false;
    }
    return QMessageBox::warning(nullptr, fw()->appliactionTitle(),
                                QApplication::translate("QApplication", "m_The parameter settings may cause longer execution time!"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace MatchingUi
