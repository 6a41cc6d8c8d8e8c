#pragma once

#include "KanvelGlobal.h"

#include <QList>
#include <QString>

// Handles the group of command-line tokens that belongs to one switch.
class KANVEL_EXPORT ICommandlineSwitchProcessor
{
public:
    ICommandlineSwitchProcessor();
    ICommandlineSwitchProcessor(const ICommandlineSwitchProcessor& other);
    ICommandlineSwitchProcessor& operator=(const ICommandlineSwitchProcessor& other);
    virtual ~ICommandlineSwitchProcessor();

    virtual QString switchName() = 0;
    virtual void execute(QList<QString>& group) = 0;
};
