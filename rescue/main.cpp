// ZentoRescue: without arguments the rescue dialog, with arguments the console
// mode ("-help", "-rmjob Y|N").
#include "CZentoRescue.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int main(int argc, char** argv)
{
    // The arguments as given, before the application object may take some away.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // A console of its own is a Windows matter; here the dialog mode simply
    // keeps the terminal it was started from.
    std::unique_ptr<QCoreApplication> app;
    if (argc < 2)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    int code = 0;
    auto* rescue = new CZentoRescue;
    if (rescue->parseArgs(args)) {
        rescue->start();
        code = app->exec();
    } else {
        code = rescue->argumentStatus();
    }
    delete rescue;
    app.reset();
    return code;
}
