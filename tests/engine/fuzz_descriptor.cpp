// Feeds arbitrary bytes to the plug-in descriptor reader (the part that reads
// the file; nothing is loaded or registered) and walks what it made.
#include "CPluginDescriptorReader.h"

#include <CExtension.h>
#include <CLogger.h>
#include <CPluginInfo.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CLogger::setStderrEnabled(false), true);
    (void)quiet;
    const QByteArray xml(reinterpret_cast<const char*>(data), int(size));
    CPluginInfo info;
    QList<CExtension*> extensions;
    QString why;
    const bool ok = CPluginDescriptorReader::parseDescriptor(xml, &info, &extensions, &why);
    // a refusal says why and makes nothing
    if (!ok && (why.isEmpty() || !extensions.isEmpty()))
        __builtin_trap();
    for (CExtension* e : qAsConst(extensions)) {
        if (e->pluginInfo() != &info)
            __builtin_trap();
        for (auto it = e->paramList()->cbegin(); it != e->paramList()->cend(); ++it)
            if (e->getParam(it.key()) != it.value())
                __builtin_trap();
        (void)e->id();
        (void)e->extensionPointId();
        delete e;
    }
    (void)info.libraryName();
    return 0;
}
