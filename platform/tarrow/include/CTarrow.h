#pragma once

#include "tarrow_global.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct SensorInfo;

// Common helpers shared by every program and plug-in.
//
// Byte order: every converter writes and reads big-endian (network order), the
// order of all parameter blocks, result records, datagrams and service frames.
// Floats travel as the big-endian bytes of their IEEE-754 bit pattern.
//
// Writers put the value at `pos` and grow the array (with zero bytes) when it is
// shorter than pos + size; a negative position is refused (logged, nothing written).
//
// Readers are bounds-checked: when `pos` is negative or fewer than `size` bytes
// remain, nothing is read, the error is logged at "LOG_EXCEPTION" and the result
// is 0 (0.0f for floats). Code that parses outside input should check
// `hasBytes` first so that a short input is refused as a whole.
class TARROW_EXPORT CTarrow
{
public:
    // --- writers -----------------------------------------------------------
    static void intTo2Byte(unsigned short value, QByteArray& out, int pos);
    // unsigned values pass through unchanged (same 32 bits)
    static void intTo4Byte(int value, QByteArray& out, int pos);
    // low 48 bits of the value (MAC addresses)
    static void intTo6Byte(quint64 value, QByteArray& out, int pos);
    static void longTo8Byte(qint64 value, QByteArray& out, int pos);
    static void floatTo4Byte(float value, QByteArray& out, int pos);

    // --- readers (bounds-checked, 0 when out of range) --------------------
    static unsigned short byte2ToUInt(const QByteArray& in, int pos);
    static unsigned int byte4ToInt(const QByteArray& in, int pos);
    static quint64 byte6ToInt(const QByteArray& in, int pos);
    static qint64 byte8ToLong(const QByteArray& in, int pos);
    static float byte4Tofloat(const QByteArray& in, int pos);

    // True when `size` bytes can be read at `pos` (pos >= 0, size >= 0).
    static bool hasBytes(const QByteArray& in, int pos, int size);

    // --- 8-bit text (Latin-1) ---------------------------------------------
    // Characters outside Latin-1 become '?'.
    static QByteArray toLatin1(const QString& text);
    static QString fromLatin1(const QByteArray& bytes);
    // One length byte followed by the text, cut to 255 bytes; the length byte
    // holds the number of text bytes actually written. Returns the bytes
    // written (1 + length), or 0 for a negative position.
    static int writeLatin1String(const QString& text, QByteArray& out, int pos);
    // Reads what writeLatin1String wrote. On success sets `text`, sets `next`
    // to the position after the text and returns true; a short input returns
    // false (logged) and leaves `text` and `next` unchanged.
    static bool readLatin1String(const QByteArray& in, int pos, QString& text, int& next);
    // A fixed-width field: the text cut or padded with zero bytes to `width`.
    static void writeLatin1Fixed(const QString& text, QByteArray& out, int pos, int width);
    // A fixed-width field read up to its first zero byte; empty when out of range.
    static QString readLatin1Fixed(const QByteArray& in, int pos, int width);
    // The text with every character that XML 1.0 cannot hold (control
    // characters but tab, LF and CR; U+FFFE, U+FFFF; unpaired surrogates)
    // replaced by U+FFFD. The stream writer would drop them silently or, for a
    // lone surrogate, write a document nobody can read back.
    static QString xmlSafeText(const QString& text);

    // --- service frames and datagrams --------------------------------------
    // Resets `out` to exactly the 6 header bytes: 0-3 `total` (as intTo4Byte),
    // 4 `kind`, 5 `serviceId`. Write the header first, then the payload.
    static void setRequestHeader(int total, uchar serviceId, uchar kind, QByteArray& out);

    // --- paths -------------------------------------------------------------
    // The program folder (QCoreApplication::applicationDirPath()) without a
    // trailing separator, unless overridden with setCurrentPath.
    static QString currentPath();
    // Points currentPath() elsewhere (tests, tools); an empty path restores the default.
    static void setCurrentPath(const QString& path);

    // --- versions, MAC addresses and text ----------------------------------
    // "a.b.c.d" from the four bytes of the number, most significant first.
    static QString getFirmwareVersion(quint32 number);
    // Six upper-case hexadecimal byte pairs joined by "-" (low 48 bits).
    static QString getMacAddress(quint64 mac);
    // Parses "00-1A-2B-3C-4D-5E" (also ':' or no separator); false when malformed.
    static bool parseMacAddress(const QString& text, quint64& mac);
    // Inserts `separator` after every `group` characters ("001A2B", 2, '-' -> "00-1A-2B").
    static QString formatString(const QString& text, int group, const QString& separator);
    // Manufacturer registered for the MAC's vendor prefix; empty when unknown.
    static QString getManufacturerName(quint64 mac);
    // Kept for callers written for an old Windows: always false here.
    static bool isWinXPOrOlder();

    // --- IPv4 ----------------------------------------------------------------
    // Dotted text <-> 32-bit value (first octet in the top byte). `ok` (when
    // given) is false for text that is not four decimal octets 0-255.
    static quint32 stringToIp(const QString& text, bool* ok = nullptr);
    static QString ipToString(quint32 ip);
    // Number of leading one bits of a contiguous mask; -1 when the mask has a gap.
    static int maskToPrefixLength(quint32 mask);
    static int maskToPrefixLength(const QString& maskText);
    // The mask of a prefix length (clamped to 0..32).
    static quint32 prefixLengthToMask(int prefixLength);
    static QString prefixLengthToMaskString(int prefixLength);
    // kind 0 or 1: `text` is a usable host address (not 0.x, 127.x, multicast or
    //         reserved); when `second` holds a mask, not the network or broadcast
    //         address of it.
    // kind 2: `text` is a contiguous subnet mask of prefix 1..30.
    // kind 3: `text` is a usable gateway address (the same rules as kind 1).
    // Any other kind is false.
    static bool validateIP(int kind, const QString& text, const QString& second = QString());
    // True when the address is usable and neither the network nor the broadcast
    // address of the (valid) mask.
    static bool validateIPWithSubnetMask(const QString& ip, const QString& mask);
    // 1 the address is the network or broadcast address, 2 the gateway is,
    // 3 address and gateway lie in different networks, 0 valid. A gateway of 0
    // (none) is valid.
    static int validateIPAndMaskAndGateway(quint32 ip, quint32 mask, quint32 gateway);
    // The duplicate-address check: true (passed) when no record of `list`
    // uses the address, apart from the record whose MAC is `ownMac` (0: none).
    static bool checkSensorWithSameIP(quint32 ip, const QList<SensorInfo*>& list, quint64 ownMac = 0);
    // A sensor name: 1-31 characters of [A-Za-z0-9_-].
    static bool isKorvexNameValid(const QString& name);

    // --- languages -----------------------------------------------------------
    // True when the language list file `listFile` (preferences layout, e.g.
    // "config.xml") names the language code among the values of its section
    // "SupportLanguage", and `folder` + "/Language/" + code holds at least one
    // ".qm" file. The code must be plain ([A-Za-z_]+): it becomes a path.
    static bool isLanguageFileAvailable(const QString& folder, const QString& language,
                                        const QString& listFile);

    // --- passwords -----------------------------------------------------------
    // A salted one-way hash of the password: "pbkdf2-sha256$<iterations>$<salt>$<hash>"
    // (salt and hash in base64). A fresh random salt each call, so equal
    // passwords give different texts: compare with verifyPassword, never with ==.
    // `salted` false is accepted for the older call form and changes nothing.
    static QString encrypt(const QString& password, bool salted = true);
    // True when `password` matches `stored` (a text of encrypt). Constant-time
    // comparison; an empty or malformed stored text never matches, nor does one
    // whose iteration count lies outside what encrypt writes (1000..100000).
    static bool verifyPassword(const QString& password, const QString& stored);
    // True when `stored` has the form encrypt writes, with an accepted count.
    static bool isPasswordHash(const QString& stored);
    // PBKDF2-HMAC-SHA256, one 32-byte block (empty for iterations < 1).
    static QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);
    // Work factor of new hashes (default 100000, clamped to 1000..100000).
    // Stored hashes carry their own count, so raising it later keeps old
    // passwords valid; tests lower it to stay fast.
    static void setPasswordIterations(int iterations);
    static int passwordIterations();

    // --- program information and fatal errors -------------------------------
    static void setApplicationInfo(const QString& fileVersion, const QString& productVersion,
                                   const QString& programPath);
    static QString fileVersion();
    static QString productVersion();
    static QString programPath();
    // Logs the text of an error that ends the caller's work (null is logged as "<unspecified>").
    static void exception_handler(const char* text);
};
