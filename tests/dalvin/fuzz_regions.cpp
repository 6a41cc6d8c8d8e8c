// Region bytes and exported job blocks from outside: the readers refuse what
// they cannot read and never read past the end.
#include <CDalvin.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>

namespace {
// The smallest overlay that can be created: one region for setData() to fill, the rest does
// nothing.
class COverlay : public CImageWidgetOverlay
{
public:
    COverlay() { addROI(new CRoiUI(), true); }
    bool hasToBeNumbered() override { return false; }
    void setResult(double, bool) override {}
    void showROI(int, bool) override {}
    CImageWidgetOverlay* copy() override { return new COverlay(); }
    void initializeROI() override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, because QGuiApplication keeps references to argc and argv beyond this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    COverlay overlay;
    const int end = overlay.setData(bytes, 0);
    // The end position may equal the size but not pass it; the trap turns a wrong one into a crash
    // that the fuzzer reports.
    if (end < 0 || end > bytes.size()) __builtin_trap();
    QByteArray out;
    // Writes out whatever state the input has left behind.
    overlay.getData(out, 0);
    // Started once, at the first input, and shared by all later ones.
    static CDalvin* fw = [] {
        CDalvin* d = CDalvin::getInstance();
        d->startHeadless();
        return d;
    }();
    fw->blocksToJob(QByteArray("ZJB1") + bytes);
    return 0;
}
