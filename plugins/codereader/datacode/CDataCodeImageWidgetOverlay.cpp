#include "CDataCodeImageWidgetOverlay.h"

#include <CCustomisationManager.h>

#include <algorithm>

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

void CDataCodeImageWidgetOverlay::setResult(double score, bool pass)
{
    CCodeReaderImageWidgetOverlay::setResult(std::max(score, 0.0), pass);
}
