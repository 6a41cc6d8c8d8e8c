// Command lines come from whoever starts a program (the finder builds them from
// sensor answers and auto-start files): arbitrary arguments, separated by NUL
// or line breaks, go to the engine's switches (which then reads the capability
// table they select) and the rescue program's options (the finder's brand
// choice is fuzzed with the finder's data files).
#include <CKanvel.h>
#include <CLogger.h>
#include <CRescueSettings.h>
#include <CTarrow.h>

#include <CBrandSpecific.h>
#include <CCapabilityParser.h>

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "CommandLineFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = [] {
        CLogger::setStderrEnabled(false);
        const QString bin = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
        if (bin.isEmpty())
            std::abort();
        CTarrow::setCurrentPath(bin);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;

    QList<QString> args;
    QByteArray word;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0 || data[i] == '\n') {
            args.append(QString::fromLocal8Bit(word));
            word.clear();
        } else {
            word.append(char(data[i]));
        }
    }
    if (args.size() > 64)
        args = args.mid(0, 64);

    CKanvel* engine = CKanvel::getInstance();
    engine->setArgs(&args);
    if (engine->getArgs() != &args)
        __builtin_trap();
    // a brand that reaches file paths is always a plain name
    const QString brand = engine->brand();
    if (!brand.isEmpty() && !CBrandSpecific::isValidBrandName(brand))
        __builtin_trap();
    if (CCapabilityParser* table = engine->capabilityParser()) {
        const QString capability = engine->capabilityNumber();
        table->getModules(capability);
        table->getDetectorIds(capability);
    }
    delete engine;

    CRescueSettings rescue(CRescueSettings::Mode::Console);
    rescue.parseArgs(QStringList(args));
    return 0;
}
