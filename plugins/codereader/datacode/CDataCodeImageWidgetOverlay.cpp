/*
 * Supplies the data-code icon for the shared code-reader overlay; an overlay built with an id is
 * iconic, one built without is not.
 */
#include "CDataCodeImageWidgetOverlay.h"

#include <CCustomisationManager.h>

CDataCodeImageWidgetOverlay::CDataCodeImageWidgetOverlay(const QString& id) : CCodeReaderImageWidgetOverlay(id)
{
    setName(id);
    setIconic(true);
}

CDataCodeImageWidgetOverlay::CDataCodeImageWidgetOverlay() { setIconic(false); }
CDataCodeImageWidgetOverlay::~CDataCodeImageWidgetOverlay() = default;

QPixmap CDataCodeImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("Datacode.png"));
}
