/*
 * Reads job properties by section and key. The blob properties of a feature live in two sections,
 * one with the working values and one with the defaults, whose names are a fixed prefix plus the
 * feature.
 */
#include "CJobPropertyMap.h"

CJobPropertyMap::CJobPropertyMap() = default;
CJobPropertyMap::~CJobPropertyMap() = default;

// Reverse lookup: returns the first key whose value reads as this decimal number, so " 7 " matches
// 7. Text values are skipped; a null string means no match.
QString CJobPropertyMap::getPropertyName(const QString& section, ushort number) const
{
    for (const QString& key : propertyNames(section)) {
        bool ok = false;
        const uint value = getStringValue(section, key).trimmed().toUInt(&ok, 10);
        if (ok && value == number)
            return key;
    }
    return QString();
}

QString CJobPropertyMap::getPropertyValue(const QString& section, const QString& key) const
{
    return getStringValue(section, key);
}

QString CJobPropertyMap::blobSection(const QString& feature)
{
    return QStringLiteral("BlobProperty_") + feature;
}

QString CJobPropertyMap::blobDefaultSection(const QString& feature)
{
    return QStringLiteral("BlobPropertyDefault_") + feature;
}

QString CJobPropertyMap::getBlobPropertyValue(const QString& feature, const QString& key) const
{
    return getStringValue(blobSection(feature), key);
}

QString CJobPropertyMap::getDefaultBlobPropertyVisibilityValue(const QString& feature, const QString& key) const
{
    return getStringValue(blobDefaultSection(feature), key);
}

// Overwrites working values key by key. A working key that has no default keeps its value.
void CJobPropertyMap::setDefaultBlobPropertyValue(const QString& feature)
{
    const QString from = blobDefaultSection(feature);
    const QString to = blobSection(feature);
    for (const QString& key : propertyNames(from))
        setStringValue(to, key, getStringValue(from, key));
}
