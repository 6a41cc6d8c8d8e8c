#pragma once

#include "tarrow_global.h"

#include <QString>

// Display texts of the active brand (CCustomisationManager::brand()), read
// from its brand configuration "Config_" + brand + ".xml" in the folder "Data"
// below the program folder (preferences layout, see CPreferences.h):
//
//   <brand>
//     <section name="brand">
//       <entry key="config_app_name">Zento Config</entry>
//       <entry key="finder_app_name">Zento Find</entry>
//       <entry key="finder_window_title">Zento Find</entry>
//       <entry key="view_app_name">Zento View</entry>
//       <entry key="autostart_batchname">ZentoAutostart</entry>
//       <entry key="copyright">...</entry>
//       <entry key="rights_notice">...</entry>
//       <entry key="tech_support_email">support@example.com</entry>
//       <entry key="website_link">...</entry>
//       <entry key="hardware_name">...</entry>
//       <entry key="visionsensor_about_label">...</entry>
//     </section>
//     <section name="config_title"> <entry key="1">Object sensor</entry> ... </section>
//     <section name="sensor_type">  <entry key="1">m_Object</entry> ... </section>
//     <section name="capability">   <entry key="1">m_Standard</entry> ... </section>
//     <section name="hw_platform">  <entry key="1">m_HW1</entry> ... </section>
//     <section name="Sensor">       <entry key="Sensor.1">1</entry> ... </section>
//     <section name="registry">     <entry key="finder">ZentoFind</entry> </section>
//     <section name="manufacturer"> <entry key="001A2B">Maker</entry> </section>
//     <section name="scaled_pixmap"><entry key="0">run.png</entry> ... </section>
//     <section name="style">        <entry key="name">Fusion</entry> </section>
//     <section name="font">         <entry key="family">...</entry><entry key="size">8</entry></section>
//   </brand>
//
// "Sensor" maps a sensor type's folder name below "Data" to its number.
// Missing texts fall back to built-in texts of the default brand.
// "sensor_type", "capability" and "hw_platform" hold translation keys, which
// the getters translate (context "CBrandSpecific"); unknown numbers give the number.
class TARROW_EXPORT CBrandSpecific
{
public:
    static QString defaultBrand(); // "Zento"
    // Brand names become file names: only [A-Za-z0-9_-]+ is accepted.
    static bool isValidBrandName(const QString& brand);
    // Path of a brand's configuration; empty for an invalid name.
    static QString brandConfigPath(const QString& brand);

    static QString getConfigAppName();
    static QString getConfigTitle(int sensorType);
    static QString getFinderAppName();
    static QString getFinderWindowTitle();
    static QString getViewAppName();
    // A plain file base name ([A-Za-z0-9_-]+); an unsafe value gives the default.
    static QString getAutostartBatchname();
    static QString getCopyRightString();
    static QString getRightsNotice();
    static QString getTechSupportEmail();
    static QString getWebsiteLink();
    static QString getHardwareName();
    static QString getVisionsensorAboutLabel();
    static QString getSensorTypeTranslatedString(int sensorType);
    static QString getCapabilityString(int capability);
    static QString getHWPlatformString(int platform);
};
