#include "FirmwareFile.h"

#include <CTarrow.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace FirmwareFile {

namespace {

// Packet tags (RFC 4880 4.3, RFC 9580 5): key packets lead to encrypted data,
// a one-pass signature to the data it signs.
enum : int {
    TagPublicKeySession = 1,
    TagSignature = 2,
    TagSymmetricKeySession = 3,
    TagOnePassSignature = 4,
    TagCompressed = 8,
    TagEncrypted = 9,
    TagMarker = 10,
    TagLiteral = 11,
    TagProtectedEncrypted = 18,
    TagAeadEncrypted = 20,
};

bool isDataTag(int tag)
{
    return tag == TagCompressed || tag == TagEncrypted || tag == TagLiteral || tag == TagProtectedEncrypted
        || tag == TagAeadEncrypted;
}

// Tags a message may hold at its top level; keys, user ids and the like make
// a key file, not a firmware file.
bool isMessageTag(int tag)
{
    return isDataTag(tag) || tag == TagPublicKeySession || tag == TagSignature || tag == TagSymmetricKeySession
        || tag == TagOnePassSignature || tag == TagMarker;
}

// The first body byte of the packets that have one to check: their version,
// the compression algorithm, the literal data's format. A file of another kind
// whose first byte happens to read as a packet header fails here.
bool plausibleStart(int tag, uchar first)
{
    switch (tag) {
    case TagPublicKeySession:
    case TagOnePassSignature:
        return first == 3 || first == 6;
    case TagSignature:
        return first >= 3 && first <= 6;
    case TagSymmetricKeySession:
        return first >= 4 && first <= 6;
    case TagCompressed:
        return first <= 3 || (first >= 100 && first <= 110);
    case TagMarker:
        return first == 'P';
    case TagLiteral:
        return first == 'b' || first == 't' || first == 'u' || first == 'l' || first == '1' || first == 'm';
    case TagProtectedEncrypted:
        return first == 1 || first == 2;
    case TagAeadEncrypted:
        return first == 1;
    default:
        return true;
    }
}

// Reads the few header bytes at any position through one window, so that a
// chain of small partial bodies costs no seek per piece.
class Window
{
public:
    explicit Window(QIODevice& device) : m_device(device), m_size(device.size()) {}
    qint64 size() const { return m_size; }
    bool failed() const { return m_failed; }
    // Up to `n` bytes at `pos` (fewer at the file's end).
    QByteArray at(qint64 pos, int n)
    {
        n = int(qMin<qint64>(n, m_size - pos));
        if (n <= 0)
            return {};
        if (pos < m_start || pos + n > m_start + m_bytes.size()) {
            m_start = pos;
            m_bytes = m_device.seek(pos) ? m_device.read(qMin(kWindow, m_size - pos)) : QByteArray();
            if (m_bytes.size() < n) {
                m_failed = true;
                return {};
            }
        }
        return m_bytes.mid(int(pos - m_start), n);
    }

private:
    static constexpr qint64 kWindow = 64 * 1024;
    QIODevice& m_device;
    qint64 m_size;
    qint64 m_start = 0;
    QByteArray m_bytes;
    bool m_failed = false;
};

// One body length of a new-format header, its octets at `pos`.
struct Length
{
    enum Kind { Fixed, Partial, Short } kind = Short;
    qint64 body = 0;
    int octets = 0;
};

Length newLength(Window& w, qint64 pos)
{
    Length out;
    const QByteArray b = w.at(pos, 5);
    if (b.isEmpty())
        return out;
    const int o1 = uchar(b.at(0));
    if (o1 < 192) {
        out = {Length::Fixed, o1, 1};
    } else if (o1 < 224) {
        if (b.size() < 2)
            return out;
        out = {Length::Fixed, ((o1 - 192) << 8) + uchar(b.at(1)) + 192, 2};
    } else if (o1 == 255) {
        if (b.size() < 5)
            return out;
        out = {Length::Fixed, qint64(CTarrow::byte4ToInt(b, 1)), 5};
    } else {
        out = {Length::Partial, qint64(1) << (o1 & 0x1F), 1};
    }
    return out;
}

Form checkArmour(Window& w)
{
    // The end line comes last: a file cut short has lost it.
    const qint64 tail = qMin<qint64>(w.size(), 256);
    const QByteArray end = w.at(w.size() - tail, int(tail)).trimmed();
    if (w.failed())
        return Form::Unreadable;
    return end.endsWith("-----END PGP MESSAGE-----") ? Form::Complete : Form::CutShort;
}

} // namespace

Form check(QIODevice& device)
{
    Window w(device);
    if (w.size() == 0)
        return Form::Empty;
    if (w.at(0, 27) == "-----BEGIN PGP MESSAGE-----")
        return checkArmour(w);
    qint64 pos = 0;
    bool data = false;
    bool leadsToData = false; // key packets or a one-pass signature wait for their data
    while (pos < w.size()) {
        const QByteArray first = w.at(pos, 1);
        if (w.failed())
            return Form::Unreadable;
        const int b0 = uchar(first.at(0));
        if (!(b0 & 0x80))
            return Form::NotFirmware;
        int tag = 0;
        Length length;
        if (b0 & 0x40) {
            tag = b0 & 0x3F;
            length = newLength(w, pos + 1);
        } else {
            tag = (b0 >> 2) & 0x0F;
            const int type = b0 & 0x03;
            const int octets = type == 0 ? 1 : type == 1 ? 2 : type == 2 ? 4 : 0;
            const QByteArray b = w.at(pos + 1, octets);
            if (type == 3)
                length = {Length::Fixed, w.size() - pos - 1, 0}; // runs to the file's end
            else if (b.size() == octets)
                length = {Length::Fixed,
                          octets == 1   ? qint64(uchar(b.at(0)))
                              : octets == 2 ? qint64(CTarrow::byte2ToUInt(b, 0))
                                            : qint64(CTarrow::byte4ToInt(b, 0)),
                          octets};
        }
        if (w.failed())
            return Form::Unreadable;
        if (!isMessageTag(tag))
            return Form::NotFirmware;
        if (length.kind == Length::Partial && !isDataTag(tag))
            return Form::NotFirmware;
        pos += 1;
        if (length.kind != Length::Short && length.body > 0) {
            const QByteArray first = w.at(pos + length.octets, 1);
            if (w.failed())
                return Form::Unreadable;
            if (!first.isEmpty() && !plausibleStart(tag, uchar(first.at(0))))
                return Form::NotFirmware;
        }
        // A body in pieces: each piece's length precedes it, the last one is fixed.
        for (;;) {
            if (length.kind == Length::Short)
                return Form::CutShort;
            pos += length.octets + length.body;
            if (pos > w.size())
                return Form::CutShort;
            if (length.kind == Length::Fixed)
                break;
            length = newLength(w, pos);
            if (w.failed())
                return Form::Unreadable;
        }
        if (isDataTag(tag)) {
            data = true;
            leadsToData = false;
        } else if (tag == TagPublicKeySession || tag == TagSymmetricKeySession || tag == TagOnePassSignature) {
            leadsToData = true;
        }
    }
    if (leadsToData)
        return Form::CutShort;
    return data ? Form::Complete : Form::NotFirmware;
}

Form checkFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Form::Unreadable;
    return check(file);
}

} // namespace FirmwareFile
