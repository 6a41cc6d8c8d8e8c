#pragma once

#include "tarrow_global.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class CPreferences;

// The active brand: its name, its brand configuration (see CBrandSpecific.h)
// and its images. A process-wide singleton; until init() the brand is the
// default brand "Zento" and the brand folder the program folder's "../../Brand"
// (the installed layout).
//
// Images are looked up in <brand folder>/<brand>/<file>, then
// <brand folder>/<file>. A missing file, a file name that would leave the
// brand folder, or no running QGuiApplication gives an empty pixmap or icon.
class TARROW_EXPORT CCustomisationManager
{
public:
    static CCustomisationManager* getInstance();

    // Sets the brand; an invalid name (not [A-Za-z0-9_-]+) is refused
    // (logged) and leaves the default brand. The brand data is (re)loaded.
    bool init(const QString& brand, const QString& brandFolder);

    QString brand() const;
    QString brandFolder() const;
    // The data folder: program folder + "/Data".
    QString dataDir() const;
    // The brand configuration, loaded on first use; never null (empty when
    // the file is missing).
    CPreferences* getBrandData();

    QPixmap getPixmap(const QString& fileName) const;
    QIcon getIcon(const QString& fileName) const;
    // The brand's small state images ("scaled_pixmap" section: 0 run mode,
    // 1 configuration mode, 2 off), scaled to 16 x 16.
    QPixmap getScaledPixmap(int index);
    // Qt style name for QApplication::setStyle ("Fusion" by default).
    QString getStyle();
    QFont getFont();

    // The path an image would be read from; empty when not found or unsafe.
    QString imagePath(const QString& fileName) const;

private:
    CCustomisationManager();
    void loadBrandData();

    QString m_brand;
    QString m_brandFolder;
    CPreferences* m_brandData = nullptr;
    bool m_loaded = false;
};
