<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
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
        <translation>Retrieving the settings of a sensor:
 (1) Leave the field 'MAC address of sensor' blank.
 (2) Restart the sensor, either by switching its power off and on or by a soft reset (ZentoFind -&gt; File).
 (3) The sensor's settings are shown in the field 'Received data'.

 Changing the settings of a sensor:
 (1) Enter the sensor's MAC address in the field 'MAC address of sensor'.
 (2) Choose the new settings and the start-up behaviour of the sensor.
 (3) Restart the sensor, either by switching its power off and on or by a soft reset (ZentoFind -&gt; File).
 Note: while DHCP is disabled, the field 'Received data' shows the previous settings, not the new ones.</translation>
    </message>
    <message>
        <source>m_	Display options and exit.</source>
        <translation>	Show the options and exit.</translation>
    </message>
    <message>
        <source>m_	Removes the jobs in sensor basend on the argument Y or N sending with this option.</source>
        <translation>	Answers the first sensor request with the stored network settings and asks the sensor to stop its firmware; Y also deletes the jobs on the sensor, N keeps them.</translation>
    </message>
    <message>
        <source>m_%1: answer sent to %2 (IP address %3, subnet mask %4, gateway %5, DHCP %6).</source>
        <translation>%1: answer sent to %2 (IP address %3, subnet mask %4, gateway %5, DHCP %6).</translation>
    </message>
    <message>
        <source>m_****** KORVEX details start ******</source>
        <translation>****** Sensor details start ******</translation>
    </message>
    <message>
        <source>m_******* KORVEX details end *******</source>
        <translation>******* Sensor details end *******</translation>
    </message>
    <message>
        <source>m_Broadcast failed</source>
        <translation>Broadcast failed</translation>
    </message>
    <message>
        <source>m_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>m_Connection failed</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>m_DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>m_DHCP active</source>
        <translation>DHCP active</translation>
    </message>
    <message>
        <source>m_Delete jobs on sensor</source>
        <translation>Delete jobs on the sensor</translation>
    </message>
    <message>
        <source>m_Disabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>m_Eg: ZentoRescue -rmjob Y</source>
        <translation>Example: ZentoRescue -rmjob Y</translation>
    </message>
    <message>
        <source>m_Enabled</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>m_Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>m_Gateway should not be network address or broadcast address</source>
        <translation>The gateway must be neither the network address nor the broadcast address</translation>
    </message>
    <message>
        <source>m_IP address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>m_IP address and Gateway should be in same network address</source>
        <translation>The IP address and the gateway must be in the same network</translation>
    </message>
    <message>
        <source>m_IP address should not be network address or broadcast address</source>
        <translation>The IP address must be neither the network address nor the broadcast address</translation>
    </message>
    <message>
        <source>m_Invalid arguments</source>
        <translation>Invalid arguments</translation>
    </message>
    <message>
        <source>m_KORVEX ZentoRescue</source>
        <translation>ZentoRescue</translation>
    </message>
    <message>
        <source>m_MAC address</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>m_MAC address of sensor</source>
        <translation>MAC address of sensor</translation>
    </message>
    <message>
        <source>m_New sensor settings</source>
        <translation>New sensor settings</translation>
    </message>
    <message>
        <source>m_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>m_No change</source>
        <translation>No change</translation>
    </message>
    <message>
        <source>m_Permanent settings</source>
        <translation>Permanent settings</translation>
    </message>
    <message>
        <source>m_Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>m_Received data:</source>
        <translation>Received data:</translation>
    </message>
    <message>
        <source>m_Received sensor request:</source>
        <translation>Received sensor request:</translation>
    </message>
    <message>
        <source>m_Restart the sensor now: it sends its request while it starts. Ctrl+C ends the wait.</source>
        <translation>Restart the sensor now, by switching its power off and on or by a soft reset (ZentoFind -&gt; File): it sends its request while it starts. Ctrl+C ends the wait.</translation>
    </message>
    <message>
        <source>m_Sending response completed</source>
        <translation>Answer sent</translation>
    </message>
    <message>
        <source>m_Sensor name</source>
        <translation>Sensor name</translation>
    </message>
    <message>
        <source>m_Startup behaviour</source>
        <translation>Start-up behaviour</translation>
    </message>
    <message>
        <source>m_Stop sensor firmware</source>
        <translation>Stop sensor firmware</translation>
    </message>
    <message>
        <source>m_Subnet mask</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>m_Temporary settings</source>
        <translation>Temporary settings</translation>
    </message>
    <message>
        <source>m_The answer to the first sensor request will set:</source>
        <translation>The answer to the first sensor request will set:</translation>
    </message>
    <message>
        <source>m_The combination of IP address and subnet mask is invalid.</source>
        <translation>The combination of IP address and subnet mask is invalid.</translation>
    </message>
    <message>
        <source>m_Usage</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>m_Usage:</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <source>m_Waiting for sensor request...</source>
        <translation>Waiting for a sensor request...</translation>
    </message>
    <message>
        <source>m_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>m_ZentoRescue</source>
        <translation>ZentoRescue</translation>
    </message>
    <message>
        <source>m_%1: no answer sent to %2; correct the new settings and restart the sensor.</source>
        <translation>%1: no answer sent to %2; correct the new settings and restart the sensor.</translation>
    </message>
</context>
</TS>
