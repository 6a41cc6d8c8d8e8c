/*
 * Collects conversions and checks: big-endian fields and Latin-1 strings in byte blocks, text for
 * XML and CSV, IPv4 and MAC addresses, password hashes and program paths. Field writers pass
 * through prepareWrite, which grows the block, and field readers through checkRead, which logs and
 * refuses a read beyond the data. IPv4 values are numbers with the first octet in the top byte. A
 * hash from encrypt carries its own iteration count and salt, so verifyPassword needs only the
 * stored text. Paths and versions share one mutex-guarded state.
 */
#include "CTarrow.h"
#include "CsvField.h"

#include "CCustomisationManager.h"
#include "CLogger.h"
#include "CPreferences.h"
#include "SensorInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <atomic>
#include <cstring>

namespace {

constexpr int kDefaultPasswordIterations = 100000;
// Lower bound both for new hashes and for stored ones that splitPasswordHash accepts. Raising it
// would lock out users whose stored hash has a smaller count.
constexpr int kMinPasswordIterations = 1000;
// The program never writes more than its default work factor, so a stored hash
// that asks for more was not written by it (and could stall every login).
constexpr int kMaxPasswordIterations = kDefaultPasswordIterations;
// Applies to new hashes only; verification uses the count stored in the hash. Atomic, so it can be
// changed while another thread is hashing.
std::atomic<int> g_passwordIterations{kDefaultPasswordIterations};
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// The mutex guards all four strings, and the accessors return copies made under the lock.
struct PathState
{
    QMutex mutex;
    QString overridePath;
    QString fileVersion;
    QString productVersion;
    QString programPath;
};

PathState& pathState()
{
    static PathState s;
    return s;
}

// Makes sure that size bytes can be written at pos. Writing 2 bytes at position 4 of an empty
// block grows it to 6 bytes, the first four zero, so fields may be written in any order.
bool prepareWrite(QByteArray& out, int pos, int size)
{
    if (pos < 0) {
        CLogger::displayMessage(QStringLiteral("CTarrow: refused write of %1 bytes at negative position %2")
                                    .arg(size)
                                    .arg(pos),
                                QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    // Added in 64 bits, since pos + size could overflow an int.
    const qint64 end = qint64(pos) + size;
    if (Q_UNLIKELY(end > out.size())) {
        // grown in place (geometrically) and zero-filled: a block is written
        // field by field, and a temporary per field cost an allocation each
        const int old = out.size();
        out.resize(int(end));
        std::memset(out.data() + old, 0, size_t(end - old));
    }
    return true;
}

void writeBigEndian(quint64 value, QByteArray& out, int pos, int size)
{
    if (!prepareWrite(out, pos, size))
        return;
    // Fetched after prepareWrite, because growing the block may move its data.
    char* d = out.data() + pos;
    switch (size) {
    case 2:
        qToBigEndian<quint16>(quint16(value), d);
        return;
    case 4:
        qToBigEndian<quint32>(quint32(value), d);
        return;
    case 8:
        qToBigEndian<quint64>(value, d);
        return;
    default:
        // Handles widths such as 6 from the last byte to the first: 0x0102 becomes 00 00 00 00 01
        // 02.
        for (int i = size - 1; i >= 0; --i) {
            d[i] = char(value & 0xFF);
            value >>= 8;
        }
    }
}

// The sum is formed in 64 bits, so a huge size taken from received data cannot wrap around and
// pass the test.
bool checkRead(const QByteArray& in, int pos, int size)
{
    if (Q_LIKELY(pos >= 0 && size >= 0 && qint64(pos) + size <= in.size()))
        return true;
    CLogger::displayMessage(QStringLiteral("CTarrow: read of %1 bytes at position %2 beyond data of %3 bytes")
                                .arg(size)
                                .arg(pos)
                                .arg(in.size()),
                            QStringLiteral("LOG_EXCEPTION"));
    return false;
}

// A refused read returns 0, which looks the same as a stored 0. Callers that must tell them apart
// ask hasBytes first.
quint64 readBigEndian(const QByteArray& in, int pos, int size)
{
    if (!checkRead(in, pos, size))
        return 0;
    const char* d = in.constData() + pos;
    switch (size) {
    case 2:
        return qFromBigEndian<quint16>(d);
    case 4:
        return qFromBigEndian<quint32>(d);
    case 8:
        return qFromBigEndian<quint64>(d);
    default: {
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | uchar(d[i]);
        return v;
    }
    }
}

// Refuses first octets 0 and 127 (loopback) and everything from 224 up (multicast and reserved).
bool isUsableHost(quint32 ip)
{
    const quint32 first = ip >> 24;
    return first != 0 && first != 127 && first < 224;
}

// Host part of the address all zero (network) or all ones (broadcast); only
// meaningful for prefixes up to 30.
bool isNetworkOrBroadcast(quint32 ip, quint32 mask)
{
    // A mask with gaps gives -1 and counts as neither case, so callers validate the mask
    // separately.
    const int prefix = CTarrow::maskToPrefixLength(mask);
    if (prefix < 0 || prefix > 30)
        return false;
    const quint32 host = ip & ~mask;
    return host == 0 || host == ~mask;
}

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    if (iterations < 1)
        return QByteArray();
    // PBKDF2-HMAC-SHA256, one block (the hash is exactly one digest long).
    // The padded key blocks are built once; each round is then two hashes.
    constexpr int blockSize = 64;
    // HMAC wants a key of one block: a longer password is replaced by its digest, then either is
    // padded with zeros to 64 bytes.
    QByteArray key = password.size() > blockSize ? QCryptographicHash::hash(password, QCryptographicHash::Sha256)
                                                 : password;
    key.append(QByteArray(blockSize - key.size(), '\0'));
    QByteArray ipad(blockSize, '\0');
    QByteArray opad(blockSize, '\0');
    for (int i = 0; i < blockSize; ++i) {
        // 0x36 and 0x5c are the pad bytes HMAC prescribes; other values would give hashes that no
        // other implementation reproduces.
        ipad[i] = char(key.at(i) ^ 0x36);
        opad[i] = char(key.at(i) ^ 0x5c);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256);
    QCryptographicHash outer(QCryptographicHash::Sha256);
    auto hmac = [&](const QByteArray& message) {
        // The two hash objects are reused for all rounds, so each must be reset before it takes
        // new data.
        inner.reset();
        inner.addData(ipad);
        inner.addData(message);
        outer.reset();
        outer.addData(opad);
        outer.addData(inner.result());
        return outer.result();
    };
    // The first round hashes the salt followed by the block number, 1, as four big-endian bytes.
    QByteArray u = hmac(salt + QByteArray::fromHex("00000001"));
    QByteArray t = u;
    // Starts at 1 because the first round is already done. Each further round hashes the previous
    // result and is XORed into t, so 1000 iterations mean 999 passes here.
    for (int i = 1; i < iterations; ++i) {
        u = hmac(u);
        for (int j = 0; j < t.size(); ++j)
            t[j] = char(t[j] ^ u[j]);
    }
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// converters

void CTarrow::intTo2Byte(unsigned short value, QByteArray& out, int pos)
{
    writeBigEndian(value, out, pos, 2);
}

void CTarrow::intTo4Byte(int value, QByteArray& out, int pos)
{
    // Negative values are written in two's complement: -1 becomes FF FF FF FF.
    writeBigEndian(quint32(value), out, pos, 4);
}

void CTarrow::intTo6Byte(quint64 value, QByteArray& out, int pos)
{
    writeBigEndian(value & Q_UINT64_C(0xFFFFFFFFFFFF), out, pos, 6);
}

void CTarrow::longTo8Byte(qint64 value, QByteArray& out, int pos)
{
    writeBigEndian(quint64(value), out, pos, 8);
}

void CTarrow::floatTo4Byte(float value, QByteArray& out, int pos)
{
    quint32 bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "IEEE single precision expected");
    // Copies the bit pattern, as a pointer cast would break the aliasing rules. 1.0f is written as
    // 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    writeBigEndian(bits, out, pos, 4);
}

unsigned short CTarrow::byte2ToUInt(const QByteArray& in, int pos)
{
    return static_cast<unsigned short>(readBigEndian(in, pos, 2));
}

unsigned int CTarrow::byte4ToInt(const QByteArray& in, int pos)
{
    return static_cast<unsigned int>(readBigEndian(in, pos, 4));
}

quint64 CTarrow::byte6ToInt(const QByteArray& in, int pos)
{
    return readBigEndian(in, pos, 6);
}

qint64 CTarrow::byte8ToLong(const QByteArray& in, int pos)
{
    return qint64(readBigEndian(in, pos, 8));
}

float CTarrow::byte4Tofloat(const QByteArray& in, int pos)
{
    const quint32 bits = quint32(readBigEndian(in, pos, 4));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same test as checkRead but without a log entry, for callers that expect short data.
bool CTarrow::hasBytes(const QByteArray& in, int pos, int size)
{
    return pos >= 0 && size >= 0 && qint64(pos) + size <= in.size();
}

// ---------------------------------------------------------------------------
// Latin-1 text

namespace {
// Judges a single UTF-16 unit. Surrogates are refused here, because only xmlSafeText can see
// whether they form a pair.
bool isXmlChar(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
}
} // namespace

// Quotes a field only if it holds a comma, a quote or a line break. Quotes inside are doubled: a"b
// becomes "a""b".
QString csvField(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            plain = false;
            break;
        }
    if (plain) return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CTarrow::xmlSafeText(const QString& text)
{
    const int n = text.size();
    const QChar* p = text.constData();
    // Tells whether the unit at i must be replaced, and sets width to the units to advance: 2 for
    // a complete surrogate pair, otherwise 1. A high surrogate without its partner is bad, and a
    // lone low one fails isXmlChar.
    auto bad = [&](int i, int& width) {
        const char16_t c = p[i].unicode();
        width = 1;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
                width = 2;
                return false;
            }
            return true;
        }
        return !isXmlChar(c);
    };
    int i = 0, w = 1;
    while (i < n && !bad(i, w))
        i += w;
    if (i == n)
        return text; // the usual case: shared, no copy
    QString out = text.left(i);
    out.reserve(n);
    while (i < n) {
        // Each bad unit is replaced by exactly one character, so the result has the length of the
        // input, which is what was reserved.
        if (bad(i, w))
            out += QChar(QChar::ReplacementCharacter);
        else
            out.append(p + i, w);
        i += w;
    }
    return out;
}

QByteArray CTarrow::toLatin1(const QString& text)
{
    // Lossy: characters outside Latin-1 do not survive the conversion.
    return text.toLatin1();
}

QString CTarrow::fromLatin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// Writes one length byte and then the text, so anything beyond 255 characters is cut off. "AB"
// becomes 02 41 42 and returns 3, the distance to the next field; 0 means that nothing was
// written.
int CTarrow::writeLatin1String(const QString& text, QByteArray& out, int pos)
{
    const QByteArray bytes = text.toLatin1().left(255);
    if (!prepareWrite(out, pos, 1 + bytes.size()))
        return 0;
    out[pos] = char(uchar(bytes.size()));
    std::memcpy(out.data() + pos + 1, bytes.constData(), size_t(bytes.size()));
    return 1 + bytes.size();
}

// Counterpart of writeLatin1String. On failure text and next stay untouched, so the caller's
// position does not move past damaged data.
bool CTarrow::readLatin1String(const QByteArray& in, int pos, QString& text, int& next)
{
    if (!checkRead(in, pos, 1))
        return false;
    // Read as unsigned, or lengths from 128 up would turn negative where char is signed.
    const int length = uchar(in.at(pos));
    if (!checkRead(in, pos + 1, length))
        return false;
    text = QString::fromLatin1(in.constData() + pos + 1, length);
    next = pos + 1 + length;
    return true;
}

void CTarrow::writeLatin1Fixed(const QString& text, QByteArray& out, int pos, int width)
{
    if (width < 0 || !prepareWrite(out, pos, width))
        return;
    const QByteArray bytes = text.toLatin1().left(width);
    std::memcpy(out.data() + pos, bytes.constData(), size_t(bytes.size()));
    // Clears the rest of the field, which may hold old data when a block is rewritten: "ABC" in
    // width 5 gives 41 42 43 00 00. Text that fills the field has no terminating zero.
    std::memset(out.data() + pos + bytes.size(), 0, size_t(width - bytes.size()));
}

QString CTarrow::readLatin1Fixed(const QByteArray& in, int pos, int width)
{
    if (!checkRead(in, pos, width))
        return QString();
    const char* d = in.constData() + pos;
    const void* zero = std::memchr(d, 0, size_t(width));
    // Without a zero byte the text takes up the full width.
    const int length = zero ? int(static_cast<const char*>(zero) - d) : width;
    return QString::fromLatin1(d, length);
}

// ---------------------------------------------------------------------------
// frames

void CTarrow::setRequestHeader(int total, uchar serviceId, uchar kind, QByteArray& out)
{
    // Replaces the whole buffer, so the header has to be written before any payload. The kind
    // comes before the service id, against the order of the parameters: total 6, service 7 and
    // kind 1 give 00 00 00 06 01 07.
    out = QByteArray(6, '\0');
    intTo4Byte(total, out, 0);
    out[4] = char(kind);
    out[5] = char(serviceId);
}

// ---------------------------------------------------------------------------
// paths

QString CTarrow::currentPath()
{
    {
        // A path set through setCurrentPath wins. The inner block releases the lock before Qt is
        // asked for a path.
        PathState& s = pathState();
        QMutexLocker lock(&s.mutex);
        if (!s.overridePath.isEmpty())
            return s.overridePath;
    }
    // applicationDirPath needs an application object; without one the working directory is used.
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Trailing slashes go, so that callers can append "/name", but a lone "/" stays.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// An empty path removes the override, and currentPath falls back to the program's folder.
void CTarrow::setCurrentPath(const QString& path)
{
    QString p = QDir::fromNativeSeparators(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    s.overridePath = p;
}

// ---------------------------------------------------------------------------
// versions, MAC addresses, text

QString CTarrow::getFirmwareVersion(quint32 number)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(number >> 24)
        .arg((number >> 16) & 0xFF)
        .arg((number >> 8) & 0xFF)
        .arg(number & 0xFF);
}

QString CTarrow::getMacAddress(quint64 mac)
{
    // Padded to 12 digits, since the grouping counts from the left: 0x0A1B2C3D4E gives
    // 00-0A-1B-2C-3D-4E.
    const QString hex = QStringLiteral("%1").arg(mac & Q_UINT64_C(0xFFFFFFFFFFFF), 12, 16, QLatin1Char('0'));
    return formatString(hex, 2, QStringLiteral("-")).toUpper();
}

// The separator is optional at each place, so "001122334455", "00:11:22:33:44:55" and mixed forms
// are all accepted. mac is written only on success.
bool CTarrow::parseMacAddress(const QString& text, quint64& mac)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9A-Fa-f]{2})(?:[-:]?)([0-9A-Fa-f]{2})(?:[-:]?)([0-9A-Fa-f]{2})(?:[-:]?)"
                       "([0-9A-Fa-f]{2})(?:[-:]?)([0-9A-Fa-f]{2})(?:[-:]?)([0-9A-Fa-f]{2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    quint64 v = 0;
    for (int i = 1; i <= 6; ++i)
        v = (v << 8) | m.captured(i).toUInt(nullptr, 16);
    mac = v;
    return true;
}

// Groups from the left, so the last group may be shorter: "ABCDE" in twos with "-" gives
// "AB-CD-E". A group size of zero or less returns the text as it is.
QString CTarrow::formatString(const QString& text, int group, const QString& separator)
{
    if (group <= 0 || text.size() <= group)
        return text;
    QString result;
    result.reserve(text.size() + (text.size() / group) * separator.size());
    for (int i = 0; i < text.size(); i += group) {
        if (i > 0)
            result += separator;
        result += text.mid(i, group);
    }
    return result;
}

QString CTarrow::getManufacturerName(quint64 mac)
{
    // The brand data's section "manufacturer" maps vendor prefixes (six
    // upper-case hexadecimal digits) to names.
    const CPreferences* brand = CCustomisationManager::getInstance()->getBrandData();
    if (!brand)
        return QString();
    // The vendor prefix is the upper three of the six bytes: 0x000A1B2C3D4E is looked up as
    // "000A1B". The zeros must stay, or the key would not match.
    const QString prefix = QStringLiteral("%1").arg((mac >> 24) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return brand->getStringValue(QStringLiteral("manufacturer"), prefix);
}

bool CTarrow::isWinXPOrOlder()
{
    return false;
}

// ---------------------------------------------------------------------------
// IPv4

quint32 CTarrow::stringToIp(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 ip = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return 0;
        // Digits are tested one by one because toUInt would also take a sign, as in "+1". Leading
        // zeros are read as decimal: "010" is 10.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        const uint v = part.toUInt();
        if (v > 255)
            return 0;
        ip = (ip << 8) | v;
    }
    if (ok)
        *ok = true;
    return ip;
}

QString CTarrow::ipToString(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}

int CTarrow::maskToPrefixLength(quint32 mask)
{
    int prefix = 0;
    while (prefix < 32 && (mask & (0x80000000u >> prefix)))
        ++prefix;
    const quint32 expected = prefixLengthToMask(prefix);
    return mask == expected ? prefix : -1;
}

int CTarrow::maskToPrefixLength(const QString& maskText)
{
    bool ok = false;
    const quint32 mask = stringToIp(maskText, &ok);
    return ok ? maskToPrefixLength(mask) : -1;
}

// Values outside 0 to 32 are clamped, and both ends return early because shifting 32 bits by 32 is
// undefined. For 24, the shift leaves 0xFF and the inversion gives 0xFFFFFF00.
quint32 CTarrow::prefixLengthToMask(int prefixLength)
{
    if (prefixLength <= 0)
        return 0;
    if (prefixLength >= 32)
        return 0xFFFFFFFFu;
    return ~(0xFFFFFFFFu >> prefixLength);
}

QString CTarrow::prefixLengthToMaskString(int prefixLength)
{
    return ipToString(prefixLengthToMask(prefixLength));
}

// Kinds 0, 1 and 3 check a host address, optionally against a mask in second; kind 2 checks a
// subnet mask. Other kinds are refused.
bool CTarrow::validateIP(int kind, const QString& text, const QString& second)
{
    bool ok = false;
    const quint32 value = stringToIp(text, &ok);
    if (!ok)
        return false;
    switch (kind) {
    case 0:
    case 1:
    case 3: {
        if (!isUsableHost(value))
            return false;
        if (!second.trimmed().isEmpty()) {
            bool maskOk = false;
            const quint32 mask = stringToIp(second, &maskOk);
            // A second text that is no address is ignored here, not refused;
            // validateIPWithSubnetMask is the strict variant.
            if (maskOk && isNetworkOrBroadcast(value, mask))
                return false;
        }
        return true;
    }
    case 2: {
        const int prefix = maskToPrefixLength(value);
        // Prefixes 31 and 32 are refused, as they leave no host addresses besides network and
        // broadcast.
        return prefix >= 1 && prefix <= 30;
    }
    default:
        return false;
    }
}

bool CTarrow::validateIPWithSubnetMask(const QString& ip, const QString& mask)
{
    if (!validateIP(1, ip) || !validateIP(2, mask))
        return false;
    return !isNetworkOrBroadcast(stringToIp(ip), stringToIp(mask));
}

int CTarrow::validateIPAndMaskAndGateway(quint32 ip, quint32 mask, quint32 gateway)
{
    if (isNetworkOrBroadcast(ip, mask))
        return 1;
    if (gateway == 0)
        return 0;
    if (isNetworkOrBroadcast(gateway, mask))
        return 2;
    if ((ip & mask) != (gateway & mask))
        return 3;
    return 0;
}

// True means the address is free. A sensor with the caller's own MAC address is no conflict; with
// ownMac 0 that exception is off and any sensor with this address counts.
bool CTarrow::checkSensorWithSameIP(quint32 ip, const QList<SensorInfo*>& list, quint64 ownMac)
{
    for (const SensorInfo* s : list) {
        if (!s || s->m_ipAddress != ip)
            continue;
        if (ownMac != 0 && s->m_macAddress == ownMac)
            continue;
        return false;
    }
    return true;
}

bool CTarrow::isKorvexNameValid(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,31}$"));
    return re.match(name).hasMatch();
}

// ---------------------------------------------------------------------------
// languages

bool CTarrow::isLanguageFileAvailable(const QString& folder, const QString& language, const QString& listFile)
{
    // The text becomes part of a folder path below, so slashes and dots must not get through.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z_]+$"));
    if (!code.match(language).hasMatch())
        return false;
    CPreferences list;
    if (!list.loadFromXmlFile(listFile))
        return false;
    bool listed = false;
    const QString section = QStringLiteral("SupportLanguage");
    for (const QString& key : list.propertyNames(section)) {
        if (list.getStringValue(section, key) == language) {
            listed = true;
            break;
        }
    }
    if (!listed)
        return false;
    const QDir dir(folder + QStringLiteral("/Language/") + language);
    // Being listed is not enough: the language's folder must also hold at least one .qm file.
    return dir.exists() && !dir.entryList({QStringLiteral("*.qm")}, QDir::Files).isEmpty();
}

// ---------------------------------------------------------------------------
// passwords

QString CTarrow::encrypt(const QString& password, bool salted)
{
    // The flag has no effect: each hash gets a new random salt, so the same password gives a
    // different text every time.
    Q_UNUSED(salted);
    // fillRange fills 32-bit words, so the 16 salt bytes are drawn as four of them.
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const int iterations = g_passwordIterations.load();
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, iterations);
    // Count, salt and digest are joined by "$", which Base64 does not use, so splitPasswordHash
    // can cut the text apart again.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

namespace {
// Splits a stored hash into its count, salt and digest; false for anything the
// program does not write itself.
bool splitPasswordHash(const QString& stored, int& iterations, QByteArray& salt, QByteArray& expected)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < kMinPasswordIterations || iterations > kMaxPasswordIterations)
        return false;
    salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // The digest length must be exact, because verifyPassword reads kHashBytes bytes from it
    // without a further test.
    return !salt.isEmpty() && expected.size() == kHashBytes;
}
} // namespace

// Checks the form only; whether a password fits is for verifyPassword to say.
bool CTarrow::isPasswordHash(const QString& stored)
{
    int iterations = 0;
    QByteArray salt, expected;
    return splitPasswordHash(stored, iterations, salt, expected);
}

QByteArray CTarrow::pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    return pbkdf2(password, salt, iterations);
}

bool CTarrow::verifyPassword(const QString& password, const QString& stored)
{
    int iterations = 0;
    QByteArray salt, expected;
    if (!splitPasswordHash(stored, iterations, salt, expected))
        return false;
    const QByteArray actual = pbkdf2(password.toUtf8(), salt, iterations);
    // Differences are gathered over all bytes instead of stopping at the first, so the time taken
    // does not show how many bytes matched.
    uchar diff = 0;
    for (int i = 0; i < kHashBytes; ++i)
        diff |= uchar(actual[i] ^ expected[i]);
    return diff == 0;
}

void CTarrow::setPasswordIterations(int iterations)
{
    // Clamped to the range splitPasswordHash accepts; otherwise encrypt could produce hashes that
    // verifyPassword refuses.
    g_passwordIterations.store(qBound(kMinPasswordIterations, iterations, kMaxPasswordIterations));
}

int CTarrow::passwordIterations()
{
    return g_passwordIterations.load();
}

// ---------------------------------------------------------------------------
// program information

void CTarrow::setApplicationInfo(const QString& fileVersion, const QString& productVersion,
                                 const QString& programPath)
{
    // All three are set under one lock, but the getters lock separately, so reading two of them
    // around a change can give an old and a new value.
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    s.fileVersion = fileVersion;
    s.productVersion = productVersion;
    s.programPath = programPath;
}

QString CTarrow::fileVersion()
{
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    return s.fileVersion;
}

QString CTarrow::productVersion()
{
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    return s.productVersion;
}

QString CTarrow::programPath()
{
    PathState& s = pathState();
    QMutexLocker lock(&s.mutex);
    return s.programPath;
}

void CTarrow::exception_handler(const char* text)
{
    // Only writes a log entry and returns; what happens next is up to the caller. A null text is
    // logged as "<unspecified>".
    CLogger::logMessage(QStringLiteral("Unhandled exception: %1")
                            .arg(text ? QString::fromLocal8Bit(text) : QStringLiteral("<unspecified>")),
                        QStringLiteral("LOG_EXCEPTION"));
}
