/*
 * Cuts a byte stream into length-prefixed frames. The four length bytes gather in m_head first;
 * headerComplete checks them, allocates m_frame once at full size and copies them in, and the
 * remaining bytes are read straight behind them. A complete frame waits under m_ready until
 * takeFrame hands it over, and nothing more is consumed before that.
 */
#include "CFrameReader.h"

#include <CTarrow.h>

#include <QIODevice>

#include <algorithm>
#include <cstring>

CFrameReader::CFrameReader(int minLength, int maxLength)
{
    setLimits(minLength, maxLength);
}

void CFrameReader::setLimits(int minLength, int maxLength)
{
    // a frame always holds its own 4-byte length field
    m_min = std::max(4, minLength);
    m_max = std::max(m_min, maxLength);
}

void CFrameReader::reset()
{
    m_headFill = 0;
    m_frame = QByteArray();
    m_fill = 0;
    m_ready = false;
}

qint64 CFrameReader::bufferedBytes() const
{
    // A null m_frame means the length field is still incomplete, so two bytes in m_head count as
    // 2.
    return m_frame.isNull() ? m_headFill : m_fill;
}

QByteArray CFrameReader::takeFrame()
{
    if (!m_ready)
        return QByteArray();
    QByteArray frame = std::move(m_frame);
    reset();
    return frame;
}

CFrameReader::Result CFrameReader::headerComplete()
{
    const qint64 total = CTarrow::byte4ToInt(QByteArray::fromRawData(m_head, 4), 0);
    if (total < m_min || total > m_max) {
        // reset() leaves this value alone, so the caller can still read the refused length
        // afterwards.
        m_badLength = total;
        reset();
        return BadLength;
    }
    // The range check keeps total within int and bounds the allocation.
    m_frame = QByteArray(int(total), Qt::Uninitialized);
    std::memcpy(m_frame.data(), m_head, 4);
    m_fill = 4;
    if (m_fill == total) {
        m_ready = true;
        return FrameReady;
    }
    return NeedMore;
}

CFrameReader::Result CFrameReader::readFrom(QIODevice* device)
{
    if (m_ready)
        return FrameReady;
    if (m_headFill < 4) {
        // Asks only for what the length field still lacks, so no byte of the body lands in m_head.
        const qint64 n = device->read(m_head + m_headFill, 4 - m_headFill);
        if (n > 0)
            m_headFill += int(n);
        if (m_headFill < 4)
            return NeedMore;
        const Result r = headerComplete();
        if (r != NeedMore)
            return r;
    }
    const qint64 need = m_frame.size() - m_fill;
    const qint64 n = device->read(m_frame.data() + m_fill, need);
    if (n > 0)
        m_fill += n;
    if (m_fill == m_frame.size()) {
        m_ready = true;
        return FrameReady;
    }
    return NeedMore;
}

// Consumes at most one frame: given 12 bytes that start with an 8-byte frame, used is 8, and the
// caller takes the frame before feeding the other 4.
CFrameReader::Result CFrameReader::feed(const char* data, qint64 size, qint64* used)
{
    qint64 pos = 0;
    Result result = NeedMore;
    if (m_ready) {
        result = FrameReady;
    } else {
        if (m_headFill < 4) {
            const qint64 n = std::min<qint64>(4 - m_headFill, size);
            if (n > 0)
                std::memcpy(m_head + m_headFill, data, size_t(n));
            m_headFill += int(n);
            pos += n;
            if (m_headFill == 4)
                result = headerComplete();
        }
        if (m_headFill == 4 && !m_ready && result == NeedMore) {
            const qint64 n = std::min<qint64>(m_frame.size() - m_fill, size - pos);
            if (n > 0) {
                std::memcpy(m_frame.data() + m_fill, data + pos, size_t(n));
                m_fill += n;
                pos += n;
            }
            if (m_fill == m_frame.size()) {
                m_ready = true;
                result = FrameReady;
            }
        }
    }
    if (used)
        *used = pos;
    return result;
}
