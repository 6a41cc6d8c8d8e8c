// The program folder as shipped: exactly the expected plug-ins, each loaded
// through the engine from its descriptor, and every detector of every
// capability of every sensor type able to make its tool entry, instance and
// overlay. Failures are listed with their kind and place.
#include "ShippedPlugins.h"

#include <CDetectorInfo.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace shipped;

namespace {

std::string joined(const std::vector<Problem>& problems)
{
    std::string out;
    for (const Problem& p : problems)
        out += "\n  " + p.text();
    return out;
}

QStringList keys(const std::map<QString, std::unique_ptr<Descriptor>>& m)
{
    QStringList out;
    for (const auto& kv : m)
        out << kv.first;
    return out;
}

} // namespace

TEST(ShippedPlugins, ProgramFolderHoldsExactlyTheExpectedPlugins)
{
    ASSERT_FALSE(binDir().isEmpty());
    Loaded& loaded = Loaded::instance(); // sets the program folder
    EXPECT_EQ(keys(descriptors()), expectedModules()) << "plug-in descriptors in " << binDir().toStdString();
    for (const QString& module : expectedModules()) {
        const QString lib = binDir() + QStringLiteral("/lib") + module + QStringLiteral(".so");
        EXPECT_TRUE(QFileInfo::exists(lib)) << lib.toStdString();
    }
    // Each descriptor names its own module and library, and every module a
    // capability table loads is shipped.
    for (const auto& [module, d] : descriptors()) {
        EXPECT_EQ(d->info.pluginId(), module);
        EXPECT_EQ(CKanvel::libraryFilePath(d->info.libraryName()),
                  binDir() + QStringLiteral("/lib") + module + QStringLiteral(".so"));
        EXPECT_FALSE(d->at(QStringLiteral("Detector")).isEmpty()) << module.toStdString();
    }
    EXPECT_EQ(capabilityTables().size(), 4u);
    for (const auto& [type, table] : capabilityTables()) {
        EXPECT_FALSE(table->capabilities().isEmpty()) << type.toStdString();
        for (const QString& cap : table->capabilities())
            for (const QString& module : table->getModules(cap))
                EXPECT_TRUE(expectedModules().contains(module)) << type.toStdString() << " " << module.toStdString();
    }
    EXPECT_EQ(loaded.libraries().keys(), expectedModules());
}

TEST(ShippedPlugins, EveryCapabilityDetectorMakesEntryInstanceAndOverlay)
{
    Loaded& loaded = Loaded::instance();
    std::vector<Problem> problems = loaded.problems();
    QSet<QString> made;
    for (const auto& [type, table] : capabilityTables()) {
        if (!loaded.useSensorType(type)) {
            problems.push_back({Failure::SensorTypeNotServed, type});
            continue;
        }
        CDalvin::getInstance()->newJob();
        for (const QString& cap : table->capabilities()) {
            const QStringList modules = table->getModules(cap);
            for (const QString& id : table->getDetectorIds(cap)) {
                const QString where = type + QStringLiteral(" capability ") + cap + QStringLiteral(" ") + id;
                bool declared = false;
                for (const QString& module : modules) {
                    auto it = descriptors().find(module);
                    if (it == descriptors().end())
                        continue;
                    for (const CExtension* e : it->second->at(QStringLiteral("Detector")))
                        declared = declared || e->id().trimmed() == id;
                }
                IDetectorHandler* h = loaded.handler(id);
                if (!declared || !h) {
                    problems.push_back({Failure::DetectorNotInModules, where});
                    continue;
                }
                std::unique_ptr<CDetectorUI> entry(h->createDetector(id));
                std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(id));
                std::unique_ptr<CImageWidgetOverlay> overlay(h->createImageWidgetOverlay(id));
                if (!entry)
                    problems.push_back({Failure::NoToolEntry, where});
                if (!info)
                    problems.push_back({Failure::NoInstance, where});
                if (!overlay || (info && !info->imageWidgetOverlay()))
                    problems.push_back({Failure::NoOverlay, where});
                if ((entry && entry->id() != id) || (info && info->handlerId() != id) || (overlay && overlay->name() != id))
                    problems.push_back({Failure::WrongIdentity, where});
                made.insert(id);
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << joined(problems);
    // every shipped detector is offered by some capability
    const QStringList ids = shippedDetectorIds();
    EXPECT_EQ(made, QSet<QString>(ids.begin(), ids.end()));
}

// A sensor type that offers the text reader has its fonts in its own data
// folder: without the default font the reader is never taught, and every run
// reads nothing and fails without a word.
TEST(ShippedPlugins, EverySensorTypeOfferingTheTextReaderHasItsFonts)
{
    const QString reader = QStringLiteral("Navigatable.Detector.OpticalCharacterReader");
    QStringList offering;
    for (const auto& [type, table] : capabilityTables())
        for (const QString& cap : table->capabilities())
            if (table->getDetectorIds(cap).contains(reader) && !offering.contains(type)) {
                offering << type;
                const QString font = binDir() + QStringLiteral("/Data/") + type + QStringLiteral("/Fonts/Industrial_0-9A-Z.omc");
                EXPECT_TRUE(QFileInfo(font).size() > 0) << font.toStdString();
            }
    EXPECT_EQ(offering, QStringList({QStringLiteral("Sensor.3"), QStringLiteral("Sensor.7")}));
}

// Only the first alignment in the job list moves the other detectors' regions
// (CJob::execute); a further one runs in its turn and moves nothing. Every
// alignment's help says so, in each language, instead of that the alignment
// runs first.
TEST(ShippedPlugins, EveryAlignmentsHelpSaysOnlyTheFirstMovesTheOthers)
{
    Loaded& loaded = Loaded::instance();
    ASSERT_TRUE(loaded.useSensorType(QStringLiteral("Sensor.1")));
    const struct
    {
        const char* folder;
        const char* first;
        const char* further;
    } languages[] = {{"", "The first alignment in the job list runs before the other detectors", "A further alignment"},
                     {"de/", "Die erste Ausrichtung in der Jobliste", "Eine weitere Ausrichtung"}};
    int pages = 0;
    for (const auto& [module, d] : descriptors())
        for (const CExtension* e : d->at(QStringLiteral("Detector"))) {
            if (e->getParam(QStringLiteral("kind")) != QLatin1String("alignment"))
                continue;
            const QString id = e->id().trimmed();
            IDetectorHandler* h = loaded.handler(id);
            ASSERT_NE(h, nullptr) << id.toStdString();
            std::unique_ptr<CDetectorUI> entry(h->createDetector(id));
            ASSERT_NE(entry, nullptr) << id.toStdString();
            CDalvin::getInstance()->setHelp(QString());
            entry->activate();
            const QString page = CDalvin::getInstance()->currentHelpPage();
            entry->deactivate();
            ASSERT_FALSE(page.isEmpty()) << id.toStdString();
            for (const auto& l : languages) {
                QFile f(binDir() + QStringLiteral("/Help/") + QLatin1String(l.folder) + page);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
                const QString text = QString::fromUtf8(f.readAll());
                EXPECT_TRUE(text.contains(QString::fromUtf8(l.first)) && text.contains(QString::fromUtf8(l.further)))
                    << f.fileName().toStdString();
                ++pages;
            }
        }
    EXPECT_EQ(pages, 6);
}
