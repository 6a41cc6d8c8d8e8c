// Plug-in entry, its descriptor and the detector handler.
#include "AlignmentTestSupport.h"

#include <CAlignmentDetectorHandler.h>
#include <CAlignmentPlugin.h>
#include <CContourAlignment.h>
#include <CContourAlignmentInfo.h>
#include <CContourAlignmentOverlay.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <CKanvel.h>

#include <mvlib/mvlib.h>

#include <QFile>
#include <QLibrary>
#include <QXmlStreamReader>

#include <memory>

using namespace aligntest;

namespace {

// The using declarations make start and stop callable from a test; nothing else is changed.
class PluginProbe : public CAlignmentPlugin
{
public:
    using CAlignmentPlugin::start;
    using CAlignmentPlugin::stop;
};

// The descriptor the engine reads: library, factory and the detector extensions.
struct Descriptor
{
    QString library, function;
    QStringList detectorIds, handlers, kinds;
};

// Reads the elements as one flat run, whatever their nesting. The lists keep document order, so
// ids, handlers and kinds match by index as long as each extension has one of each. If the file
// does not open, they stay empty and the comparisons in the test fail.
Descriptor readDescriptor()
{
    Descriptor d;
    QFile file(QStringLiteral(ALIGNMENT_TEST_BIN_DIR "/plugin/Alignment.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // False at a closing tag too, not just at the end of the document: after an extension's
        // last parameter the loop goes on to the next extension. Malformed XML makes atEnd true
        // and ends the loop.
        if (!xml.readNextStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("plugin")) {
            d.library = a.value(QLatin1String("library")).toString();
            d.function = a.value(QLatin1String("function")).toString();
        } else if (xml.name() == QLatin1String("extension")) {
            d.detectorIds << a.value(QLatin1String("id")).toString();
        } else if (xml.name() == QLatin1String("parameter")) {
            const QString name = a.value(QLatin1String("name")).toString();
            if (name == QLatin1String("handler"))
                d.handlers << a.value(QLatin1String("value")).toString();
            else if (name == QLatin1String("kind"))
                d.kinds << a.value(QLatin1String("value")).toString();
        }
    }
    return d;
}

TEST(AlignmentPlugin, EngineLoadsLibraryThroughItsDescriptor)
{
    const Descriptor d = readDescriptor();
    EXPECT_EQ(d.function, QStringLiteral("createAlignmentPlugin"));
    EXPECT_EQ(d.detectorIds, QStringList({kPattern, kEdge, kContour}));
    EXPECT_EQ(d.kinds, QStringList({"alignment", "alignment", "alignment"}));
    EXPECT_TRUE(CKanvel::libraryFilePath(d.library).endsWith(QStringLiteral("libAlignment.so")));
    std::unique_ptr<QLibrary> lib(CKanvel::loadLibrary(d.library));
    ASSERT_NE(lib, nullptr);
    ASSERT_TRUE(lib->load()) << lib->errorString().toStdString();
    // resolve looks up the plain exported name and gives null if there is none. The cast is
    // unchecked, so the factory has to take no arguments and return a CPlugin pointer.
    auto makePlugin = reinterpret_cast<CPlugin* (*)()>(lib->resolve(d.function.toLatin1().constData()));
    ASSERT_NE(makePlugin, nullptr);
    // Declared after lib, so the plug-in is destroyed before the library object it came from.
    std::unique_ptr<CPlugin> plugin(makePlugin());
    EXPECT_NE(plugin, nullptr);
    for (const QString& h : d.handlers) {
        auto makeHandler = reinterpret_cast<IDetectorHandler* (*)()>(lib->resolve(h.toLatin1().constData()));
        ASSERT_NE(makeHandler, nullptr) << h.toStdString();
        std::unique_ptr<IDetectorHandler> handler(makeHandler());
        EXPECT_NE(handler, nullptr);
    }
    EXPECT_EQ(lib->resolve("createAlignmentSensorHandler"), nullptr); // no sensor type of its own
}

TEST(AlignmentPlugin, StartAndStopReturnOneAndSwitchErrorReporting)
{
    PluginProbe plugin;
    // Switched on first, so that the false read after start is start's doing. The second round
    // shows that it can start again after a stop.
    mv::set_check("give_error");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(plugin.start(), 1);
        EXPECT_FALSE(mv::check_give_error());
        EXPECT_EQ(plugin.stop(), 1);
    }
}

TEST(AlignmentPlugin, HandlerServesOnlyItsExactIdentifiers)
{
    ensureFramework();
    CAlignmentDetectorHandler handler;
    // Near misses: other letter case, a trailing blank, a shorter id that belongs to another
    // detector, and a null string.
    const QString others[] = {QStringLiteral("navigatable.detector.contouralignment"),
                              QStringLiteral("Navigatable.Detector.ContourAlignment "),
                              QStringLiteral("Navigatable.Detector.Contour"), QString()};
    for (const QString& id : others) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(handler.createDetector(id), nullptr);
        EXPECT_EQ(handler.createDetectorInfo(id), nullptr);
        EXPECT_EQ(handler.createImageWidgetOverlay(id), nullptr);
    }
    // This variant yields nothing even for the three ids the handler serves.
    for (const QString& id : {kContour, kEdge, kPattern})
        EXPECT_EQ(handler.createDetectorInfo1(id, 640, 480), nullptr);

    std::unique_ptr<CDetectorUI> entry(handler.createDetector(kContour));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id(), kContour);
    EXPECT_TRUE(entry->isAlignmentDetector());
    std::unique_ptr<CDetectorInfo> info(handler.createDetectorInfo(kContour));
    ASSERT_TRUE(info);
    // An alignment answers through alignmentDetector alone and its detector() is null, so code
    // that walks a job's entries has to test which of the two it got.
    EXPECT_NE(info->alignmentDetector(), nullptr);
    EXPECT_EQ(info->detector(), nullptr);
    std::unique_ptr<CImageWidgetOverlay> overlay(handler.createImageWidgetOverlay(kContour));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->overlayNumber(), 1);
    EXPECT_EQ(overlay->getROIs().size(), 3);
}

} // namespace
