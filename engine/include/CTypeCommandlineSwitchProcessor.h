#pragma once

#include "ICommandlineSwitchProcessor.h"
#include "KanvelGlobal.h"

// Turns the capability switch group ("/capability=" and its value) into the
// engine's capability number and the modules to load, from the capability
// table of the sensor type.
//
// A group without a value (the command line does not begin with
// "/capability=" and a value) selects the highest capability the sensor
// type's table lists: its number becomes the capability number and its
// modules are loaded. A table that lists none leaves the number empty and
// loads no module.
class KANVEL_EXPORT CTypeCommandlineSwitchProcessor : public ICommandlineSwitchProcessor
{
public:
    CTypeCommandlineSwitchProcessor();
    CTypeCommandlineSwitchProcessor(const CTypeCommandlineSwitchProcessor& other);
    CTypeCommandlineSwitchProcessor& operator=(const CTypeCommandlineSwitchProcessor& other);
    ~CTypeCommandlineSwitchProcessor() override;

    // "type"
    QString switchName() override;
    void execute(QList<QString>& group) override;
};
