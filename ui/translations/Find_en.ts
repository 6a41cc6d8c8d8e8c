<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source> m_MacAddress</source>
        <translation> MAC address</translation>
    </message>
    <message>
        <source>m_...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>m_A password must not be empty</source>
        <translation>A password must not be empty.</translation>
    </message>
    <message>
        <source>m_AbortFirmwareUpdate_Flash2</source>
        <translation>The update was not started: a sensor at this firmware version cannot go back to a firmware older than the version its flash memory needs.</translation>
    </message>
    <message>
        <source>m_About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>m_Active Sensors</source>
        <translation>Active sensors</translation>
    </message>
    <message>
        <source>m_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>m_Add active sensor</source>
        <translation>Add active sensor</translation>
    </message>
    <message>
        <source>m_Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>m_Administrator PassWord Mismatch</source>
        <translation>The administrator passwords do not match</translation>
    </message>
    <message>
        <source>m_Auto start file feature is not supported for selected hardware type</source>
        <translation>Autostart files are not supported for the selected hardware type</translation>
    </message>
    <message>
        <source>m_Autostart file</source>
        <translation>Autostart file</translation>
    </message>
    <message>
        <source>m_Autostart file...</source>
        <translation>Autostart file...</translation>
    </message>
    <message>
        <source>m_Backup sensor files to pc...</source>
        <translation>Back up sensor files to the PC...</translation>
    </message>
    <message>
        <source>m_Batch file (*.bat)</source>
        <translation>Batch file (*.bat)</translation>
    </message>
    <message>
        <source>m_CPU board version</source>
        <translation>CPU board version</translation>
    </message>
    <message>
        <source>m_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>m_Capability</source>
        <translation>Capability</translation>
    </message>
    <message>
        <source>m_Change IP failed</source>
        <translation>Changing the IP settings failed</translation>
    </message>
    <message>
        <source>m_Changed Successfully</source>
        <translation>Changed successfully</translation>
    </message>
    <message>
        <source>m_Config</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>m_Connection failed</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>m_Connection timed out</source>
        <translation>The connection timed out</translation>
    </message>
    <message>
        <source>m_Contact and support informations</source>
        <translation>Contact and support</translation>
    </message>
    <message>
        <source>m_Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>m_Could not retrieve Sensor details for sensor with MAC: </source>
        <translation>Could not read the details of the sensor with MAC address </translation>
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
        <translation>Delete all jobs on the sensor...</translation>
    </message>
    <message>
        <source>m_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>m_Disabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>m_Do you want to perform soft reset on sensor :</source>
        <translation>Do you want to soft-reset the sensor:</translation>
    </message>
    <message>
        <source>m_DontAskmePassword</source>
        <translation>Remember my user type</translation>
    </message>
    <message>
        <source>m_Enabled</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>m_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>m_Error: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>m_Failed to open about application contents in file: '%1'</source>
        <translation>Could not open the contact and support information in the file '%1'</translation>
    </message>
    <message>
        <source>m_Failed to restore sensor specific files</source>
        <translation>Could not restore the sensor's own files</translation>
    </message>
    <message>
        <source>m_File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>m_File Version</source>
        <translation>File version</translation>
    </message>
    <message>
        <source>m_Find</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>m_Firmware update in progress</source>
        <translation>Firmware update in progress</translation>
    </message>
    <message>
        <source>m_Firmware update timeout</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>m_Firmware version</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>m_Firware update is success, sensor is ready for reconnecting</source>
        <translation>The firmware update succeeded; the sensor is ready to be connected again</translation>
    </message>
    <message>
        <source>m_Function not available because sensor is located behind router</source>
        <translation>This function is not available: the sensor is behind a router</translation>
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
        <source>m_Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>m_Hardware type is mismatching, update is aborted</source>
        <translation>The hardware type does not match; the update was aborted</translation>
    </message>
    <message>
        <source>m_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>m_Home</source>
        <translation>Home</translation>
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
        <source>m_IP(online)</source>
        <translation>IP (online)</translation>
    </message>
    <message>
        <source>m_IP-Address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>m_IP-Address(PC):</source>
        <translation>IP address (PC):</translation>
    </message>
    <message>
        <source>m_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>m_Invalid IP address at IP address</source>
        <translation>The IP address is invalid</translation>
    </message>
    <message>
        <source>m_Invalid IP address at mask</source>
        <translation>The subnet mask is invalid</translation>
    </message>
    <message>
        <source>m_Invalid Installation path selected</source>
        <translation>The selected installation folder is invalid</translation>
    </message>
    <message>
        <source>m_Invalid sensor info</source>
        <translation>Invalid sensor information</translation>
    </message>
    <message>
        <source>m_InvalidUpdateFileName</source>
        <translation>The update file name is invalid</translation>
    </message>
    <message>
        <source>m_Job set configuration</source>
        <translation>Job set configuration</translation>
    </message>
    <message>
        <source>m_Jobset Configuration</source>
        <translation>Job set configuration</translation>
    </message>
    <message>
        <source>m_LED type</source>
        <translation>LED type</translation>
    </message>
    <message>
        <source>m_Language files for the selected language are not available in config build. English will be displayed as default.</source>
        <translation>The configuration program has no translation for the selected language; it shows English.</translation>
    </message>
    <message>
        <source>m_Languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>m_Lens ID</source>
        <translation>Lens ID</translation>
    </message>
    <message>
        <source>m_Logged in as %1</source>
        <translation>Logged in as %1</translation>
    </message>
    <message>
        <source>m_Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>m_Logout</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>m_MSP IO HW Version</source>
        <translation>I/O controller hardware version</translation>
    </message>
    <message>
        <source>m_MSP IO SW Version</source>
        <translation>I/O controller software version</translation>
    </message>
    <message>
        <source>m_MSP LED HW Version</source>
        <translation>LED controller hardware version</translation>
    </message>
    <message>
        <source>m_MSP LED SW Version</source>
        <translation>LED controller software version</translation>
    </message>
    <message>
        <source>m_MacAddress</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>m_Manufacturer</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>m_Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>m_%1 sensor(s) of other makers answered the search; only %2 sensors are listed.</source>
        <translation>%1 sensor(s) of other makers answered the search; only %2 sensors are listed.</translation>
    </message>
    <message>
        <source>m_No sensor answered the search.</source>
        <translation>No sensor answered the search.</translation>
    </message>
    <message>
        <source>m_More Adapter</source>
        <translation>More than one network adapter</translation>
    </message>
    <message>
        <source>m_Multiple sensors exist with same IP: %1</source>
        <translation>Several sensors use the same IP address: %1</translation>
    </message>
    <message>
        <source>m_N/A</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>m_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>m_No administrator password is set yet. Set the administrator and worker passwords before the finder starts.</source>
        <translation>No administrator password is set yet. Set the administrator and worker passwords before the finder starts.</translation>
    </message>
    <message>
        <source>m_Not logged in</source>
        <translation>Not logged in</translation>
    </message>
    <message>
        <source>m_OS version</source>
        <translation>OS version</translation>
    </message>
    <message>
        <source>m_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>m_Open Directory</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>m_Open firmware file</source>
        <translation>Open firmware file</translation>
    </message>
    <message>
        <source>m_Operation does not support on selected sensor</source>
        <translation>The selected sensor does not support this operation</translation>
    </message>
    <message>
        <source>m_Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>m_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>m_Platform</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>m_Please enter sensor name</source>
        <translation>Please enter a sensor name</translation>
    </message>
    <message>
        <source>m_Please log in as Administrator </source>
        <translation>Please log in as administrator </translation>
    </message>
    <message>
        <source>m_Please login as administrator</source>
        <translation>Please log in as administrator</translation>
    </message>
    <message>
        <source>m_Please select a sensor from Active Sensor List</source>
        <translation>Please select a sensor in the list of active sensors</translation>
    </message>
    <message>
        <source>m_Please select a sensor to generate auto start file</source>
        <translation>Please select a sensor for the autostart file</translation>
    </message>
    <message>
        <source>m_Popup Submenu</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>m_Prev</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>m_Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>m_Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>m_RequestToUpdateSensor</source>
        <translation>Do you want to update the firmware of this sensor?</translation>
    </message>
    <message>
        <source>m_Retype Password</source>
        <translation>Retype password</translation>
    </message>
    <message>
        <source>m_Root-Path(Job set files)</source>
        <translation>Root folder (job set files)</translation>
    </message>
    <message>
        <source>m_Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>m_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>m_Select Directory Where QM7 is intalled</source>
        <translation>Select the folder where the configuration software is installed</translation>
    </message>
    <message>
        <source>m_Sensor Details</source>
        <translation>Sensor details</translation>
    </message>
    <message>
        <source>m_Sensor Details - </source>
        <translation>Sensor details - </translation>
    </message>
    <message>
        <source>m_Sensor Name</source>
        <translation>Sensor name</translation>
    </message>
    <message>
        <source>m_Sensor console...</source>
        <translation>Sensor console...</translation>
    </message>
    <message>
        <source>m_Sensor is in config mode! Another user may be configuring the sensor. Or Restart the sensor</source>
        <translation>The sensor is in configuration mode: another user may be configuring it. Otherwise restart the sensor.</translation>
    </message>
    <message>
        <source>m_Sensor name is not DNS compliant.
Do you want to continue?</source>
        <translation>The sensor name is not a valid DNS name.
Do you want to continue?</translation>
    </message>
    <message>
        <source>m_Sensor properties</source>
        <translation>Sensor properties</translation>
    </message>
    <message>
        <source>m_Sensor type is mismatching, update is aborted</source>
        <translation>The sensor type does not match; the update was aborted</translation>
    </message>
    <message>
        <source>m_Sensor update</source>
        <translation>Sensor update</translation>
    </message>
    <message>
        <source>m_Sensor will be available for configuration. Do you want to continue?</source>
        <translation>The sensor will be opened for configuration. Do you want to continue?</translation>
    </message>
    <message>
        <source>m_Sensors for simulation mode</source>
        <translation>Sensors for simulation</translation>
    </message>
    <message>
        <source>m_Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>m_Shutdown firmware...</source>
        <translation>Shut down firmware...</translation>
    </message>
    <message>
        <source>m_Soft Reset of Sensor</source>
        <translation>Soft reset of the sensor</translation>
    </message>
    <message>
        <source>m_Soft Reseting of sensor in Progress</source>
        <translation>Soft reset of the sensor in progress</translation>
    </message>
    <message>
        <source>m_Soft reset</source>
        <translation>Soft reset</translation>
    </message>
    <message>
        <source>m_Subnet mask:</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>m_SubnetMask</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>m_The auto-start file could not be written: %1</source>
        <translation>The auto-start file could not be written: %1</translation>
    </message>
    <message>
        <source>m_The combination of IP address and subnet mask is invalid.</source>
        <translation>The combination of IP address and subnet mask is invalid.</translation>
    </message>
    <message>
        <source>m_The passwords could not be saved; they hold for this session only.</source>
        <translation>The passwords could not be saved; they hold for this session only.</translation>
    </message>
    <message>
        <source>m_The preferences file %1 could not be read. The finder starts with default settings and does not change the file.</source>
        <translation>The preferences file %1 could not be read. The finder starts with default settings and leaves the file unchanged.</translation>
    </message>
    <message>
        <source>m_The preferences file could not be read. It was kept as %1 and the finder starts with default settings.</source>
        <translation>The preferences file could not be read. It was kept as %1, and the finder starts with default settings.</translation>
    </message>
    <message>
        <source>m_The sensor did not answer in time.</source>
        <translation>The sensor did not answer in time.</translation>
    </message>
    <message>
        <source>m_The software corresponding to the firmware version of the selected sensor is not installed on this PC. Please update PC software or contact support</source>
        <translation>The configuration software for the firmware version of the selected sensor is not installed on this PC. Please update the PC software or contact support.</translation>
    </message>
    <message>
        <source>m_This function is only available for KORVEX KV1 and KV2, not for QM 7.</source>
        <translation>This function is only available for KV1 and KV2 sensors, not for QM 7.</translation>
    </message>
    <message>
        <source>m_This function is only available for active sensors, not in simulation mode</source>
        <translation>This function is only available for active sensors, not in simulation</translation>
    </message>
    <message>
        <source>m_This function is only available for active sensors, not in simulation mode.</source>
        <translation>This function is only available for active sensors, not in simulation.</translation>
    </message>
    <message>
        <source>m_Transfered %1 byte(s) of %2 byte(s)</source>
        <translation>Transferred %1 of %2 bytes</translation>
    </message>
    <message>
        <source>m_Transferring...</source>
        <translation>Transferring...</translation>
    </message>
    <message>
        <source>m_Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>m_Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>m_Unable to connect to Port-</source>
        <translation>Unable to connect to port </translation>
    </message>
    <message>
        <source>m_Unable to connect to the Ip address: </source>
        <translation>Unable to connect to the IP address </translation>
    </message>
    <message>
        <source>m_Unable to open file</source>
        <translation>Unable to open the file</translation>
    </message>
    <message>
        <source>m_Unknown capability</source>
        <translation>Unknown capability</translation>
    </message>
    <message>
        <source>m_Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>m_Update failed!!! Free memory(RAM) not available on sensor</source>
        <translation>The update failed: the sensor has not enough free memory (RAM)</translation>
    </message>
    <message>
        <source>m_Update file not  valid: please reboot sensor</source>
        <translation>The sensor did not answer again after the update within the time-out; the update file may not be valid. Please restart the sensor.</translation>
    </message>
    <message>
        <source>m_User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>m_User Admin</source>
        <translation>User administration</translation>
    </message>
    <message>
        <source>m_User administration</source>
        <translation>User administration</translation>
    </message>
    <message>
        <source>m_User type</source>
        <translation>User type</translation>
    </message>
    <message>
        <source>m_Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>m_Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>m_View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>m_Want to update sensor by </source>
        <translation>Update the sensor with </translation>
    </message>
    <message>
        <source>m_Worker</source>
        <translation>Worker</translation>
    </message>
    <message>
        <source>m_Worker PassWord Mismatch</source>
        <translation>The worker passwords do not match</translation>
    </message>
    <message>
        <source>m_Wrong *.msf file loaded!!!</source>
        <translation>The firmware file is wrong; the update was not carried out</translation>
    </message>
    <message>
        <source>m_You have entered a wrong password</source>
        <translation>The password is wrong</translation>
    </message>
    <message>
        <source>m_ZentoConfig simulation</source>
        <translation>Zento Config simulation</translation>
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
        <translation>IP address</translation>
    </message>
    <message>
        <source>m_lMask</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>m_lName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_take over running telnet session (y/N) ?</source>
        <translation>Take over the running telnet session (y/N)?</translation>
    </message>
    <message>
        <source>m_with IP Address</source>
        <translation>with IP address</translation>
    </message>
    <message>
        <source>m_worker</source>
        <translation>Worker</translation>
    </message>
    <message>
        <source>m_No terminal program was found to open the sensor console in. Run this command in a terminal:</source>
        <translation>No terminal program was found to open the sensor console in. Run this command in a terminal:</translation>
    </message>
    <message>
        <source>m_The sensor console needs the telnet client (Debian package &quot;telnet&quot;). Install it, then run in a terminal:</source>
        <translation>The sensor console needs the telnet client (Debian package &quot;telnet&quot;). Install it, then run in a terminal:</translation>
    </message>
    <message>
        <source>m_The terminal program could not be started. Run this command in a terminal:</source>
        <translation>The terminal program could not be started. Run this command in a terminal:</translation>
    </message>
    <message>
        <source>m_%1 file(s) of the sensor %2 were saved in %3.</source>
        <translation>%1 file(s) of the sensor %2 were saved in %3.</translation>
    </message>
    <message>
        <source>m_The backup of the sensor files of %1 failed.</source>
        <translation>The backup of the sensor files of %1 failed.</translation>
    </message>
    <message>
        <source>m_%1 job(s) deleted on the sensor %2; re-power the sensor.</source>
        <translation>%1 job(s) deleted on the sensor %2; re-power the sensor.</translation>
    </message>
    <message>
        <source>m_The jobs on the sensor %1 could not all be deleted.</source>
        <translation>The jobs on the sensor %1 could not all be deleted.</translation>
    </message>
    <message>
        <source>m_The connection to %1 broke off during the transfer: the sensor did not get the whole file.</source>
        <translation>The connection to %1 broke off during the transfer: the sensor did not get the whole file.</translation>
    </message>
    <message>
        <source>m_The sensor name holds characters the sensor cannot store: %1</source>
        <translation>The sensor name holds characters the sensor cannot store: %1</translation>
    </message>
    <message>
        <source>m_The sensor took none of the file for %1 s.</source>
        <translation>The sensor took none of the file for %1 s.</translation>
    </message>
    <message>
        <source>m_The file %1 is cut short: it ends inside its contents after %2 bytes.</source>
        <translation>The file %1 is cut short: it ends inside its contents after %2 bytes.</translation>
    </message>
    <message>
        <source>m_Nothing was sent to the sensor.</source>
        <translation>Nothing was sent to the sensor.</translation>
    </message>
    <message>
        <source>m_The file %1 ended after %2 of %3 bytes during the transfer: it was changed or cannot be read.</source>
        <translation>The file %1 ended after %2 of %3 bytes during the transfer: it was changed or cannot be read.</translation>
    </message>
    <message>
        <source>m_The upload was stopped; the sensor did not get the whole file.</source>
        <translation>The upload was stopped; the sensor did not get the whole file.</translation>
    </message>
</context>
</TS>
