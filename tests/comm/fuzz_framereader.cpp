// Feeds arbitrary bytes to the frame reader, in pieces whose sizes the input
// chooses, and checks what each frame must satisfy.
#include <CFrameReader.h>
#include <CServiceFrame.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // first byte: piece size; a small maximum keeps allocations bounded
    const size_t piece = size_t(data[0] % 16) + 1;
    CFrameReader reader(CServiceFrame::ReplyHeaderSize, 1 << 16);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qint64 total = qint64(size - 1);
    qint64 pos = 0;
    while (pos < total) {
        const qint64 n = std::min<qint64>(qint64(piece), total - pos);
        qint64 offset = 0;
        while (offset < n) {
            qint64 used = 0;
            const CFrameReader::Result r = reader.feed(bytes + pos + offset, n - offset, &used);
            if (used < 0 || used > n - offset)
                std::abort();
            offset += used;
            if (r == CFrameReader::BadLength) {
                if (reader.inFrame() || reader.bufferedBytes() != 0)
                    std::abort();
                continue;
            }
            if (r != CFrameReader::FrameReady)
                break;
            const QByteArray frame = reader.takeFrame();
            if (frame.size() < CServiceFrame::ReplyHeaderSize || CServiceFrame::length(frame) != frame.size())
                std::abort();
            (void)CServiceFrame::status(frame);
        }
        pos += n;
    }
    return 0;
}
