#pragma once

#include "CPreferences.h"

// The capability table of a sensor type, "DetectorCapabilityTable.xml" in the
// sensor type's folder below "Data". One section per capability number, in
// ascending order; its "module" entries name the plug-in descriptor base
// names in load order, its "detector" entries the detector extension ids the
// capability offers:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <capabilities>
//     <section name="1">
//       <entry key="module">QJ</entry>
//       <entry key="detector">Navigatable.Detector.Brightness</entry>
//       <entry key="detector">Navigatable.Detector.Contrast</entry>
//     </section>
//     <section name="2">
//       <entry key="module">QJ</entry>
//       <entry key="module">Alignment</entry>
//       <entry key="detector">Navigatable.Detector.Brightness</entry>
//       ...
//     </section>
//   </capabilities>
//
// Module names must be plain file base names ([A-Za-z0-9_.-]+, not starting
// with '.'); others are dropped with a logged error, since they become paths.
class TARROW_EXPORT CCapabilityParser : public CPreferences
{
public:
    CCapabilityParser();
    ~CCapabilityParser() override;

    QStringList getModules(const QString& capability) const;
    QStringList getDetectorIds(const QString& capability) const;
    // Capability numbers in file order.
    QStringList capabilities() const;
    // The capability with the largest number; empty when the table is empty.
    QString highestCapability() const;
};
