// Feeds arbitrary bytes to the XML reader of the preference files and the
// capability table, then exercises every lookup on whatever was read.
#include "CCapabilityParser.h"
#include "CJobPropertyMap.h"
#include "CLogger.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        CLogger::setStderrEnabled(false);
        CPreferences::setHardwareTypeTag(QStringLiteral("hardwareType"));
        CPreferences::setHardwareType(3);
        return true;
    }();
    (void)quiet;
    const QByteArray xml(reinterpret_cast<const char*>(data), int(size));
    CCapabilityParser caps;
    if (caps.loadFromXmlData(xml)) {
        for (const QString& c : caps.capabilities()) {
            caps.getModules(c);
            caps.getDetectorIds(c);
            for (const QString& k : caps.propertyNames(c)) {
                caps.getIntValue(c, k, 0);
                caps.getBoolValue(c, k, false);
            }
        }
        caps.highestCapability();
        // what we write we must read back the same
        CPreferences again;
        const QByteArray out = caps.toXmlData();
        if (!again.loadFromXmlData(out) || again.toXmlData() != out)
            __builtin_trap();
    }
    CJobPropertyMap map;
    if (map.loadFromXmlData(xml)) {
        for (const QString& s : map.sectionNames())
            for (ushort n : {0, 1, 2, 65535})
                map.getPropertyName(s, n);
        map.setDefaultBlobPropertyValue(QStringLiteral("area"));
    }
    return 0;
}
