#pragma once
// What the contour and pattern-matching pages share.

#include <CDalvin.h>

#include <QApplication>
#include <QMessageBox>

namespace MatchingUi {

inline constexpr double kRadToDeg = 57.29577951308232;

inline CDalvin* fw() { return CDalvin::getInstance(); }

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
