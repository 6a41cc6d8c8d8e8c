/*
 * Keeps sections of key/value entries in memory and reads and writes them as XML. Loading goes
 * through parse, which fills local containers and replaces the object's content only when the
 * whole document was well formed. m_sectionIndex maps a section name to its position in
 * m_sections, so whatever adds or removes sections must update both. Single-value lookups pass
 * through findEntry, which ranks entries of the same key by a hardware tag and type held once for
 * the whole process. Saving replaces the target file in one step.
 */
#include "CPreferences.h"

#include "CLogger.h"
#include "CTarrow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <unistd.h>

namespace {

// Preference files are small; anything larger is not one of ours.
constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

// Reader and writer share these names. Elements that do not match them are skipped on loading, so
// changing one makes existing files read as empty.
const QString kSection = QStringLiteral("section");
const QString kEntry = QStringLiteral("entry");
const QString kName = QStringLiteral("name");
const QString kKey = QStringLiteral("key");

// One instance serves all CPreferences objects. While the tag is empty, no entry is treated as a
// hardware variant.
struct HardwareState
{
    QMutex mutex;
    QString tag;
    int type = 0;
};

// Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
// globals are constructed.
HardwareState& hardware()
{
    static HardwareState s;
    return s;
}

void logError(const QString& text)
{
    CLogger::displayMessage(text, QStringLiteral("LOG_EXCEPTION"));
}

// The entries of one section up to its end tag; false on an XML error. An
// element that is no entry with a key is skipped.
template <typename Entries>
bool readEntries(QXmlStreamReader& reader, Entries& entries)
{
    // Stops at the section's end tag as well as on an error; the return value at the end tells the
    // two apart.
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() != kEntry || !attributes.hasAttribute(kKey)) {
            reader.skipCurrentElement();
            continue;
        }
        typename Entries::value_type e;
        // One less than the element has, because the key goes into its own field.
        e.attributes.reserve(attributes.size() - 1);
        for (const QXmlStreamAttribute& a : attributes) {
            // a prefixed "p:key" is another attribute, not the key
            if (a.qualifiedName() == kKey)
                e.key = a.value().toString();
            else
                e.attributes.append({a.name().toString(), a.value().toString()});
        }
        // Keeps the entry's own text and drops that of nested elements. It also moves the reader
        // to the entry's end tag, where the loop needs it to find the next entry.
        e.value = reader.readElementText(QXmlStreamReader::SkipChildElements);
        if (reader.hasError())
            return false;
        entries.append(e);
    }
    return !reader.hasError();
}

// Where the section of that name is: sections of one name are merged into the first.
template <typename Sections>
int sectionSlot(const QString& name, Sections& sections, QHash<QString, int>& index)
{
    const auto found = index.constFind(name);
    if (found != index.constEnd())
        return found.value();
    // Taken before the append, when the size equals the position the new section will get.
    const int at = sections.size();
    sections.append(typename Sections::value_type{name, {}});
    index.insert(name, at);
    return at;
}

// One entry element; attribute names that XML's replacements made equal get
// a suffix, since XML forbids repeating one.
template <typename EntryT>
void writeEntry(QXmlStreamWriter& w, const EntryT& e, QSet<QString>& taken)
{
    w.writeStartElement(kEntry);
    w.writeAttribute(kKey, CTarrow::xmlSafeText(e.key));
    taken.clear();
    // The key's name is reserved first, so a further attribute that is also called "key" is
    // written as "key_2".
    taken.insert(kKey);
    for (const auto& a : e.attributes) {
        QString name = CTarrow::xmlSafeText(a.first);
        if (taken.contains(name)) {
            const QString base = name + QLatin1Char('_');
            int n = 2;
            // Counts up until the name is free: three attributes that all became "x" are written
            // as "x", "x_2" and "x_3".
            do
                name = base + QString::number(n++);
            while (taken.contains(name));
        }
        taken.insert(name);
        w.writeAttribute(name, CTarrow::xmlSafeText(a.second));
    }
    w.writeCharacters(CTarrow::xmlSafeText(e.value));
    w.writeEndElement();
}

} // namespace

// Returns the value of the first attribute with this name, or a null string if there is none.
QString CPreferences::Entry::attribute(const QString& name) const
{
    for (const auto& a : attributes)
        if (a.first == name)
            return a.second;
    return QString();
}

CPreferences::CPreferences()
    : m_rootName(QStringLiteral("preferences"))
{
}

CPreferences::~CPreferences() = default;
// Memberwise copying is enough because the index holds positions, not pointers. The file name is
// copied too, so saving a copy without a path writes to the same file.
CPreferences::CPreferences(const CPreferences&) = default;
CPreferences& CPreferences::operator=(const CPreferences&) = default;

// ---------------------------------------------------------------------------
// reading and writing

bool CPreferences::loadFromXmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("CPreferences: cannot open \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    // Tested before readAll, so an oversized file is not pulled into memory.
    if (file.size() > kMaxFileSize) {
        logError(QStringLiteral("CPreferences: \"%1\" is too large (%2 bytes)").arg(path).arg(file.size()));
        return false;
    }
    const QByteArray data = file.readAll();
    if (!parse(data, path))
        return false;
    // Remembered only after a successful parse, since saveToXmlFile writes to this name when it
    // gets no path.
    m_fileName = path;
    return true;
}

// Does not touch the remembered file name: a later save without a path still goes to the last file
// loaded or saved, if there was one. "<data>" merely stands for the origin in log messages.
bool CPreferences::loadFromXmlData(const QByteArray& xml)
{
    if (xml.size() > kMaxFileSize) {
        logError(QStringLiteral("CPreferences: XML data too large (%1 bytes)").arg(xml.size()));
        return false;
    }
    return parse(xml, QStringLiteral("<data>"));
}

// Everything is collected in locals, so a malformed document leaves the previous content in place.
// The origin is used for messages only.
bool CPreferences::parse(const QByteArray& xml, const QString& origin)
{
    QXmlStreamReader reader(xml);
    QString rootName;
    QVector<Section> sections;
    // a file may hold many sections: find each by name in constant time
    QHash<QString, int> index;

    if (!reader.readNextStartElement()) {
        logError(QStringLiteral("CPreferences: \"%1\" holds no XML element (%2)").arg(origin, reader.errorString()));
        return false;
    }
    // A root element of any name is accepted, and the name is kept so that toXmlData can write it
    // back.
    rootName = reader.name().toString();
    // attributes() hands out a shared copy: taken once per element and only
    // read, it is never copied deep
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes sectionAttributes = reader.attributes();
        if (reader.name() != kSection || !sectionAttributes.hasAttribute(kName)) {
            // Elements that are no named section are not stored, so a load followed by a save
            // drops them.
            reader.skipCurrentElement();
            continue;
        }
        const int at = sectionSlot(sectionAttributes.value(kName).toString(), sections, index);
        // A section whose name was seen before gets its new entries appended to the first one. The
        // break leaves the error in the reader, which is examined after the loop.
        if (!readEntries(reader, sections[at].entries))
            break;
    }
    if (!reader.hasError()) {
        // nothing but comments and white space may follow the root element
        while (!reader.atEnd() && !reader.hasError())
            reader.readNext();
    }
    if (reader.hasError()) {
        logError(QStringLiteral("CPreferences: \"%1\" is malformed at line %2: %3")
                     .arg(origin)
                     .arg(reader.lineNumber())
                     .arg(reader.errorString()));
        return false;
    }
    // These belong together: the index holds positions in exactly this list of sections.
    m_rootName = rootName;
    m_sections = sections;
    m_sectionIndex = index;
    return true;
}

QByteArray CPreferences::toXmlData() const
{
    // Names and values may come from anywhere (a sensor, a user, a file in
    // another encoding): write only what can be read back, and what reads back
    // the same. Replacing characters XML cannot hold may make two names equal:
    // sections of one written name are written as one section (the reader
    // would merge them anyway), and attribute names of one entry get a suffix,
    // since XML forbids repeating one.
    QVector<QString> safeNames;
    QVector<QVector<int>> groups; // indices into m_sections, per written section
    {
        QHash<QString, int> byName;
        for (int i = 0; i < m_sections.size(); ++i) {
            const QString name = CTarrow::xmlSafeText(m_sections.at(i).name);
            auto it = byName.constFind(name);
            if (it == byName.constEnd()) {
                // The group's position is its index before the append. If sections 0 and 2 end up
                // with the same written name and section 1 with another, groups becomes {0, 2} and
                // {1}.
                byName.insert(name, groups.size());
                safeNames.append(name);
                groups.append(QVector<int>{i});
            } else {
                groups[it.value()].append(i);
            }
        }
    }

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(m_rootName.isEmpty() ? QStringLiteral("preferences") : CTarrow::xmlSafeText(m_rootName));
    // One set serves all entries, which saves an allocation each; writeEntry clears it before use.
    QSet<QString> taken;
    for (int g = 0; g < groups.size(); ++g) {
        w.writeStartElement(kSection);
        w.writeAttribute(kName, safeNames.at(g));
        // Merged sections keep their entries in order of position. The order matters, because
        // among entries of equal rank findEntry takes the first.
        for (int i : groups.at(g)) {
            for (const Entry& e : m_sections.at(i).entries)
                writeEntry(w, e, taken);
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// An empty path means the file last loaded or saved. After a successful save the target becomes
// that file, so saving under a new name also redirects later saves without a path.
bool CPreferences::saveToXmlFile(const QString& path)
{
    const QString target = path.isEmpty() ? m_fileName : path;
    if (target.isEmpty()) {
        logError(QStringLiteral("CPreferences: save without a file name"));
        return false;
    }
    // QSaveFile writes beside the target and renames over it on commit, so a
    // failed write (full disk, crash) leaves the old file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("CPreferences: cannot write \"%1\": %2").arg(target, file.errorString()));
        return false;
    }
    const QByteArray data = toXmlData();
    // A short write skips commit, so the target is not replaced. The error text is read before
    // cancelWriting.
    if (file.write(data) != data.size() || !file.commit()) {
        logError(QStringLiteral("CPreferences: writing \"%1\" failed: %2").arg(target, file.errorString()));
        file.cancelWriting();
        return false;
    }
    m_fileName = target;
    return true;
}

// Deletes temporary files that a save of this path left in its folder, and returns how many were
// really removed. For "job.xml" the prefix is "job.xml.", so "job.xml.aB3xY9" is a candidate,
// while "job.xml.bak" has the wrong length and stays.
int CPreferences::removeInterruptedSaves(const QString& path, int minimumAgeSeconds)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    // QSaveFile's temporary name: the target's name, a dot and six letters or digits
    const auto isCopyName = [&prefix](const QString& name) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            return false;
        for (int i = prefix.size(); i < name.size(); ++i) {
            const ushort c = name.at(i).unicode();
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return false;
        }
        return true;
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    // Hidden files must be asked for, or the leftovers of a target whose name starts with a dot
    // would be missed.
    const QFileInfoList entries = target.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Symbolic links and files of other users are left alone even if the name fits.
        if (!isCopyName(entry.fileName()) || entry.isSymLink() || entry.ownerId() != uint(::getuid()))
            continue;
        // A young file may belong to a save that is still running in another process. A time stamp
        // in the future gives a negative age, so with a minimum of zero or more such a file stays.
        if (entry.lastModified().toUTC().secsTo(now) < minimumAgeSeconds)
            continue;
        if (QFile::remove(entry.absoluteFilePath())) {
            ++removed;
            CLogger::logMessage(QStringLiteral("CPreferences: removed \"%1\", left by an interrupted save").arg(entry.absoluteFilePath()),
                                QStringLiteral("LOG_INFO"));
        } else {
            logError(QStringLiteral("CPreferences: cannot remove \"%1\", left by an interrupted save").arg(entry.absoluteFilePath()));
        }
    }
    return removed;
}

QString CPreferences::fileName() const
{
    return m_fileName;
}

// ---------------------------------------------------------------------------
// lookup

int CPreferences::entryRank(const Entry& e)
{
    QString tag;
    int type = 0;
    {
        // Copied out so that the lock is not held while the attribute lists are split and
        // compared.
        HardwareState& h = hardware();
        QMutexLocker lock(&h.mutex);
        tag = h.tag;
        type = h.type;
    }
    if (tag.isEmpty())
        return 1;
    bool tagged = false;
    for (const auto& a : e.attributes) {
        if (a.first != tag)
            continue;
        tagged = true;
        const QStringList types = a.second.split(QLatin1Char(','));
        for (const QString& t : types) {
            bool ok = false;
            // A failed toInt returns 0, so without the ok test a word in the list would match
            // hardware type 0.
            if (t.trimmed().toInt(&ok) == type && ok)
                return 2;
        }
    }
    return tagged ? 0 : 1;
}

const CPreferences::Section* CPreferences::findSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(name);
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(it.value());
}

// The pointer is good only until m_sections changes; addStringValue therefore fetches it anew
// after appending.
CPreferences::Section* CPreferences::findSection(const QString& name)
{
    const auto it = m_sectionIndex.constFind(name);
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

// Picks the entry of highest rank. As the comparison is strict, the first of several equals wins,
// and an entry of rank 0 is not returned at all: a key that exists only for other hardware counts
// as missing.
const CPreferences::Entry* CPreferences::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const Entry* best = nullptr;
    int bestRank = 0;
    for (const Entry& e : s->entries) {
        if (e.key != key)
            continue;
        const int rank = entryRank(e);
        if (rank > bestRank) {
            best = &e;
            bestRank = rank;
        }
    }
    return best;
}

QString CPreferences::getStringValue(const QString& section, const QString& key) const
{
    const Entry* e = findEntry(section, key);
    return e ? e->value : QString();
}

QString CPreferences::getStringValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

// Returns the values of all entries of the key, but does not mix the kinds: as soon as one variant
// fits the hardware, the untagged values are left out.
QStringList CPreferences::getStringValues(const QString& section, const QString& key) const
{
    QStringList plain;
    QStringList variants;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (e.key != key)
                continue;
            const int rank = entryRank(e);
            if (rank == 1)
                plain.append(e.value);
            else if (rank == 2)
                variants.append(e.value);
        }
    }
    return variants.isEmpty() ? plain : variants;
}

// The default is returned for a missing entry and also for one that is no decimal int, such as
// "12.5" or a number beyond the int range.
int CPreferences::getIntValue(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* e = findEntry(section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    const int v = e->value.trimmed().toInt(&ok, 10);
    return ok ? v : defaultValue;
}

double CPreferences::getDoubleValue(const QString& section, const QString& key, double defaultValue) const
{
    const Entry* e = findEntry(section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    const double v = e->value.trimmed().toDouble(&ok);
    return ok ? v : defaultValue;
}

// Case and surrounding blanks do not matter. Any other word, an empty value included, gives the
// default.
bool CPreferences::getBoolValue(const QString& section, const QString& key, bool defaultValue) const
{
    const Entry* e = findEntry(section, key);
    if (!e)
        return defaultValue;
    const QString v = e->value.trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("off"))
        return false;
    return defaultValue;
}

// Changes the entry that a lookup finds on the current hardware, which may be a tagged variant. If
// the key exists only for other hardware, an untagged entry is added and those variants stay as
// they are.
void CPreferences::setStringValue(const QString& section, const QString& key, const QString& value)
{
    if (const Entry* found = findEntry(section, key)) {
        const_cast<Entry*>(found)->value = value;
        return;
    }
    addStringValue(section, key, value);
}

void CPreferences::setIntValue(const QString& section, const QString& key, int value)
{
    setStringValue(section, key, QString::number(value));
}

void CPreferences::setBoolValue(const QString& section, const QString& key, bool value)
{
    setStringValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Appends without looking for the key, so a key can hold several values. getStringValues returns
// them together, while a single lookup keeps returning the first one of the best rank.
void CPreferences::addStringValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        // The index entry is made before the append, while the size is still the new section's
        // position.
        m_sectionIndex.insert(section, m_sections.size());
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    Entry e;
    e.key = key;
    e.value = value;
    s->entries.append(e);
}

bool CPreferences::contains(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

bool CPreferences::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

// Removes every entry of the key, variants for other hardware included. The section itself stays,
// even when empty.
void CPreferences::removeValue(const QString& section, const QString& key)
{
    if (Section* s = findSection(section)) {
        // Runs backwards, because a removal shifts the entries behind it.
        for (int i = s->entries.size() - 1; i >= 0; --i)
            if (s->entries.at(i).key == key)
                s->entries.remove(i);
    }
}

void CPreferences::removeSection(const QString& section)
{
    const auto it = m_sectionIndex.constFind(section);
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections.remove(it.value());
    // Removing a section moves all later ones down by one, so their stored positions are wrong
    // until the index is rebuilt.
    m_sectionIndex.clear();
    for (int i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(m_sections.at(i).name, i);
}

// The root name and the file name are kept, so a save without a path still goes to the same file.
void CPreferences::clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

QStringList CPreferences::sectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

// Lists each key once, in order of first appearance, and leaves out keys that have entries for
// other hardware only. The keys returned are thus those findEntry finds as long as the hardware
// setting stays the same.
QStringList CPreferences::propertyNames(const QString& section) const
{
    QStringList names;
    QSet<QString> seen;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries)
            if (!seen.contains(e.key) && entryRank(e) > 0) {
                seen.insert(e.key);
                names.append(e.key);
            }
    }
    return names;
}

QStringList CPreferences::propertyNameList(const QString& section) const
{
    return propertyNames(section);
}

// ---------------------------------------------------------------------------
// hardware variants

void CPreferences::setHardwareTypeTag(const QString& tag)
{
    // Takes effect at once for all loaded objects, because ranks are worked out at each lookup and
    // not at load time.
    HardwareState& h = hardware();
    QMutexLocker lock(&h.mutex);
    h.tag = tag;
}

QString CPreferences::hardwareTypeTag()
{
    HardwareState& h = hardware();
    QMutexLocker lock(&h.mutex);
    return h.tag;
}

void CPreferences::setHardwareType(int type)
{
    HardwareState& h = hardware();
    QMutexLocker lock(&h.mutex);
    h.type = type;
}

int CPreferences::hardwareType()
{
    HardwareState& h = hardware();
    QMutexLocker lock(&h.mutex);
    return h.type;
}
