<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source> m_MacAddress</source>
        <translation> MAC-Adresse</translation>
    </message>
    <message>
        <source>m_...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>m_A password must not be empty</source>
        <translation>Ein Passwort darf nicht leer sein.</translation>
    </message>
    <message>
        <source>m_AbortFirmwareUpdate_Flash2</source>
        <translation>Das Update wurde nicht gestartet: Ein Sensor mit dieser Firmware-Version kann nicht zu einer Firmware zurückkehren, die älter ist als die Version, die sein Flash-Speicher braucht.</translation>
    </message>
    <message>
        <source>m_About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>m_Active Sensors</source>
        <translation>Aktive Sensoren</translation>
    </message>
    <message>
        <source>m_Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>m_Add active sensor</source>
        <translation>Aktiven Sensor hinzufügen</translation>
    </message>
    <message>
        <source>m_Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>m_Administrator PassWord Mismatch</source>
        <translation>Die Administrator-Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>m_Auto start file feature is not supported for selected hardware type</source>
        <translation>Autostart-Dateien werden für den gewählten Hardwaretyp nicht unterstützt</translation>
    </message>
    <message>
        <source>m_Autostart file</source>
        <translation>Autostart-Datei</translation>
    </message>
    <message>
        <source>m_Autostart file...</source>
        <translation>Autostart-Datei...</translation>
    </message>
    <message>
        <source>m_Backup sensor files to pc...</source>
        <translation>Sensordateien auf dem PC sichern...</translation>
    </message>
    <message>
        <source>m_Batch file (*.bat)</source>
        <translation>Batchdatei (*.bat)</translation>
    </message>
    <message>
        <source>m_CPU board version</source>
        <translation>CPU-Platinenversion</translation>
    </message>
    <message>
        <source>m_Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>m_Capability</source>
        <translation>Fähigkeit</translation>
    </message>
    <message>
        <source>m_Change IP failed</source>
        <translation>Ändern der IP-Einstellungen fehlgeschlagen</translation>
    </message>
    <message>
        <source>m_Changed Successfully</source>
        <translation>Erfolgreich geändert</translation>
    </message>
    <message>
        <source>m_Config</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>m_Connection failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>m_Connection timed out</source>
        <translation>Zeitüberschreitung beim Verbindungsaufbau</translation>
    </message>
    <message>
        <source>m_Contact and support informations</source>
        <translation>Kontakt und Support</translation>
    </message>
    <message>
        <source>m_Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>m_Could not retrieve Sensor details for sensor with MAC: </source>
        <translation>Die Details des Sensors konnten nicht gelesen werden, MAC-Adresse </translation>
    </message>
    <message>
        <source>m_DCHP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>m_DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>m_Delete all jobs on sensor...</source>
        <translation>Alle Jobs auf dem Sensor löschen...</translation>
    </message>
    <message>
        <source>m_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>m_Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>m_Do you want to perform soft reset on sensor :</source>
        <translation>Möchten Sie einen Soft-Reset durchführen für den Sensor:</translation>
    </message>
    <message>
        <source>m_DontAskmePassword</source>
        <translation>Benutzertyp merken</translation>
    </message>
    <message>
        <source>m_Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>m_Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>m_Error: </source>
        <translation>Fehler: </translation>
    </message>
    <message>
        <source>m_Failed to open about application contents in file: '%1'</source>
        <translation>Die Kontakt- und Support-Informationen in der Datei '%1' konnten nicht geöffnet werden</translation>
    </message>
    <message>
        <source>m_Failed to restore sensor specific files</source>
        <translation>Die sensorspezifischen Dateien konnten nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>m_File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>m_File Version</source>
        <translation>Dateiversion</translation>
    </message>
    <message>
        <source>m_Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>m_Firmware update in progress</source>
        <translation>Firmware-Update läuft</translation>
    </message>
    <message>
        <source>m_Firmware update timeout</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>m_Firmware version</source>
        <translation>Firmwareversion</translation>
    </message>
    <message>
        <source>m_Firware update is success, sensor is ready for reconnecting</source>
        <translation>Das Firmware-Update war erfolgreich; der Sensor kann wieder verbunden werden</translation>
    </message>
    <message>
        <source>m_Function not available because sensor is located behind router</source>
        <translation>Diese Funktion ist nicht verfügbar: Der Sensor befindet sich hinter einem Router</translation>
    </message>
    <message>
        <source>m_Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>m_Gateway should not be network address or broadcast address</source>
        <translation>Das Gateway darf weder die Netzwerkadresse noch die Broadcast-Adresse sein</translation>
    </message>
    <message>
        <source>m_Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>m_Hardware type is mismatching, update is aborted</source>
        <translation>Der Hardwaretyp passt nicht; das Update wurde abgebrochen</translation>
    </message>
    <message>
        <source>m_Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>m_Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>m_IP address and Gateway should be in same network address</source>
        <translation>IP-Adresse und Gateway müssen im selben Netzwerk liegen</translation>
    </message>
    <message>
        <source>m_IP address should not be network address or broadcast address</source>
        <translation>Die IP-Adresse darf weder die Netzwerkadresse noch die Broadcast-Adresse sein</translation>
    </message>
    <message>
        <source>m_IP(online)</source>
        <translation>IP (online)</translation>
    </message>
    <message>
        <source>m_IP-Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>m_IP-Address(PC):</source>
        <translation>IP-Adresse (PC):</translation>
    </message>
    <message>
        <source>m_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>m_Invalid IP address at IP address</source>
        <translation>Die IP-Adresse ist ungültig</translation>
    </message>
    <message>
        <source>m_Invalid IP address at mask</source>
        <translation>Die Subnetzmaske ist ungültig</translation>
    </message>
    <message>
        <source>m_Invalid Installation path selected</source>
        <translation>Der gewählte Installationsordner ist ungültig</translation>
    </message>
    <message>
        <source>m_Invalid sensor info</source>
        <translation>Ungültige Sensorinformation</translation>
    </message>
    <message>
        <source>m_InvalidUpdateFileName</source>
        <translation>Der Name der Update-Datei ist ungültig</translation>
    </message>
    <message>
        <source>m_Job set configuration</source>
        <translation>Job-Set-Konfiguration</translation>
    </message>
    <message>
        <source>m_Jobset Configuration</source>
        <translation>Job-Set-Konfiguration</translation>
    </message>
    <message>
        <source>m_LED type</source>
        <translation>LED-Typ</translation>
    </message>
    <message>
        <source>m_Language files for the selected language are not available in config build. English will be displayed as default.</source>
        <translation>Für die gewählte Sprache hat das Konfigurationsprogramm keine Übersetzung; es zeigt Englisch.</translation>
    </message>
    <message>
        <source>m_Languages</source>
        <translation>Sprachen</translation>
    </message>
    <message>
        <source>m_Lens ID</source>
        <translation>Objektiv-ID</translation>
    </message>
    <message>
        <source>m_Logged in as %1</source>
        <translation>Angemeldet als %1</translation>
    </message>
    <message>
        <source>m_Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>m_Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>m_MSP IO HW Version</source>
        <translation>E/A-Controller Hardwareversion</translation>
    </message>
    <message>
        <source>m_MSP IO SW Version</source>
        <translation>E/A-Controller Softwareversion</translation>
    </message>
    <message>
        <source>m_MSP LED HW Version</source>
        <translation>LED-Controller Hardwareversion</translation>
    </message>
    <message>
        <source>m_MSP LED SW Version</source>
        <translation>LED-Controller Softwareversion</translation>
    </message>
    <message>
        <source>m_MacAddress</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>m_Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>m_Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>m_%1 sensor(s) of other makers answered the search; only %2 sensors are listed.</source>
        <translation>%1 Sensor(en) anderer Hersteller haben auf die Suche geantwortet; nur %2-Sensoren werden aufgeführt.</translation>
    </message>
    <message>
        <source>m_No sensor answered the search.</source>
        <translation>Kein Sensor hat auf die Suche geantwortet.</translation>
    </message>
    <message>
        <source>m_More Adapter</source>
        <translation>Mehr als ein Netzwerkadapter</translation>
    </message>
    <message>
        <source>m_Multiple sensors exist with same IP: %1</source>
        <translation>Mehrere Sensoren verwenden dieselbe IP-Adresse: %1</translation>
    </message>
    <message>
        <source>m_N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>m_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>m_No administrator password is set yet. Set the administrator and worker passwords before the finder starts.</source>
        <translation>Es ist noch kein Administrator-Passwort gesetzt. Legen Sie die Passwörter für Administrator und Werker fest, bevor der Finder startet.</translation>
    </message>
    <message>
        <source>m_Not logged in</source>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <source>m_OS version</source>
        <translation>Betriebssystemversion</translation>
    </message>
    <message>
        <source>m_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>m_Open Directory</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>m_Open firmware file</source>
        <translation>Firmware-Datei öffnen</translation>
    </message>
    <message>
        <source>m_Operation does not support on selected sensor</source>
        <translation>Der gewählte Sensor unterstützt diese Operation nicht</translation>
    </message>
    <message>
        <source>m_Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>m_Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>m_Platform</source>
        <translation>Plattform</translation>
    </message>
    <message>
        <source>m_Please enter sensor name</source>
        <translation>Bitte einen Sensornamen eingeben</translation>
    </message>
    <message>
        <source>m_Please log in as Administrator </source>
        <translation>Bitte als Administrator anmelden </translation>
    </message>
    <message>
        <source>m_Please login as administrator</source>
        <translation>Bitte als Administrator anmelden</translation>
    </message>
    <message>
        <source>m_Please select a sensor from Active Sensor List</source>
        <translation>Bitte einen Sensor in der Liste der aktiven Sensoren wählen</translation>
    </message>
    <message>
        <source>m_Please select a sensor to generate auto start file</source>
        <translation>Bitte einen Sensor für die Autostart-Datei wählen</translation>
    </message>
    <message>
        <source>m_Popup Submenu</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>m_Prev</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>m_Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>m_Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>m_RequestToUpdateSensor</source>
        <translation>Möchten Sie die Firmware dieses Sensors aktualisieren?</translation>
    </message>
    <message>
        <source>m_Retype Password</source>
        <translation>Passwort wiederholen</translation>
    </message>
    <message>
        <source>m_Root-Path(Job set files)</source>
        <translation>Stammordner (Job-Set-Dateien)</translation>
    </message>
    <message>
        <source>m_Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>m_Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>m_Select Directory Where QM7 is intalled</source>
        <translation>Ordner wählen, in dem die Konfigurationssoftware installiert ist</translation>
    </message>
    <message>
        <source>m_Sensor Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>m_Sensor Details - </source>
        <translation>Sensordetails - </translation>
    </message>
    <message>
        <source>m_Sensor Name</source>
        <translation>Sensorname</translation>
    </message>
    <message>
        <source>m_Sensor console...</source>
        <translation>Sensorkonsole...</translation>
    </message>
    <message>
        <source>m_Sensor is in config mode! Another user may be configuring the sensor. Or Restart the sensor</source>
        <translation>Der Sensor ist im Konfigurationsmodus: Möglicherweise konfiguriert ihn ein anderer Benutzer. Andernfalls den Sensor neu starten.</translation>
    </message>
    <message>
        <source>m_Sensor name is not DNS compliant.
Do you want to continue?</source>
        <translation>Der Sensorname ist kein gültiger DNS-Name.
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>m_Sensor properties</source>
        <translation>Sensoreigenschaften</translation>
    </message>
    <message>
        <source>m_Sensor type is mismatching, update is aborted</source>
        <translation>Der Sensortyp passt nicht; das Update wurde abgebrochen</translation>
    </message>
    <message>
        <source>m_Sensor update</source>
        <translation>Sensor-Update</translation>
    </message>
    <message>
        <source>m_Sensor will be available for configuration. Do you want to continue?</source>
        <translation>Der Sensor wird zur Konfiguration geöffnet. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>m_Sensors for simulation mode</source>
        <translation>Sensoren für die Simulation</translation>
    </message>
    <message>
        <source>m_Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>m_Shutdown firmware...</source>
        <translation>Firmware herunterfahren...</translation>
    </message>
    <message>
        <source>m_Soft Reset of Sensor</source>
        <translation>Soft-Reset des Sensors</translation>
    </message>
    <message>
        <source>m_Soft Reseting of sensor in Progress</source>
        <translation>Soft-Reset des Sensors läuft</translation>
    </message>
    <message>
        <source>m_Soft reset</source>
        <translation>Soft-Reset</translation>
    </message>
    <message>
        <source>m_Subnet mask:</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>m_SubnetMask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>m_The auto-start file could not be written: %1</source>
        <translation>Die Autostart-Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>m_The combination of IP address and subnet mask is invalid.</source>
        <translation>Die Kombination aus IP-Adresse und Subnetzmaske ist ungültig.</translation>
    </message>
    <message>
        <source>m_The passwords could not be saved; they hold for this session only.</source>
        <translation>Die Passwörter konnten nicht gespeichert werden; sie gelten nur für diese Sitzung.</translation>
    </message>
    <message>
        <source>m_The preferences file %1 could not be read. The finder starts with default settings and does not change the file.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden. Der Finder startet mit Standardeinstellungen und lässt die Datei unverändert.</translation>
    </message>
    <message>
        <source>m_The preferences file could not be read. It was kept as %1 and the finder starts with default settings.</source>
        <translation>Die Einstellungsdatei konnte nicht gelesen werden. Sie wurde als %1 aufbewahrt, und der Finder startet mit Standardeinstellungen.</translation>
    </message>
    <message>
        <source>m_The sensor did not answer in time.</source>
        <translation>Der Sensor hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>m_The software corresponding to the firmware version of the selected sensor is not installed on this PC. Please update PC software or contact support</source>
        <translation>Die Konfigurationssoftware für die Firmwareversion des gewählten Sensors ist auf diesem PC nicht installiert. Bitte die PC-Software aktualisieren oder den Support kontaktieren.</translation>
    </message>
    <message>
        <source>m_This function is only available for KORVEX KV1 and KV2, not for QM 7.</source>
        <translation>Diese Funktion gibt es nur für KV1- und KV2-Sensoren, nicht für QM 7.</translation>
    </message>
    <message>
        <source>m_This function is only available for active sensors, not in simulation mode</source>
        <translation>Diese Funktion gibt es nur für aktive Sensoren, nicht in der Simulation</translation>
    </message>
    <message>
        <source>m_This function is only available for active sensors, not in simulation mode.</source>
        <translation>Diese Funktion gibt es nur für aktive Sensoren, nicht in der Simulation.</translation>
    </message>
    <message>
        <source>m_Transfered %1 byte(s) of %2 byte(s)</source>
        <translation>%1 von %2 Bytes übertragen</translation>
    </message>
    <message>
        <source>m_Transferring...</source>
        <translation>Übertragung läuft...</translation>
    </message>
    <message>
        <source>m_Typ</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>m_Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>m_Unable to connect to Port-</source>
        <translation>Verbindung zum Port nicht möglich: </translation>
    </message>
    <message>
        <source>m_Unable to connect to the Ip address: </source>
        <translation>Verbindung zur IP-Adresse nicht möglich: </translation>
    </message>
    <message>
        <source>m_Unable to open file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>m_Unknown capability</source>
        <translation>Unbekannte Fähigkeit</translation>
    </message>
    <message>
        <source>m_Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>m_Update failed!!! Free memory(RAM) not available on sensor</source>
        <translation>Das Update ist fehlgeschlagen: Der Sensor hat nicht genug freien Arbeitsspeicher</translation>
    </message>
    <message>
        <source>m_Update file not  valid: please reboot sensor</source>
        <translation>Der Sensor hat sich nach dem Update nicht innerhalb der Wartezeit zurückgemeldet; die Update-Datei ist möglicherweise ungültig. Bitte den Sensor neu starten.</translation>
    </message>
    <message>
        <source>m_User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>m_User Admin</source>
        <translation>Benutzerverwaltung</translation>
    </message>
    <message>
        <source>m_User administration</source>
        <translation>Benutzerverwaltung</translation>
    </message>
    <message>
        <source>m_User type</source>
        <translation>Benutzertyp</translation>
    </message>
    <message>
        <source>m_Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>m_Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>m_View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>m_Want to update sensor by </source>
        <translation>Sensor aktualisieren mit </translation>
    </message>
    <message>
        <source>m_Worker</source>
        <translation>Werker</translation>
    </message>
    <message>
        <source>m_Worker PassWord Mismatch</source>
        <translation>Die Werker-Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>m_Wrong *.msf file loaded!!!</source>
        <translation>Die Firmware-Datei ist falsch; das Update wurde nicht ausgeführt</translation>
    </message>
    <message>
        <source>m_You have entered a wrong password</source>
        <translation>Das Passwort ist falsch</translation>
    </message>
    <message>
        <source>m_ZentoConfig simulation</source>
        <translation>Zento Config Simulation</translation>
    </message>
    <message>
        <source>m_admin</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>m_firmware (*.kvf)</source>
        <translation>Firmware (*.kvf)</translation>
    </message>
    <message>
        <source>m_lGateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>m_lIPAddress</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>m_lMask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>m_lName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_take over running telnet session (y/N) ?</source>
        <translation>Laufende Telnet-Sitzung übernehmen (y/N)?</translation>
    </message>
    <message>
        <source>m_with IP Address</source>
        <translation>mit IP-Adresse</translation>
    </message>
    <message>
        <source>m_worker</source>
        <translation>Werker</translation>
    </message>
    <message>
        <source>m_No terminal program was found to open the sensor console in. Run this command in a terminal:</source>
        <translation>Es wurde kein Terminalprogramm gefunden, in dem die Sensorkonsole geöffnet werden kann. Führen Sie diesen Befehl in einem Terminal aus:</translation>
    </message>
    <message>
        <source>m_The sensor console needs the telnet client (Debian package &quot;telnet&quot;). Install it, then run in a terminal:</source>
        <translation>Die Sensorkonsole braucht das Programm telnet (Debian-Paket „telnet“). Installieren Sie es und führen Sie dann in einem Terminal aus:</translation>
    </message>
    <message>
        <source>m_The terminal program could not be started. Run this command in a terminal:</source>
        <translation>Das Terminalprogramm konnte nicht gestartet werden. Führen Sie diesen Befehl in einem Terminal aus:</translation>
    </message>
    <message>
        <source>m_%1 file(s) of the sensor %2 were saved in %3.</source>
        <translation>%1 Datei(en) des Sensors %2 wurden in %3 gespeichert.</translation>
    </message>
    <message>
        <source>m_The backup of the sensor files of %1 failed.</source>
        <translation>Die Sicherung der Sensordateien von %1 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>m_%1 job(s) deleted on the sensor %2; re-power the sensor.</source>
        <translation>%1 Job(s) auf dem Sensor %2 gelöscht; schalten Sie den Sensor aus und wieder ein.</translation>
    </message>
    <message>
        <source>m_The jobs on the sensor %1 could not all be deleted.</source>
        <translation>Die Jobs auf dem Sensor %1 konnten nicht alle gelöscht werden.</translation>
    </message>
    <message>
        <source>m_The connection to %1 broke off during the transfer: the sensor did not get the whole file.</source>
        <translation>Die Verbindung zu %1 brach während der Übertragung ab: der Sensor hat die Datei nicht vollständig erhalten.</translation>
    </message>
    <message>
        <source>m_The sensor name holds characters the sensor cannot store: %1</source>
        <translation>Der Sensorname enthält Zeichen, die der Sensor nicht speichern kann: %1</translation>
    </message>
    <message>
        <source>m_The sensor took none of the file for %1 s.</source>
        <translation>Der Sensor hat %1 s lang nichts von der Datei angenommen.</translation>
    </message>
    <message>
        <source>m_The file %1 is cut short: it ends inside its contents after %2 bytes.</source>
        <translation>Die Datei %1 ist unvollständig: sie endet nach %2 Bytes mitten in ihrem Inhalt.</translation>
    </message>
    <message>
        <source>m_Nothing was sent to the sensor.</source>
        <translation>An den Sensor wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>m_The file %1 ended after %2 of %3 bytes during the transfer: it was changed or cannot be read.</source>
        <translation>Die Datei %1 endete während der Übertragung nach %2 von %3 Bytes: sie wurde geändert oder kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>m_The upload was stopped; the sensor did not get the whole file.</source>
        <translation>Die Übertragung wurde abgebrochen; der Sensor hat die Datei nicht vollständig erhalten.</translation>
    </message>
</context>
</TS>
