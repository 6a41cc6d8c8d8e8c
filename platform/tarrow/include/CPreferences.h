#pragma once

#include "tarrow_global.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>

class QDomElement;

// An XML key-value store addressed by section and key (section first).
//
// File layout (UTF-8):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <preferences>
//     <section name="general">
//       <entry key="language">en</entry>
//       <entry key="install_dir">/opt/zento</entry>
//     </section>
//     <section name="Sensor">
//       <entry key="Sensor.1">1</entry>
//       <entry key="Sensor.1" hardwareType="3">Sensor.1_HW3</entry>
//     </section>
//   </preferences>
//
// - The root element's name is free (kept on save); its <section> children
//   hold <entry> children. Other elements are ignored.
// - Sections and keys keep file order; a key may occur more than once in a
//   section (getStringValues returns all of them in order; the single-value
//   getters take the first).
// - Hardware variants: with a tag set (setHardwareTypeTag, e.g. "hardwareType")
//   an entry carrying that attribute applies only when its value (one number or
//   a comma-separated list) holds the current hardware type (setHardwareType);
//   a matching variant wins over the plain entry of the same key. Entries that
//   do not apply are kept and saved back unchanged.
// - loadFromXmlFile replaces the content only when the whole file was read;
//   a missing or malformed file is logged and leaves the object as it was.
// - Text XML cannot hold (control characters, lone surrogates) is written as
//   U+FFFD. Should that make names equal, sections of one written name are
//   written as one section and an entry's repeated attribute name gets a
//   suffix "_2", "_3", ...: whatever is written reads back to the same text.
// - saveToXmlFile never loses the old file: it writes a temporary file in the
//   same folder and renames it over the old one only when everything was written.
class TARROW_EXPORT CPreferences
{
public:
    CPreferences();
    virtual ~CPreferences();
    CPreferences(const CPreferences&);
    CPreferences& operator=(const CPreferences&);

    bool loadFromXmlFile(const QString& path);
    // Parses XML text (no file involved); same rules as loadFromXmlFile.
    bool loadFromXmlData(const QByteArray& xml);
    // Empty path: the file last loaded or saved.
    bool saveToXmlFile(const QString& path = QString());
    // Removes what an interrupted save of `path` left beside it (the temporary
    // copy "<name>.XXXXXX", which may hold password hashes): regular files of
    // this user, not changed for `minimumAgeSeconds` (a save running in another
    // process keeps its copy). Returns how many were removed; each is logged.
    static int removeInterruptedSaves(const QString& path, int minimumAgeSeconds = 10);
    QByteArray toXmlData() const;
    QString fileName() const;

    QString getStringValue(const QString& section, const QString& key) const;
    QString getStringValue(const QString& section, const QString& key, const QString& defaultValue) const;
    // Every value of the key in file order (repeated keys).
    QStringList getStringValues(const QString& section, const QString& key) const;
    // The default when absent or not a decimal integer.
    int getIntValue(const QString& section, const QString& key, int defaultValue = 0) const;
    double getDoubleValue(const QString& section, const QString& key, double defaultValue = 0.0) const;
    // "1", "true", "yes", "on" are true; "0", "false", "no", "off" false
    // (any case); anything else gives the default.
    bool getBoolValue(const QString& section, const QString& key, bool defaultValue = false) const;

    // Changes the entry the getters would return, or appends a plain entry
    // (and the section) when there is none.
    void setStringValue(const QString& section, const QString& key, const QString& value);
    void setIntValue(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void setBoolValue(const QString& section, const QString& key, bool value);
    // Appends another entry of the key, even when it already exists.
    void addStringValue(const QString& section, const QString& key, const QString& value);

    bool contains(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    void removeValue(const QString& section, const QString& key);
    void removeSection(const QString& section);
    void clear();

    QStringList sectionNames() const;
    // Keys of the section that apply, each once, in file order.
    QStringList propertyNames(const QString& section) const;
    QStringList propertyNameList(const QString& section) const;

    static void setHardwareTypeTag(const QString& tag);
    static QString hardwareTypeTag();
    static void setHardwareType(int type);
    static int hardwareType();

protected:
    struct Entry
    {
        QString key;
        QString value;
        // attributes other than "key", kept for saving; the one named by the
        // hardware tag makes the entry a variant
        QVector<QPair<QString, QString>> attributes;
        QString attribute(const QString& name) const;
    };
    struct Section
    {
        QString name;
        QVector<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;

private:
    // 0 does not apply, 1 plain entry, 2 matching hardware variant
    static int entryRank(const Entry& e);
    bool parse(const QByteArray& xml, const QString& origin);

    QString m_rootName;
    QString m_fileName;
    QVector<Section> m_sections;
    // section name -> index in m_sections; names are unique
    QHash<QString, int> m_sectionIndex;
};
