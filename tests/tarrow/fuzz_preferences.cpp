// Feeds arbitrary bytes to the XML reader of the preference files and the
// capability table, exercises every lookup on whatever was read, and checks
// that whatever is written reads back to the same content.
#include "CCapabilityParser.h"
#include "CJobPropertyMap.h"
#include "CLogger.h"
#include "CTarrow.h"

#include <cstddef>
#include <cstdint>

static QStringList safe(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        out.append(CTarrow::xmlSafeText(s));
    return out;
}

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
    CPreferences prefs;
    if (prefs.loadFromXmlData(xml)) {
        const QByteArray out = prefs.toXmlData();
        CPreferences back;
        if (!back.loadFromXmlData(out) || back.toXmlData() != out)
            __builtin_trap();
        // where no name had to change, the same sections, keys and values in
        // the same order, values with only the characters XML cannot hold replaced
        const QStringList sections = prefs.sectionNames();
        if (sections == safe(sections)) {
            if (back.sectionNames() != sections)
                __builtin_trap();
            for (const QString& s : sections) {
                const QStringList keys = prefs.propertyNames(s);
                if (keys != safe(keys))
                    continue;
                if (back.propertyNames(s) != keys)
                    __builtin_trap();
                for (const QString& k : keys)
                    if (back.getStringValues(s, k) != safe(prefs.getStringValues(s, k)))
                        __builtin_trap();
            }
        }
    }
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
