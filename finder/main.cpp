// The finder: lists the sensors on the network and starts the configuration
// program for one of them or for a simulated sensor type.
#include "CFinderContext.h"
#include "CLoginDialog.h"
#include "CMainWidget.h"
#include "CSingleInstance.h"
#include "CZentoFind.h"

#include <CTarrow.h>

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    auto* app = new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("FindApp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENTO_FILE_VERSION));
    if (argc < 2) {
        std::fprintf(stderr, "Usage: ZentoFind /brand <brand> [/support]\n"
                             "  /brand <brand>  the brand folder to use (for example: ZentoFind /brand Zento)\n"
                             "  /support        support mode\n");
        delete app;
        return -1;
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (argc > 3 && arguments.contains(QStringLiteral("/support")))
        supportMode = true;
    try {
        CFinderContext::getInstance()->initBrand(arguments);
        CFinderContext::getInstance()->init();
    } catch (const char* text) {
        CTarrow::exception_handler(text);
        delete app;
        return -1;
    } catch (...) {
        CTarrow::exception_handler("<unspecified>");
        delete app;
        return -1;
    }
    if (!CSingleInstance::acquire()) {
        CSingleInstance::notifyRunning();
        delete app;
        return 0;
    }
    // No administrator password yet (first start, or a file without one): the
    // passwords are set before anything else; without them the finder ends.
    if (!CUserAdministrationDialog::runFirstStart()) {
        delete app;
        return 1;
    }
    auto* window = new CZentoFind(nullptr);
    window->setup();
    window->show();
    window->applyLanguageFont();
    const int result = app->exec();
    delete window;
    delete app;
    return result;
}
