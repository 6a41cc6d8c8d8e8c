#pragma once

#include "CPreferences.h"

// A preferences file that names numbered properties and holds per-feature
// settings (config.xml, the brand configuration, the job property map).
//
// Numbered properties: in a section, each key names a number, e.g.
//   <section name="capability"><entry key="Standard">1</entry></section>
// getPropertyName("capability", 1) -> "Standard".
//
// Blob features: section "BlobProperty_" + feature holds the current settings
// of a feature ("visible", "pipette_mode", ...), section
// "BlobPropertyDefault_" + feature its defaults:
//   <section name="BlobProperty_area"><entry key="visible">1</entry></section>
//   <section name="BlobPropertyDefault_area"><entry key="visible">1</entry></section>
class TARROW_EXPORT CJobPropertyMap : public CPreferences
{
public:
    CJobPropertyMap();
    ~CJobPropertyMap() override;

    // The first key of the section whose value is the decimal number; empty when none.
    QString getPropertyName(const QString& section, ushort number) const;
    QString getPropertyValue(const QString& section, const QString& key) const;

    QString getBlobPropertyValue(const QString& feature, const QString& key) const;
    QString getDefaultBlobPropertyVisibilityValue(const QString& feature, const QString& key) const;
    // Resets the feature's current settings to its defaults (each default
    // entry is copied over the current one; other current entries stay).
    void setDefaultBlobPropertyValue(const QString& feature);

    static QString blobSection(const QString& feature);
    static QString blobDefaultSection(const QString& feature);
};
