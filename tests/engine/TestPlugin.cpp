// A plug-in library for the engine tests, built several times under different
// names. Every call is recorded in the application's "ktLog" property, so the
// test sees the order across libraries loaded with local symbol binding.
//
//   KT_NAME          name used in the log ("Alpha", "Framework", ...)
//   KT_START_RESULT  what start() returns
//   KT_FACTORY       name of the exported factory; absent: no factory at all
//   KT_QUIT_ON_START post a quit to the event loop from start() (framework)

#include <CPlugin.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace {

void record(const char* event)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QStringList log = app->property("ktLog").toStringList();
    log.append(QStringLiteral(KT_NAME ".") + QLatin1String(event));
    app->setProperty("ktLog", log);
}

struct LoadRecorder
{
    LoadRecorder() { record("load"); }
} loadRecorder;

class CTestPlugin : public CPlugin
{
public:
    CTestPlugin() { record("create"); }
    ~CTestPlugin() override { record("destroy"); }

protected:
    void dispose() override { record("dispose"); }
    int stop() override
    {
        record("stop");
        return 1;
    }
    int start() override
    {
        record("start");
#ifdef KT_QUIT_ON_START
        if (KT_START_RESULT != 0)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
#endif
        return KT_START_RESULT;
    }
};

} // namespace

#ifdef KT_FACTORY
extern "C" Q_DECL_EXPORT CPlugin* KT_FACTORY()
{
    return new CTestPlugin;
}
#endif
