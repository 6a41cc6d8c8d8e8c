/*
 * Gives the code readers' overlay the barcode icon; the constructor with an identifier also uses
 * it as the name and makes the overlay iconic, while the default one switches iconic off.
 */
#include "CBarCodeImageWidgetOverlay.h"

#include <CCustomisationManager.h>

CBarCodeImageWidgetOverlay::CBarCodeImageWidgetOverlay(const QString& id) : CCodeReaderImageWidgetOverlay(id)
{
    setName(id);
    setIconic(true);
}

CBarCodeImageWidgetOverlay::CBarCodeImageWidgetOverlay() { setIconic(false); }

QPixmap CBarCodeImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("Barcode.png"));
}
