// The frame reader on its own: any cut of the byte stream gives the same frames.
#include <CFrameReader.h>
#include <CServiceFrame.h>

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>

namespace {

// Feeds the stream in pieces whose sizes repeat through cuts: {7, 1, 2} gives 7, 1, 2, 7 and so
// on, and an empty list gives one piece. Sizes must be positive, as a zero would never advance
// pos. On a bad length it returns the frames completed so far.
QList<QByteArray> readAll(CFrameReader& reader, const QByteArray& stream, const std::vector<int>& cuts,
                          bool* bad)
{
    QList<QByteArray> frames;
    *bad = false;
    int pos = 0;
    size_t cut = 0;
    while (pos < stream.size()) {
        const int piece = std::min<int>(cuts.empty() ? stream.size() : cuts[cut++ % cuts.size()], stream.size() - pos);
        qint64 offset = 0;
        // One piece can finish several frames. feed stops at each complete frame and reports the
        // bytes used, so the frame is taken before the rest is fed.
        while (offset < piece) {
            qint64 used = 0;
            const CFrameReader::Result r = reader.feed(stream.constData() + pos + offset, piece - offset, &used);
            offset += used;
            if (r == CFrameReader::BadLength) {
                *bad = true;
                return frames;
            }
            if (r == CFrameReader::FrameReady)
                frames.append(reader.takeFrame());
            else
                break;
        }
        // Advances by the whole piece, which relies on feed having consumed everything it was
        // given when it asks for more.
        pos += piece;
    }
    return frames;
}

} // namespace

TEST(HarlinkFrameReader, AnyCutOfTheStreamGivesTheSameFrames)
{
    // The frames are 8, 1008, 9 and 70008 bytes, from a bare header to one larger than 64 KiB.
    QList<QByteArray> frames = {CServiceFrame::reply(21, 0), CServiceFrame::reply(22, 5, QByteArray(1000, 'i')),
                                CServiceFrame::reply(24, 0, "s"), CServiceFrame::reply(241, 0, QByteArray(70000, 'd'))};
    QByteArray stream;
    for (const QByteArray& f : frames)
        stream += f;
    std::mt19937 rng(7);
    // Sizes around the four-byte length field cut before, at and after its end. With 65536, the
    // first piece holds three whole frames and 64511 bytes of the fourth.
    const std::vector<std::vector<int>> cutings = {{}, {1}, {3}, {4}, {5}, {7, 1, 2}, {65536}};
    for (const auto& cuts : cutings) {
        CFrameReader reader;
        bool bad = false;
        EXPECT_EQ(readAll(reader, stream, cuts, &bad), frames);
        EXPECT_FALSE(bad);
        // Nothing may be left half read once the stream ends on a frame boundary.
        EXPECT_FALSE(reader.inFrame());
    }
    for (int round = 0; round < 20; ++round) {
        std::vector<int> cuts(10);
        // Yields 1 to 5000, never the zero that readAll cannot handle. The fixed seed makes every
        // run use the same cuts.
        for (int& c : cuts)
            c = 1 + int(rng() % 5000);
        CFrameReader reader;
        bool bad = false;
        EXPECT_EQ(readAll(reader, stream, cuts, &bad), frames);
    }
}

TEST(HarlinkFrameReader, LengthsOutsideTheLimitsAreRefusedBeforeAllocating)
{
    struct Case
    {
        QByteArray header;
        bool accepted;
    };
    // Both limits are inclusive: 8 and 0x400 (1024) pass, 7 and 0x401 (1025) do not. The values
    // ffffffff and 80000000 would be negative as signed 32-bit numbers and slip under a check of
    // the upper limit alone.
    const Case cases[] = {
        {QByteArray::fromHex("00000008"), true},
        {QByteArray::fromHex("00000007"), false},
        {QByteArray::fromHex("00000000"), false},
        {QByteArray::fromHex("ffffffff"), false},
        {QByteArray::fromHex("80000000"), false},
        {QByteArray::fromHex("00000400"), true},
        {QByteArray::fromHex("00000401"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toHex().constData());
        CFrameReader reader(8, 1024);
        qint64 used = 0;
        // Only the length field is fed, so the verdict has to come from these four bytes before
        // any of the body is seen.
        const CFrameReader::Result r = reader.feed(c.header.constData(), c.header.size(), &used);
        EXPECT_EQ(r == CFrameReader::BadLength, !c.accepted);
        EXPECT_EQ(reader.inFrame(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(reader.bufferedBytes(), 0);
        }
    }
}

TEST(HarlinkFrameReader, DeviceReadsKeepPartialHeadersAcrossCalls)
{
    const QByteArray frame = CServiceFrame::reply(11, 0, "image");
    CFrameReader reader;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The frame has 13 bytes, so twelve calls must ask for more and the thirteenth completes it.
    for (int i = 0; i < frame.size(); ++i) {
        // each call sees one more byte, as a socket would deliver it
        data.append(frame.at(i));
        const CFrameReader::Result r = reader.readFrom(&buffer);
        EXPECT_EQ(r, i + 1 == frame.size() ? CFrameReader::FrameReady : CFrameReader::NeedMore);
    }
    EXPECT_EQ(reader.takeFrame(), frame);
    EXPECT_FALSE(reader.hasFrame());
}
