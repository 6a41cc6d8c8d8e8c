#pragma once
// The body the detector plug-ins' record fuzzers share: bare instances take
// any bytes as a parameter block and as a result record without ending past
// them, and write again what they took over.
#include <CDetectorInfo.h>
#include <CLogger.h>

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzzkit {

// One offscreen application for the whole run: regions hold pixmaps, which
// need one. The log stays off stderr, which would drown the fuzzer's output.
template <typename Application = QGuiApplication>
void ensureOffscreenApplication(const char* programName)
{
    static int argc = 1;
    static QByteArray name(programName);
    static char* argv[] = {name.data(), nullptr};
    static Application* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                               new Application(argc, argv));
    (void)app;
}

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Each instance reads `bytes` as its block and as its record, each ending
// inside them, then writes its block again; `afterWrite(info, out, written)`
// adds a family's own checks on what was written.
template <typename AfterWrite>
void readAndWriteBack(const QByteArray& bytes, std::initializer_list<CDetectorInfo*> infos, AfterWrite afterWrite)
{
    for (CDetectorInfo* info : infos) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size())
            __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size())
            __builtin_trap();
        QByteArray out;
        const int written = info->getData(out, 0);
        afterWrite(info, out, written);
    }
}

inline void readAndWriteBack(const QByteArray& bytes, std::initializer_list<CDetectorInfo*> infos)
{
    readAndWriteBack(bytes, infos, [](CDetectorInfo*, const QByteArray&, int) {});
}

} // namespace fuzzkit
