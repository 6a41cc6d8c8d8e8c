#pragma once
#include "Dalvin_global.h"
#include <QByteArray>
#include <QMap>
#include <QString>

// Parameter forms of a detector instance: the parameter map (job file) and
// the parameter block (sensor). Block operations take the start position and
// return the position after the data.
class DALVIN_EXPORT ISerialisable
{
public:
    virtual ~ISerialisable();
    virtual int getData(QMap<QString, QString>* map) = 0;
    virtual int getData(QByteArray& data, int position) = 0;
    virtual int setData(QMap<QString, QString>* map) = 0;
    virtual int setData(QByteArray data, int position) = 0;
};
