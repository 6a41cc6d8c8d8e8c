/*
 * Drives the plug-in engine through its public interface, with real command lines, descriptors and
 * small test libraries laid out in a temporary program folder. Each test first fills the folder,
 * then constructs an Engine, whose constructor hands over the arguments and so settles sensor
 * type, capability, brand and module list, and then, where libraries matter, calls start(). What
 * the engine did is read back from its accessors, from its lists through CKanvelTestPeer, and from
 * the "ktLog" property, to which the test libraries append every call. That log, the current path
 * and the hardware type outlive an engine, so tests empty or reset them around each case.
 */
#include "KanvelTestSupport.h"

#include <CCapabilityParser.h>
#include <CExtension.h>
#include <CKanvel.h>
#include <CLogger.h>
#include <CPlugin.h>
#include <CPluginDescriptorReader.h> // inline accessors only
#include <CPluginInfo.h>
#include <CPreferences.h>
#include <CTypeCommandlineSwitchProcessor.h>

#include <QDomDocument>
#include <QGuiApplication>


// Stays outside the anonymous namespace because KanvelTestSupport.h declares it at global scope;
// moved inside, it would be a different class that merely shares the name.
class CKanvelTestPeer
{
public:
    static QList<QString> addOnTypes(CKanvel* k) { return k->m_addOnPluginTypes; }
    static QStringList allowedIds(CKanvel* k) { return k->m_pReader->allowedIds(); }
    // Copies the list but not the CPluginInfo objects, so the pointers are for use while the
    // engine exists.
    static QList<CPluginInfo*> descriptors(CKanvel* k) { return *k->m_pPluginInfos; }
    static int pluginCount(CKanvel* k) { return k->m_pPlugins->size(); }
};

namespace {

using Peer = CKanvelTestPeer;

// A switch and its value are separate arguments: "/type=", "1" gives two list entries, not one.
QList<QString> tokens(std::initializer_list<const char*> list)
{
    QList<QString> out;
    for (const char* t : list)
        out.append(QString::fromLatin1(t));
    return out;
}

// Takes over the list that extensions() allocates for each call and deletes it. The extensions
// themselves are left alone, as they stay registered with the engine.
QStringList ids(QList<CExtension*>* list)
{
    QStringList out;
    for (CExtension* e : *list)
        out.append(e->id());
    delete list;
    return out;
}

// Owns the engine of one test and the argument list it keeps.
struct Engine
{
    // The engine keeps the address of this list, not a copy, so the list has to live as long as k.
    // The destructor deletes k in its body, before the members are destroyed. Use an Engine in
    // place: a copy would delete the same k a second time.
    QList<QString> args;
    CKanvel* k = CKanvel::getInstance();

    explicit Engine(QList<QString> a)
        : args(std::move(a))
    {
        // The switches take effect in this call, including the lookup in the capability table, so
        // the folder, brand file and table must be in place before an Engine is constructed.
        k->setArgs(&args);
    }
    // Deleting the instance makes the next getInstance() start afresh, which keeps one case's
    // switches out of the next.
    ~Engine() { delete k; }
};

// --- switch rules ----------------------------------------------------------

struct SwitchCase
{
    const char* name;
    QList<QString> args;
    // "0" stands for no sensor type taken from the command line.
    QString type;
    QString capability;
    int hardware; // -1: left alone
    QString brand;
    // Expected add-on modules in the order the table lists them; empty when no section or no entry
    // applies.
    QStringList modules;
};

TEST(KanvelSwitches, TableOfCommandLines)
{
    ProgramFolder folder;
    folder.brand();
    folder.capabilityTable();

    // Results follow from the folder's table. Capability 2 lists Beta for hardware 5 only, so
    // hardware 3 gives no module and hardware 5 gives Beta. Without a capability value the highest
    // number wins, not the last section: the sections stand in the order 1, 3, 2 and the result is
    // 3, hence Alpha and Beta. With "x" ahead of the switch the capability becomes "x", which has
    // no section. A refused brand leaves the brand empty and the modules intact, while the valid
    // name "Other" is kept but has no Config_Other.xml, so no table is found.
    const SwitchCase cases[] = {
        {"finder configuration line", tokens({"/capability=", "2", "/hardware=", "3", "/type=", "1", "/mode=", "run"}),
         "1", "2", 3, "", {}},
        {"hardware variant of a module", tokens({"/capability=", "2", "/hardware=", "5", "/type=", "1"}), "1", "2", 5,
         "", {"Beta"}},
        {"modules in table order", tokens({"/capability=", "3", "/type=", "1", "/brand=", "Zento"}), "1", "3", -1,
         "Zento", {"Alpha", "Beta"}},
        {"no type", tokens({"/capability=", "1"}), "0", "1", -1, "", {}},
        {"first type counts", tokens({"/capability=", "1", "/type=", "1", "/type=", "7"}), "1", "1", -1, "", {"Alpha"}},
        {"type as last token", tokens({"/capability=", "1", "/type="}), "0", "1", -1, "", {}},
        {"hardware as last token", tokens({"/capability=", "1", "/type=", "1", "/hardware="}), "1", "1", -1, "",
         {"Alpha"}},
        {"hardware not a number", tokens({"/capability=", "1", "/hardware=", "x"}), "0", "1", 0, "", {}},
        {"no capability value: highest", tokens({"/type=", "1", "/mode=", "offline"}), "1", "3", -1, "",
         {"Alpha", "Beta"}},
        {"capability as last token", tokens({"/type=", "1", "/capability="}), "1", "3", -1, "", {"Alpha", "Beta"}},
        {"finder simulation line", tokens({"/type=", "QJ", "/mode=", "offline"}), "QJ", "", -1, "", {}},
        {"empty command line", {}, "0", "", -1, "", {}},
        {"token before the switch", tokens({"x", "/capability=", "1", "/type=", "1"}), "1", "x", -1, "", {}},
        {"extra tokens after the value", tokens({"/capability=", "1", "extra", "/type=", "1"}), "1", "1", -1, "",
         {"Alpha"}},
        {"brand refused", tokens({"/capability=", "1", "/type=", "1", "/brand=", "../Zento"}), "1", "1", -1, "",
         {"Alpha"}},
        {"brand without configuration", tokens({"/capability=", "1", "/type=", "1", "/brand=", "Other"}), "1", "1",
         -1, "Other", {}},
        {"brand as last token", tokens({"/capability=", "1", "/type=", "1", "/brand="}), "1", "1", -1, "", {"Alpha"}},
        {"switches are case-sensitive", tokens({"/Capability=", "1", "/TYPE=", "1"}), "0", "", -1, "", {}},
    };

    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hardware type is static and survives the engine. Setting -1 before the constructor
        // runs lets a case tell "switch absent" (-1) from "value not a number" (0).
        CPreferences::setHardwareType(-1);
        Engine e(c.args);
        EXPECT_EQ(e.k->getArgs(), &e.args);
        EXPECT_EQ(e.args, c.args); // the engine takes nothing out of the list
        EXPECT_EQ(e.k->sensorTypeNumber(), c.type);
        EXPECT_EQ(e.k->capabilityNumber(), c.capability);
        EXPECT_EQ(CPreferences::hardwareType(), c.hardware);
        EXPECT_EQ(e.k->brand(), c.brand);
        EXPECT_EQ(QStringList(Peer::addOnTypes(e.k)), c.modules);
        const bool typeGiven = c.type != QLatin1String("0");
        // The sensor's extension id is allowed as soon as a type is given, even if no module is
        // found: type "QJ" yields "Sensor.QJ" with an empty module list. Without a type,
        // "Sensor.0" must not appear.
        EXPECT_EQ(Peer::allowedIds(e.k).contains(QStringLiteral("Sensor.") + c.type), typeGiven);
        EXPECT_EQ(CPreferences::hardwareTypeTag(), QStringLiteral("hardwareType"));
    }
    // Leaves the static value neutral for the tests that follow.
    CPreferences::setHardwareType(-1);
}

TEST(KanvelSwitches, ProcessorAppendsTheModulesOfItsCapability)
{
    ProgramFolder folder;
    folder.brand();
    folder.capabilityTable();
    Engine e(tokens({"/type=", "1"}));
    // (the engine already chose the highest capability for the empty group)
    CTypeCommandlineSwitchProcessor processor;
    EXPECT_EQ(processor.switchName(), QStringLiteral("type"));
    QList<QString> group = tokens({"/capability=", "1"});
    // The processor is not handed an engine, yet its effect shows in e.k: it works on the current
    // instance, so e has to exist first.
    processor.execute(group);
    EXPECT_EQ(e.k->capabilityNumber(), QStringLiteral("1"));
    // The first two entries come from capability 3, chosen during construction, and the last from
    // capability 1 in this call. Modules are appended without clearing the list or dropping
    // duplicates.
    EXPECT_EQ(QStringList(Peer::addOnTypes(e.k)), QStringList({"Alpha", "Beta", "Alpha"}));
}

TEST(KanvelSwitches, LibraryNamesMapToTheProgramFolder)
{
    ProgramFolder folder;
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"Dalvin.dll", "libDalvin.so"}, {"DALVIN.DLL", "libDALVIN.so"}, {"QJ", "libQJ.so"},
        {"libQJ.so", "libQJ.so"},       {"../../evil.dll", "libevil.so"},
    };
    // The directory part is dropped, ".dll" is removed in either case, and "lib" and ".so" are
    // added only where absent; the case of the base name is kept. So "../../evil.dll" becomes
    // libevil.so inside the program folder. None of these files exist, so the mapping works on the
    // name alone.
    for (const auto& c : cases)
        EXPECT_EQ(CKanvel::libraryFilePath(QString::fromLatin1(c.name)), folder.path(QString::fromLatin1(c.file)))
            << c.name;
    // A library that is not there and an empty name both give null.
    EXPECT_EQ(CKanvel::loadLibrary(QStringLiteral("Nowhere.dll")), nullptr);
    EXPECT_EQ(CKanvel::loadLibrary(QString()), nullptr);
}

// --- descriptors -----------------------------------------------------------

const QByteArray kAlphaDescriptor =
    "<?xml version=\"1.0\"?>\n"
    "<plugin id=\"alpha\" version=\"1.2\" pluginVersion=\"1.0\" startup=\"True\" function=\"createAlphaPlugin\" "
    "library=\"KtAlpha.dll\">\n"
    "  <extension id=\"Sensor.1\" extn-point=\"Sensor\"><parameter name=\"handler\" value=\"h1\"/></extension>\n"
    "  <extension id=\"Sensor.7\" extn-point=\"Sensor\"/>\n"
    "  <!-- a comment between extensions makes none -->\n"
    "  <extension id=\"Navigatable.Detector.Brightness\" extn-point=\" Detector \">\n"
    "    <parameter name=\"handler\" value=\"first\"/>\n"
    "    <parameter name=\"handler\" value=\"second\"/>\n"
    "    <!-- adds the parameter with the empty name -->\n"
    "    <parameter name=\"icon\" value=\"b.png\"/>\n"
    "  </extension>\n"
    "  <extension id=\"Navigatable.Detector.Blob\" extn-point=\"Detector\"/>\n"
    "  <extension extn-point=\"Detector\"/>\n"
    "</plugin>\n";

// One descriptor and library combination, with what start() must leave behind. start() itself
// returns 1 in every case, because a bad add-on does not keep the framework from starting.
struct DescriptorCase
{
    const char* name;
    QByteArray xml; // empty: no descriptor file
    const char* library; // test library copied as libKtAlpha.so, or null
    QStringList extensions; // registered ids, "Sensor" then "Detector"
    int descriptors;
    // Concerns the library only: it is true even when the factory is missing and no plug-in gets
    // created.
    bool moduleLoaded;
    QStringList log; // between framework start and the event loop
    // Null means that the word "descriptor" must not occur in the log file at all.
    const char* logged = nullptr; // what the engine's log line about the descriptor says
};

// Works on a copy, so kAlphaDescriptor stays unchanged. Passing the names it already contains
// returns the same text, as in the "factory missing" case, where only the copied library differs.
QByteArray withLibrary(const char* function, const char* library)
{
    QByteArray xml = kAlphaDescriptor;
    xml.replace("createAlphaPlugin", function);
    xml.replace("KtAlpha.dll", library);
    return xml;
}

TEST(KanvelDescriptors, TableOfDescriptors)
{
    // The descriptor declares five extensions, but type 1 with capability 1 allows only these two.
    // Sensor.7, the blob detector and the extension without an id are not registered.
    const QStringList all = {"Sensor.1", "Navigatable.Detector.Brightness"};
    // Text that cannot be read or parsed leaves neither a descriptor nor extensions. Once it
    // parses, both are kept even if the library or factory fails, so those cases still expect one
    // descriptor and the full id list. The cut at 120 bytes falls inside the plugin start tag.
    const DescriptorCase cases[] = {
        {"complete", kAlphaDescriptor, "KtAlpha", all, 1, true,
         {"Alpha.load", "Framework.start", "Alpha.create", "Alpha.start"}},
        {"missing file", QByteArray(), "KtAlpha", {}, 0, false, {"Framework.start"},
         "Alpha.xml\" ignored: No such file or directory"},
        {"not well-formed", "<plugin library=\"KtAlpha.dll\"><extension id=\"Sensor.1\"></plugin>", "KtAlpha", {}, 0,
         false, {"Framework.start"}, "Alpha.xml\" ignored: not well-formed at line 1, column "},
        {"cut short", kAlphaDescriptor.left(120), "KtAlpha", {}, 0, false, {"Framework.start"},
         "Alpha.xml\" ignored: not well-formed at line "},
        {"library missing", withLibrary("createAlphaPlugin", "Missing.dll"), nullptr, all, 1, false,
         {"Framework.start"}, "Cannot load library Missing.dll"},
        {"factory missing", withLibrary("createAlphaPlugin", "KtAlpha.dll"), "KtNoFactory", all, 1, true,
         {"NoFactory.load", "Framework.start"}},
        {"factory misnamed", withLibrary("createNothing", "KtAlpha.dll"), "KtAlpha", all, 1, true,
         {"Alpha.load", "Framework.start"}},
        {"library attribute absent", "<plugin function=\"createAlphaPlugin\"/>", "KtAlpha", {}, 1, false,
         {"Framework.start"}},
    };

    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case makes the library copy a different file, so its load event is
        // recorded again.
        ProgramFolder folder;
        folder.brand();
        folder.capabilityTable();
        folder.library("KtFramework", QStringLiteral("libDalvin.so"));
        if (c.library)
            folder.library(c.library, QStringLiteral("libKtAlpha.so"));
        if (!c.xml.isEmpty())
            folder.descriptor(QStringLiteral("Alpha"), c.xml);
        // Drops what the previous case's engine recorded while it was being destroyed at the end
        // of the loop body.
        takeLog();
        QTemporaryDir logDir;
        const QString logPath = logDir.filePath(QStringLiteral("engine.log"));
        // Set before the engine is constructed, so that messages from handling the arguments are
        // captured too.
        ASSERT_TRUE(CLogger::setLogFile(logPath));

        Engine e(tokens({"/capability=", "1", "/type=", "1"}));
        EXPECT_EQ(e.k->start(), 1);
        CLogger::setLogFile(QString());
        QFile logFile(logPath);
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(logFile.readAll());
        if (c.logged)
            EXPECT_TRUE(written.contains(QString::fromLatin1(c.logged))) << written.toStdString();
        else
            EXPECT_FALSE(written.contains(QLatin1String("descriptor"))) << written.toStdString();
        QStringList log = takeLog();
        // These two events are the same in every case; removing them leaves the order of the
        // remaining ones to compare.
        log.removeAll(QStringLiteral("Framework.load"));
        log.removeAll(QStringLiteral("Framework.create"));
        EXPECT_EQ(log, c.log);

        EXPECT_EQ(ids(e.k->extensions(QStringLiteral("Sensor"))) + ids(e.k->extensions(QStringLiteral("Detector"))),
                  c.extensions);
        const QList<CPluginInfo*> infos = Peer::descriptors(e.k);
        ASSERT_EQ(infos.size(), c.descriptors);
        if (!infos.isEmpty()) {
            EXPECT_EQ(infos.first()->module() != nullptr, c.moduleLoaded);
        }
    }
}

TEST(KanvelDescriptors, FieldsAndParameters)
{
    ProgramFolder folder;
    folder.brand();
    folder.capabilityTable();
    folder.library("KtFramework", QStringLiteral("libDalvin.so"));
    folder.library("KtAlpha", QStringLiteral("libKtAlpha.so"));
    folder.descriptor(QStringLiteral("Alpha"), kAlphaDescriptor);
    Engine e(tokens({"/capability=", "1", "/type=", "1"}));
    ASSERT_EQ(e.k->start(), 1);
    takeLog();

    QList<CExtension*>* detectors = e.k->extensions(QStringLiteral("Detector"));
    ASSERT_EQ(detectors->size(), 1);
    CExtension* brightness = detectors->first();
    // Only the list belongs to the caller; the extension it pointed to remains valid and is used
    // below.
    delete detectors;
    // The id is stored with its blanks, although the lookup for "Detector" found it.
    EXPECT_EQ(brightness->extensionPointId(), QStringLiteral(" Detector "));
    // When a parameter name is repeated, the later value replaces the earlier one.
    EXPECT_EQ(brightness->getParam(QStringLiteral("handler")), QStringLiteral("second"));
    EXPECT_EQ(brightness->getParam(QStringLiteral("icon")), QStringLiteral("b.png"));
    EXPECT_EQ(brightness->getParam(QStringLiteral("absent")), QString());
    EXPECT_TRUE(brightness->paramList()->contains(QString())); // from the comment
    // "handler", "icon" and the empty name: the two handler entries count once.
    EXPECT_EQ(brightness->paramList()->size(), 3);

    CPluginInfo* info = brightness->pluginInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->pluginId(), QStringLiteral("alpha"));
    EXPECT_EQ(info->version(), QStringLiteral("1.2"));
    EXPECT_EQ(info->kanvelVersion(), QStringLiteral("1.0"));
    EXPECT_FALSE(info->isStartupPlugin()); // "True" is not "true"
    EXPECT_EQ(info->functionName(), QStringLiteral("createAlphaPlugin"));
    EXPECT_EQ(info->libraryName(), QStringLiteral("KtAlpha.dll"));

    // Copies of an extension share its parameters.
    {
        // The copy is destroyed at the closing brace and the new parameter must still be readable
        // afterwards, so the destruction of a copy may not take the shared parameters with it.
        CExtension copy(*brightness);
        copy.addToParameter(QStringLiteral("new"), QStringLiteral("v"));
    }
    EXPECT_EQ(brightness->getParam(QStringLiteral("new")), QStringLiteral("v"));

    // Extension point ids are compared trimmed and case-sensitively; each call gives a new list.
    EXPECT_EQ(ids(e.k->extensions(QStringLiteral(" Sensor "))), QStringList{"Sensor.1"});
    EXPECT_TRUE(ids(e.k->extensions(QStringLiteral("sensor"))).isEmpty());
    EXPECT_TRUE(e.k->extensionPoints()->isEmpty());
}

// --- start, stop, dispose --------------------------------------------------

void twoModules(const ProgramFolder& folder, const char* framework)
{
    folder.brand();
    folder.capabilityTable();
    // With a null name no libDalvin.so exists, which is how a missing framework is set up.
    if (framework)
        folder.library(framework, QStringLiteral("libDalvin.so"));
    folder.library("KtAlpha", QStringLiteral("libKtAlpha.so"));
    folder.library("KtBeta", QStringLiteral("libKtBeta.so"));
    folder.descriptor(QStringLiteral("Alpha"), kAlphaDescriptor);
    // Beta has no version and no extensions, and spells startup in lower case, so it checks the
    // empty default and the accepted spelling that Alpha's "True" misses.
    folder.descriptor(QStringLiteral("Beta"), "<plugin startup=\"true\" function=\"createBetaPlugin\" library=\"KtBeta.dll\"/>");
}

TEST(KanvelLifecycle, StartStopDisposeOrder)
{
    ProgramFolder folder;
    twoModules(folder, "KtFramework");
    takeLog();
    {
        // Lives in an inner scope so that the destroy events can be read after the engine is gone.
        Engine e(tokens({"/capability=", "3", "/type=", "1"}));
        EXPECT_EQ(e.k->start(), 1);
        // Libraries load as their descriptors are read, before the framework
        // starts; plug-ins are created and started after it, in descriptor order.
        EXPECT_EQ(takeLog(), QStringList({"Framework.load", "Framework.create", "Alpha.load", "Beta.load",
                                          "Framework.start", "Alpha.create", "Alpha.start", "Beta.create",
                                          "Beta.start"}));
        // Beta's start returned 0: it is kept and disposed like the others.
        EXPECT_EQ(Peer::pluginCount(e.k), 2);
        const QList<CPluginInfo*> infos = Peer::descriptors(e.k);
        ASSERT_EQ(infos.size(), 2);
        EXPECT_FALSE(infos[0]->isStartupPlugin()); // "True"
        EXPECT_TRUE(infos[1]->isStartupPlugin());
        EXPECT_EQ(infos[1]->version(), QString());
        EXPECT_EQ(e.k->stop(), 1);
        // stop() reaches the framework only; the plug-ins see no stop call, just dispose and
        // destruction.
        EXPECT_EQ(takeLog(), QStringList({"Framework.stop"}));
        EXPECT_EQ(e.k->dispose(), 1);
        EXPECT_EQ(takeLog(), QStringList({"Framework.dispose", "Alpha.dispose", "Beta.dispose"}));
    }
    // Destruction differs from dispose in order: the framework goes first, then the plug-ins from
    // last created to first.
    EXPECT_EQ(takeLog(), QStringList({"Framework.destroy", "Beta.destroy", "Alpha.destroy"}));
    // The deleted engine is gone: the next call makes a fresh one.
    CKanvel* fresh = CKanvel::getInstance();
    EXPECT_EQ(fresh->sensorTypeNumber(), QStringLiteral("0"));
    delete fresh;
}

TEST(KanvelLifecycle, FrameworkMissingOrFailing)
{
    // The cast gives both list elements the type const char*; a bare nullptr next to a string
    // literal would not let the loop's list type be deduced.
    for (const char* framework : {static_cast<const char*>(nullptr), "KtFrameworkFail"}) {
        SCOPED_TRACE(framework ? framework : "no framework");
        ProgramFolder folder;
        twoModules(folder, framework);
        takeLog();
        Engine e(tokens({"/capability=", "3", "/type=", "1"}));
        EXPECT_EQ(e.k->start(), 0);
        QStringList log = takeLog();
        // Descriptors are still read and their libraries loaded; no plug-in is made.
        EXPECT_TRUE(log.contains(QStringLiteral("Alpha.load")));
        EXPECT_FALSE(log.contains(QStringLiteral("Alpha.create")));
        EXPECT_EQ(Peer::pluginCount(e.k), 0);
        EXPECT_EQ(ids(e.k->extensions(QStringLiteral("Sensor"))), QStringList{"Sensor.1"});
        EXPECT_EQ(e.k->stop(), 1);
        EXPECT_EQ(e.k->dispose(), 1);
        // A framework whose start() returned 0 has still been created, so stop and dispose reach
        // it. Without one, both calls return 1 and record nothing.
        const QStringList expected =
            framework ? QStringList({"Framework.stop", "Framework.dispose"}) : QStringList();
        EXPECT_EQ(takeLog(), expected);
    }
    // The last engine recorded its destruction after the final check; this keeps those events from
    // the next test.
    takeLog();
}

// --- the data files shipped with the program ---------------------------------

// Every sensor type and capability of the shipped tables names modules whose
// descriptors exist and declare the sensor type and every detector offered.
TEST(KanvelShippedData, TablesAndDescriptorsAgree)
{
    // ZENTO_BIN_DIR takes precedence over the folder fixed at build time.
    const QString bin = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR")).isEmpty()
        ? QStringLiteral(ZENTO_TEST_BIN_DIR)
        : QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
    CTarrow::setCurrentPath(bin);
    for (const char* type : {"1", "2", "3", "7"}) {
        for (const char* capability : {"1", "2"}) {
            SCOPED_TRACE(std::string("type ") + type + " capability " + capability);
            // start() is not called here: the constructor alone selects the modules, and the
            // descriptors are parsed directly below without loading a library.
            Engine e(tokens({"/capability=", capability, "/type=", type, "/brand=", "Zento"}));
            const QStringList modules = QStringList(Peer::addOnTypes(e.k));
            ASSERT_FALSE(modules.isEmpty());
            // Collects the ids from all modules of the combination, since a detector may be
            // declared by any one of them.
            QStringList declared;
            for (const QString& module : modules) {
                QFile file(bin + QStringLiteral("/plugin/") + module + QStringLiteral(".xml"));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << module.toStdString();
                QDomDocument doc;
                ASSERT_TRUE(doc.setContent(&file)) << module.toStdString();
                const QDomElement root = doc.documentElement();
                EXPECT_FALSE(root.attribute(QStringLiteral("function")).isEmpty());
                // Ties the descriptor's file name to its library: module QJ must name "QJ.dll",
                // which libraryFilePath() turns into libQJ.so.
                EXPECT_EQ(root.attribute(QStringLiteral("library")), module + QStringLiteral(".dll"));
                for (QDomElement x = root.firstChildElement(); !x.isNull(); x = x.nextSiblingElement())
                    declared.append(x.attribute(QStringLiteral("id")));
            }
            EXPECT_TRUE(declared.contains(QStringLiteral("Sensor.") + QLatin1String(type)));
            const QStringList detectors = e.k->capabilityParser()->getDetectorIds(QLatin1String(capability));
            EXPECT_FALSE(detectors.isEmpty());
            for (const QString& id : detectors)
                EXPECT_TRUE(declared.contains(id)) << id.toStdString();
        }
    }
    // without a capability on the command line: the highest one
    Engine e(tokens({"/type=", "1", "/mode=", "offline"}));
    EXPECT_EQ(e.k->capabilityNumber(), QStringLiteral("2"));
    EXPECT_EQ(QStringList(Peer::addOnTypes(e.k)), QStringList({"QJ", "Alignment"}));
    // No ProgramFolder restores the path in this test, so it is reset by hand.
    CTarrow::setCurrentPath(QString());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks the platform plug-in while the application object is constructed, so the variable
    // has to be set before that; the tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The event log is a property of this object and takeLog() uses it without a null check, so it
    // has to exist before the first test and outlast the last.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
