#pragma once
// The object sensor type ("1").

#include "QJ_global.h"

#include <CSensorType.h>

class QJ_EXPORT CObjectSensor : public CSensorType
{
public:
    CObjectSensor();
    ~CObjectSensor() override;
    QString id() override;          // "1"
    QString title() override;       // the brand's configuration title of type 1
    QString displayName() override; // "Object"
    virtual bool isColorSensor();   // false
};
