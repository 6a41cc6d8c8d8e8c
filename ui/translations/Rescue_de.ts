<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>Retrieving settings from sensor:
 (1) Leave field 'MAC address of sensor' blank.
 (2) Restart sensor either by re-powering or via soft reset (ZentoFind -&gt; File).
 (3) Settings of sensor will be displayed in field 'Received data'.

 Changing settings of sensor:
 (1) Insert MAC address of sensor in field 'MAC address of sensor'.
 (2) Select new settings and startup behaviour of sensor.
 (3) Restart sensor either by re-powering or via soft reset (ZentoFind -&gt; File).
 Attention: Data displayed in field 'Received data' is previous setting, not new setting in case that DHCP is disabled.</source>
        <translation>Einstellungen eines Sensors abfragen:
 (1) Feld 'MAC-Adresse des Sensors' leer lassen.
 (2) Sensor neu starten, entweder durch Aus- und Einschalten oder per Soft-Reset (ZentoFind -&gt; Datei).
 (3) Die Einstellungen des Sensors erscheinen im Feld 'Empfangene Daten'.

 Einstellungen eines Sensors ändern:
 (1) MAC-Adresse des Sensors im Feld 'MAC-Adresse des Sensors' eingeben.
 (2) Neue Einstellungen und Startverhalten des Sensors wählen.
 (3) Sensor neu starten, entweder durch Aus- und Einschalten oder per Soft-Reset (ZentoFind -&gt; Datei).
 Hinweis: Bei ausgeschaltetem DHCP zeigt das Feld 'Empfangene Daten' die bisherigen, nicht die neuen Einstellungen.</translation>
    </message>
    <message>
        <source>m_	Display options and exit.</source>
        <translation>	Optionen anzeigen und beenden.</translation>
    </message>
    <message>
        <source>m_	Removes the jobs in sensor basend on the argument Y or N sending with this option.</source>
        <translation>	Beantwortet die erste Sensoranfrage mit den gespeicherten Netzwerkeinstellungen und weist den Sensor an, seine Firmware anzuhalten; Y löscht zusätzlich die Jobs auf dem Sensor, N behält sie.</translation>
    </message>
    <message>
        <source>m_%1: answer sent to %2 (IP address %3, subnet mask %4, gateway %5, DHCP %6).</source>
        <translation>%1: Antwort an %2 gesendet (IP-Adresse %3, Subnetzmaske %4, Gateway %5, DHCP %6).</translation>
    </message>
    <message>
        <source>m_****** KORVEX details start ******</source>
        <translation>****** Sensordaten Anfang ******</translation>
    </message>
    <message>
        <source>m_******* KORVEX details end *******</source>
        <translation>******* Sensordaten Ende *******</translation>
    </message>
    <message>
        <source>m_Broadcast failed</source>
        <translation>Broadcast fehlgeschlagen</translation>
    </message>
    <message>
        <source>m_Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>m_Connection failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>m_DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>m_DHCP active</source>
        <translation>DHCP aktiv</translation>
    </message>
    <message>
        <source>m_Delete jobs on sensor</source>
        <translation>Jobs auf dem Sensor löschen</translation>
    </message>
    <message>
        <source>m_Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>m_Eg: ZentoRescue -rmjob Y</source>
        <translation>Beispiel: ZentoRescue -rmjob Y</translation>
    </message>
    <message>
        <source>m_Enabled</source>
        <translation>Aktiviert</translation>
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
        <source>m_IP address</source>
        <translation>IP-Adresse</translation>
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
        <source>m_Invalid arguments</source>
        <translation>Ungültige Argumente</translation>
    </message>
    <message>
        <source>m_KORVEX ZentoRescue</source>
        <translation>ZentoRescue</translation>
    </message>
    <message>
        <source>m_MAC address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>m_MAC address of sensor</source>
        <translation>MAC-Adresse des Sensors</translation>
    </message>
    <message>
        <source>m_New sensor settings</source>
        <translation>Neue Sensoreinstellungen</translation>
    </message>
    <message>
        <source>m_No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>m_No change</source>
        <translation>Keine Änderung</translation>
    </message>
    <message>
        <source>m_Permanent settings</source>
        <translation>Dauerhafte Einstellungen</translation>
    </message>
    <message>
        <source>m_Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>m_Received data:</source>
        <translation>Empfangene Daten:</translation>
    </message>
    <message>
        <source>m_Received sensor request:</source>
        <translation>Empfangene Sensoranfrage:</translation>
    </message>
    <message>
        <source>m_Restart the sensor now: it sends its request while it starts. Ctrl+C ends the wait.</source>
        <translation>Starten Sie den Sensor jetzt neu, durch Aus- und Einschalten oder durch einen Soft-Reset (ZentoFind -&gt; Datei): Er sendet seine Anfrage beim Start. Strg+C beendet das Warten.</translation>
    </message>
    <message>
        <source>m_Sending response completed</source>
        <translation>Antwort gesendet</translation>
    </message>
    <message>
        <source>m_Sensor name</source>
        <translation>Sensorname</translation>
    </message>
    <message>
        <source>m_Startup behaviour</source>
        <translation>Startverhalten</translation>
    </message>
    <message>
        <source>m_Stop sensor firmware</source>
        <translation>Sensor-Firmware anhalten</translation>
    </message>
    <message>
        <source>m_Subnet mask</source>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>m_Temporary settings</source>
        <translation>Vorübergehende Einstellungen</translation>
    </message>
    <message>
        <source>m_The answer to the first sensor request will set:</source>
        <translation>Die Antwort auf die erste Sensoranfrage setzt:</translation>
    </message>
    <message>
        <source>m_The combination of IP address and subnet mask is invalid.</source>
        <translation>Die Kombination aus IP-Adresse und Subnetzmaske ist ungültig.</translation>
    </message>
    <message>
        <source>m_Usage</source>
        <translation>Aufruf</translation>
    </message>
    <message>
        <source>m_Usage:</source>
        <translation>Aufruf:</translation>
    </message>
    <message>
        <source>m_Waiting for sensor request...</source>
        <translation>Warte auf eine Sensoranfrage...</translation>
    </message>
    <message>
        <source>m_Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>m_ZentoRescue</source>
        <translation>ZentoRescue</translation>
    </message>
    <message>
        <source>m_%1: no answer sent to %2; correct the new settings and restart the sensor.</source>
        <translation>%1: keine Antwort an %2 gesendet; bitte die neuen Einstellungen korrigieren und den Sensor neu starten.</translation>
    </message>
</context>
</TS>
