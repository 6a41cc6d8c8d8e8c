/*
 * Settles which capability number the engine works with and hands the matching module names to it.
 * CKanvel::setArgs calls execute after brand and sensor type are set, as the capability parser
 * built here depends on both.
 */
#include "CTypeCommandlineSwitchProcessor.h"

#include "CKanvel.h"

#include <CCapabilityParser.h>
#include <CLogger.h>

CTypeCommandlineSwitchProcessor::CTypeCommandlineSwitchProcessor() = default;
CTypeCommandlineSwitchProcessor::CTypeCommandlineSwitchProcessor(const CTypeCommandlineSwitchProcessor&) = default;
CTypeCommandlineSwitchProcessor&
CTypeCommandlineSwitchProcessor::operator=(const CTypeCommandlineSwitchProcessor&) = default;
CTypeCommandlineSwitchProcessor::~CTypeCommandlineSwitchProcessor() = default;

QString CTypeCommandlineSwitchProcessor::switchName()
{
    return QStringLiteral("type");
}

void CTypeCommandlineSwitchProcessor::execute(QList<QString>& group)
{
    CKanvel* engine = CKanvel::getInstance();
    CCapabilityParser* parser = nullptr;
    QString number;
    // Position 0 holds the switch, position 1 the number: {"/capability=", "3"} selects 3, and a
    // group of one entry falls back to the highest capability.
    if (group.size() >= 2) {
        number = group.at(1);
        engine->setCapabilityNumber(number);
        parser = engine->capabilityParser();
    } else {
        // No capability on the command line (a simulation launch): offer
        // everything the sensor type can do.
        parser = engine->capabilityParser();
        number = parser ? parser->highestCapability() : QString();
        engine->setCapabilityNumber(number);
        CLogger::displayMessage(QStringLiteral("No capability given, using %1")
                                    .arg(number.isEmpty() ? QStringLiteral("none") : number),
                                QStringLiteral("LOG_INFO"));
    }
    // With no number the engine gets no modules from here, and start finds no descriptors to read
    // for them.
    if (parser && !number.isEmpty())
        engine->setAddOnPluginType(parser->getModules(number));
}
