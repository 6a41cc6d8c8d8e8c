// Blob parameter blocks and result records come from the sensor: a bare blob
// instance reads any bytes without reading past the end, allocating from an
// unchecked count or crashing, and can write again what it took over.
#include <CBlobDetectorInfo.h>
#include <CLogger.h>
#include <Dtc_Blob.h>

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Regions hold pixmaps, which need an application object.
    static int argc = 1;
    static char arg0[] = "QJBlobRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                   new QGuiApplication(argc, argv));
    (void)app;
    static CBlobDetectorInfo blob(QStringLiteral("Navigatable.Detector.Blob"), 64, 48);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int end = blob.setData(bytes, 0);
    if (end < 0 || end > bytes.size()) __builtin_trap();
    const int resultEnd = blob.setResultData(bytes, 0);
    if (resultEnd < 0 || resultEnd > bytes.size()) __builtin_trap();
    if (blob.blob()->m_nNumBlob > 0 && !blob.blob()->m_pPropertyValue[131]) __builtin_trap();
    QByteArray out;
    blob.getData(out, 0);
    blob.csvResultString();
    return 0;
}
