<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
  <context>
    <name>CAutoStartFileDialog</name>
    <message>
      <source>m_Autostart file...</source>
      <translation>Autostart file...</translation>
    </message>
    <message>
      <source>m_Mode</source>
      <translation>Mode</translation>
    </message>
    <message>
      <source>m_User</source>
      <translation>User</translation>
    </message>
    <message>
      <source>m_ZentoConfig simulation</source>
      <extracomment>translate only the term Simulation</extracomment>
      <translation>Zento Config simulation</translation>
    </message>
    <message>
      <source>m_Administrator</source>
      <translation>Administrator</translation>
    </message>
    <message>
      <source>m_Worker</source>
      <translation>Worker</translation>
    </message>
    <message>
      <source>m_Save</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>m_Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>CDataManager</name>
    <message>
      <source>m_The sensor did not answer in time.</source>
      <translation>The sensor did not answer in time.</translation>
    </message>
    <message>
      <source>m_Could not retrieve Sensor details for sensor with MAC: </source>
      <translation>Could not retrieve Sensor details for sensor with MAC:</translation>
    </message>
    <message>
      <source>m_N/A</source>
      <translation>N/A</translation>
    </message>
    <message>
      <source>m_Connection failed</source>
      <translation>Connection failed</translation>
    </message>
    <message>
      <source>m_Changed Successfully</source>
      <translation>Changed Successfully</translation>
    </message>
    <message>
      <source>m_Change IP failed</source>
      <translation>Change IP failed</translation>
    </message>
    <message>
      <source>m_Sensor update</source>
      <translation>Sensor update</translation>
    </message>
    <message>
      <source>m_Unable to open file</source>
      <translation>Unable to open file</translation>
    </message>
    <message>
      <source>m_Transferring...</source>
      <translation>Transferring...</translation>
    </message>
    <message>
      <source>m_Transfered %1 byte(s) of %2 byte(s)</source>
      <translation>Transferred %1 byte(s) of %2 byte(s)</translation>
    </message>
    <message>
      <source>m_Firmware update in progress</source>
      <translation>Firmware update in progress</translation>
    </message>
    <message>
      <source>m_Firmware update timeout</source>
      <translation>Firmware update timeout</translation>
    </message>
    <message>
      <source>m_Firware update is success, sensor is ready for reconnecting</source>
      <translation>Firmware update succeeded, the sensor is ready for reconnecting</translation>
    </message>
    <message>
      <source>m_Update file not  valid: please reboot sensor</source>
      <translation>Update file not valid: please reboot the sensor</translation>
    </message>
    <message>
      <source>m_take over running telnet session (y/N) ?</source>
      <translation>take over running telnet session (y/N) ?</translation>
    </message>
  </context>
  <context>
    <name>CJobSetConfigurationDialog</name>
    <message>
      <source>m_Root-Path(Job set files)</source>
      <translation>Root-Path(Job set files)</translation>
    </message>
    <message>
      <source>m_...</source>
      <translation>...</translation>
    </message>
    <message>
      <source>m_Set</source>
      <translation>Set</translation>
    </message>
    <message>
      <source>m_Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>m_Open Directory</source>
      <translation>Open Directory</translation>
    </message>
  </context>
  <context>
    <name>CLoginDialog</name>
    <message>
      <source>m_admin</source>
      <translation>Administrator</translation>
    </message>
    <message>
      <source>m_worker</source>
      <translation>Worker</translation>
    </message>
    <message>
      <source>m_Login</source>
      <translation>Login</translation>
    </message>
    <message>
      <source>m_User type</source>
      <translation>User type</translation>
    </message>
    <message>
      <source>m_Password</source>
      <translation>Password</translation>
    </message>
    <message>
      <source>m_Ok</source>
      <translation>Ok</translation>
    </message>
    <message>
      <source>m_Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>m_DontAskmePassword</source>
      <translation>Remember my user type</translation>
    </message>
    <message>
      <source>m_You have entered a wrong password</source>
      <translation>You have entered a wrong password</translation>
    </message>
  </context>
  <context>
    <name>CMainWidget</name>
    <message>
      <source>m_The auto-start file could not be written: %1</source>
      <translation>The auto-start file could not be written: %1</translation>
    </message>
    <message>
      <source>m_Home</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>m_Prev</source>
      <translation>Prev</translation>
    </message>
    <message>
      <source>m_Next</source>
      <translation>Next</translation>
    </message>
    <message>
      <source>m_Print</source>
      <translation>Print</translation>
    </message>
    <message>
      <source>m_Delete all jobs on sensor...</source>
      <translation>Delete all jobs on sensor...</translation>
    </message>
    <message>
      <source>m_Sensor console...</source>
      <translation>Sensor console...</translation>
    </message>
    <message>
      <source>m_Shutdown firmware...</source>
      <translation>Shutdown firmware...</translation>
    </message>
    <message>
      <source>m_Backup sensor files to pc...</source>
      <translation>Backup sensor files to pc...</translation>
    </message>
    <message>
      <source>m_IP(online)</source>
      <translation>IP (online)</translation>
    </message>
    <message>
      <source>m_Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>m_Hardware</source>
      <translation>Hardware</translation>
    </message>
    <message>
      <source>m_Typ</source>
      <translation>Type</translation>
    </message>
    <message>
      <source>m_Capability</source>
      <translation>Capability</translation>
    </message>
    <message>
      <source>m_Firmware version</source>
      <translation>Firmware version</translation>
    </message>
    <message>
      <source>m_Mode</source>
      <translation>Mode</translation>
    </message>
    <message>
      <source>m_Manufacturer</source>
      <translation>Manufacturer</translation>
    </message>
    <message>
      <source> m_MacAddress</source>
      <translation>MAC address</translation>
    </message>
    <message>
      <source>m_SubnetMask</source>
      <translation>Subnet mask</translation>
    </message>
    <message>
      <source>m_Gateway</source>
      <translation>Gateway</translation>
    </message>
    <message>
      <source>m_DCHP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>m_Sensor Details</source>
      <translation>Sensor Details</translation>
    </message>
    <message>
      <source>m_Version</source>
      <translation>Version</translation>
    </message>
    <message>
      <source>.</source>
      <translation>.</translation>
    </message>
    <message>
      <source>m_Run</source>
      <translation>Run</translation>
    </message>
    <message>
      <source>m_Config</source>
      <translation>Config</translation>
    </message>
    <message>
      <source>m_Enabled</source>
      <translation>Enabled</translation>
    </message>
    <message>
      <source>m_Disabled</source>
      <translation>Disabled</translation>
    </message>
    <message>
      <source>m_Details</source>
      <translation>Details</translation>
    </message>
    <message>
      <source>m_Invalid IP address at IP address</source>
      <translation>Invalid IP address at IP address</translation>
    </message>
    <message>
      <source>m_Unable to connect to the Ip address: </source>
      <translation>Unable to connect to the Ip address:</translation>
    </message>
    <message>
      <source>m_Error: </source>
      <translation>Error:</translation>
    </message>
    <message>
      <source>m_Login</source>
      <translation>Login</translation>
    </message>
    <message>
      <source>m_Please log in as Administrator </source>
      <translation>Please log in as Administrator</translation>
    </message>
    <message>
      <source>m_Error</source>
      <translation>Error</translation>
    </message>
    <message>
      <source>m_Unable to connect to Port-</source>
      <translation>Unable to connect to Port-</translation>
    </message>
    <message>
      <source>m_Multiple sensors exist with same IP: %1</source>
      <translation>Multiple sensors exist with same IP: %1</translation>
    </message>
    <message>
      <source>m_Active Sensors</source>
      <translation>Active Sensors</translation>
    </message>
    <message>
      <source>m_Sensors for simulation mode</source>
      <translation>Sensors for simulation mode</translation>
    </message>
    <message>
      <source>m_IP-Address</source>
      <translation>IP-Address</translation>
    </message>
    <message>
      <source>m_Add</source>
      <translation>Add</translation>
    </message>
    <message>
      <source>m_Find</source>
      <translation>Find</translation>
    </message>
    <message>
      <source>m_View</source>
      <translation>View</translation>
    </message>
    <message>
      <source>m_Set</source>
      <translation>Set</translation>
    </message>
    <message>
      <source>m_Add active sensor</source>
      <translation>Add active sensor</translation>
    </message>
    <message>
      <source>m_The software corresponding to the firmware version of the selected sensor is not installed on this PC. Please update PC software or contact support</source>
      <translation>The software corresponding to the firmware version of the selected sensor is not installed on this PC. Please update PC software or contact support</translation>
    </message>
    <message>
      <source>m_Please select a sensor from Active Sensor List</source>
      <translation>Please select a sensor from Active Sensor List</translation>
    </message>
    <message>
      <source>m_Select Directory Where QM7 is intalled</source>
      <translation>Select the folder where the other product line is installed</translation>
    </message>
    <message>
      <source>m_Sensor is in config mode! Another user may be configuring the sensor. Or Restart the sensor</source>
      <translation>Sensor is in config mode! Another user may be configuring the sensor. Or Restart the sensor</translation>
    </message>
    <message>
      <source>m_This function is only available for active sensors, not in simulation mode.</source>
      <translation>This function is only available for active sensors, not in simulation mode.</translation>
    </message>
    <message>
      <source>m_This function is only available for KORVEX KV1 and KV2, not for QM 7.</source>
      <translation>This function is not available for sensors of the other product line.</translation>
    </message>
    <message>
      <source>m_Function not available because sensor is located behind router</source>
      <translation>Function not available because sensor is located behind router</translation>
    </message>
    <message>
      <source>m_Operation does not support on selected sensor</source>
      <translation>Operation does not support on selected sensor</translation>
    </message>
    <message>
      <source>m_Update</source>
      <translation>Update</translation>
    </message>
    <message>
      <source>m_Are you sure you want to update the sensor?</source>
      <translation>Are you sure you want to update the sensor?</translation>
    </message>
    <message>
      <source>m_Hardware type is mismatching, update is aborted</source>
      <translation>Hardware type is mismatching, update is aborted</translation>
    </message>
    <message>
      <source>m_Sensor type is mismatching, update is aborted</source>
      <translation>Sensor type is mismatching, update is aborted</translation>
    </message>
    <message>
      <source>m_Open firmware file</source>
      <translation>Open firmware file</translation>
    </message>
    <message>
      <source>m_firmware (*.kvf)</source>
      <translation>firmware (*.kvf)</translation>
    </message>
    <message>
      <source>m_InvalidUpdateFileName</source>
      <translation>The file name is not a valid firmware file name.</translation>
    </message>
    <message>
      <source>m_AbortFirmwareUpdate_Flash2</source>
      <translation>This firmware cannot be installed on the sensor: update aborted.</translation>
    </message>
    <message>
      <source>m_Want to update sensor by </source>
      <translation>Want to update sensor by</translation>
    </message>
    <message>
      <source>m_Sensor update</source>
      <translation>Sensor update</translation>
    </message>
    <message>
      <source>m_Wrong *.msf file loaded!!!</source>
      <translation>Wrong firmware file loaded!</translation>
    </message>
    <message>
      <source>m_Please select a sensor to generate auto start file</source>
      <translation>Please select a sensor to generate auto start file</translation>
    </message>
    <message>
      <source>m_Invalid sensor info</source>
      <translation>Invalid sensor info</translation>
    </message>
    <message>
      <source>m_Auto start file feature is not supported for selected hardware type</source>
      <translation>Auto start file feature is not supported for selected hardware type</translation>
    </message>
    <message>
      <source>m_Autostart file</source>
      <translation>Autostart file</translation>
    </message>
    <message>
      <source>m_Batch file (*.bat)</source>
      <translation>Batch file (*.bat)</translation>
    </message>
  </context>
  <context>
    <name>CSensorInfoDialog</name>
    <message>
      <source>m_Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>m_Value</source>
      <translation>Value</translation>
    </message>
    <message>
      <source>m_Copy</source>
      <translation>Copy</translation>
    </message>
    <message>
      <source>m_Ok</source>
      <translation>Ok</translation>
    </message>
    <message>
      <source>m_Sensor Details - </source>
      <translation>Sensor Details -</translation>
    </message>
    <message>
      <source>m_Sensor properties</source>
      <translation>Sensor properties</translation>
    </message>
    <message>
      <source>m_N/A</source>
      <translation>N/A</translation>
    </message>
    <message>
      <source>.</source>
      <translation>.</translation>
    </message>
    <message>
      <source>m_IP(online)</source>
      <translation>IP (online)</translation>
    </message>
    <message>
      <source>m_Hardware</source>
      <translation>Hardware</translation>
    </message>
    <message>
      <source>m_Type</source>
      <translation>Type</translation>
    </message>
    <message>
      <source>m_Capability</source>
      <translation>Capability</translation>
    </message>
    <message>
      <source>m_Firmware version</source>
      <translation>Firmware version</translation>
    </message>
    <message>
      <source>m_Mode</source>
      <translation>Mode</translation>
    </message>
    <message>
      <source>m_Run</source>
      <translation>Run</translation>
    </message>
    <message>
      <source>m_Config</source>
      <translation>Config</translation>
    </message>
    <message>
      <source>m_Sensor Name</source>
      <translation>Sensor Name</translation>
    </message>
    <message>
      <source>m_Manufacturer</source>
      <translation>Manufacturer</translation>
    </message>
    <message>
      <source>m_MacAddress</source>
      <translation>MAC address</translation>
    </message>
    <message>
      <source>m_SubnetMask</source>
      <translation>Subnet mask</translation>
    </message>
    <message>
      <source>m_Gateway</source>
      <translation>Gateway</translation>
    </message>
    <message>
      <source>m_DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>m_Enabled</source>
      <translation>Enabled</translation>
    </message>
    <message>
      <source>m_Disabled</source>
      <translation>Disabled</translation>
    </message>
    <message>
      <source>m_Platform</source>
      <translation>Platform</translation>
    </message>
    <message>
      <source>m_CPU board version</source>
      <translation>CPU board version</translation>
    </message>
    <message>
      <source>m_MSP IO SW Version</source>
      <translation>MSP IO SW Version</translation>
    </message>
    <message>
      <source>m_MSP IO HW Version</source>
      <translation>MSP IO HW Version</translation>
    </message>
    <message>
      <source>m_MSP LED SW Version</source>
      <translation>MSP LED SW Version</translation>
    </message>
    <message>
      <source>m_MSP LED HW Version</source>
      <translation>MSP LED HW Version</translation>
    </message>
    <message>
      <source>m_OS version</source>
      <translation>OS version</translation>
    </message>
    <message>
      <source>m_Lens ID</source>
      <translation>Lens ID</translation>
    </message>
    <message>
      <source>m_LED type</source>
      <translation>LED type</translation>
    </message>
  </context>
  <context>
    <name>CSetDialog</name>
    <message>
      <source>m_lIPAddress</source>
      <translation>IP address</translation>
    </message>
    <message>
      <source>m_lMask</source>
      <translation>Subnet mask</translation>
    </message>
    <message>
      <source>m_lGateway</source>
      <translation>Gateway</translation>
    </message>
    <message>
      <source>m_lName</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>m_DHCP</source>
      <translation>DHCP</translation>
    </message>
    <message>
      <source>m_Set</source>
      <translation>Set</translation>
    </message>
    <message>
      <source>m_Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>m_Please enter sensor name</source>
      <translation>Please enter sensor name</translation>
    </message>
    <message>
      <source>m_Invalid IP address at IP address</source>
      <translation>Invalid IP address at IP address</translation>
    </message>
    <message>
      <source>m_Invalid IP address at mask</source>
      <translation>Invalid IP address at mask</translation>
    </message>
    <message>
      <source>m_The combination of IP address and subnet mask is invalid.</source>
      <translation>The combination of IP address and subnet mask is invalid.</translation>
    </message>
    <message>
      <source>m_Multiple sensors exist with same IP: %1</source>
      <translation>Multiple sensors exist with same IP: %1</translation>
    </message>
    <message>
      <source>m_IP address should not be network address or broadcast address</source>
      <translation>IP address should not be network address or broadcast address</translation>
    </message>
    <message>
      <source>m_Gateway should not be network address or broadcast address</source>
      <translation>Gateway should not be network address or broadcast address</translation>
    </message>
    <message>
      <source>m_IP address and Gateway should be in same network address</source>
      <translation>IP address and Gateway should be in same network address</translation>
    </message>
    <message>
      <source>m_Sensor name is not DNS compliant.
Do you want to continue?</source>
      <translation>Sensor name is not DNS compliant.
Do you want to continue?</translation>
    </message>
  </context>
  <context>
    <name>CStatusBarZentoFind</name>
    <message>
      <source>m_IP-Address(PC):</source>
      <translation>IP-Address(PC):</translation>
    </message>
    <message>
      <source>m_Subnet mask:</source>
      <translation>Subnet mask:</translation>
    </message>
    <message>
      <source>m_More Adapter</source>
      <translation>More Adapter</translation>
    </message>
  </context>
  <context>
    <name>CUserAdministrationDialog</name>
    <message>
      <source>m_The passwords could not be saved; they hold for this session only.</source>
      <translation>The passwords could not be saved; they hold for this session only.</translation>
    </message>
    <message>
      <source>m_A password must not be empty</source>
      <translation>A password must not be empty.</translation>
    </message>
    <message>
      <source>m_No administrator password is set yet. Set the administrator and worker passwords before the finder starts.</source>
      <translation>No administrator password is set yet. Set the administrator and worker passwords before the finder starts.</translation>
    </message>
    <message>
      <source>m_Administrator</source>
      <translation>Administrator</translation>
    </message>
    <message>
      <source>m_Worker</source>
      <translation>Worker</translation>
    </message>
    <message>
      <source>m_Password</source>
      <translation>Password</translation>
    </message>
    <message>
      <source>m_Retype Password</source>
      <translation>Retype Password</translation>
    </message>
    <message>
      <source>m_Set</source>
      <translation>Set</translation>
    </message>
    <message>
      <source>m_Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>m_Administrator PassWord Mismatch</source>
      <translation>Administrator PassWord Mismatch</translation>
    </message>
    <message>
      <source>m_Worker PassWord Mismatch</source>
      <translation>Worker PassWord Mismatch</translation>
    </message>
  </context>
  <context>
    <name>CZentoFind</name>
    <message>
      <source>m_Popup Submenu</source>
      <translation>Popup Submenu</translation>
    </message>
    <message>
      <source>m_User Admin</source>
      <translation>User Admin</translation>
    </message>
    <message>
      <source>m_File</source>
      <translation>File</translation>
    </message>
    <message>
      <source>m_Options</source>
      <translation>Options</translation>
    </message>
    <message>
      <source>m_Help</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>m_Languages</source>
      <translation>Languages</translation>
    </message>
    <message>
      <source>m_User administration</source>
      <translation>User administration</translation>
    </message>
    <message>
      <source>m_Job set configuration</source>
      <translation>Job set configuration</translation>
    </message>
    <message>
      <source>m_Quit</source>
      <translation>Quit</translation>
    </message>
    <message>
      <source>m_About</source>
      <translation>About</translation>
    </message>
    <message>
      <source>m_Contact and support informations</source>
      <translation>Contact and support informations</translation>
    </message>
    <message>
      <source>m_Soft Reset of Sensor</source>
      <translation>Soft Reset of Sensor</translation>
    </message>
    <message>
      <source>m_Autostart file</source>
      <translation>Autostart file</translation>
    </message>
    <message>
      <source>m_Update</source>
      <translation>Update</translation>
    </message>
    <message>
      <source>m_Jobset Configuration</source>
      <translation>Jobset Configuration</translation>
    </message>
    <message>
      <source>m_Login</source>
      <translation>Login</translation>
    </message>
    <message>
      <source>m_Logout</source>
      <translation>Logout</translation>
    </message>
    <message>
      <source>m_Please login as administrator</source>
      <translation>Please login as administrator</translation>
    </message>
    <message>
      <source>m_Information</source>
      <translation>Information</translation>
    </message>
    <message>
      <source>m_File Version</source>
      <translation>File Version</translation>
    </message>
    <message>
      <source>m_Failed to open about application contents in file: '%1'</source>
      <translation>Failed to open about application contents in file: '%1'</translation>
    </message>
    <message>
      <source>m_Soft reset</source>
      <translation>Soft reset</translation>
    </message>
    <message>
      <source>m_This function is only available for active sensors, not in simulation mode</source>
      <translation>This function is only available for active sensors, not in simulation mode</translation>
    </message>
    <message>
      <source>m_Please select a sensor from Active Sensor List</source>
      <translation>Please select a sensor from Active Sensor List</translation>
    </message>
    <message>
      <source>m_Operation does not support on selected sensor</source>
      <translation>Operation does not support on selected sensor</translation>
    </message>
    <message>
      <source>m_Do you want to perform soft reset on sensor :</source>
      <translation>Do you want to perform soft reset on sensor :</translation>
    </message>
    <message>
      <source>m_with IP Address</source>
      <translation>with IP Address</translation>
    </message>
    <message>
      <source>m_Soft Reseting of sensor in Progress</source>
      <translation>Soft reset of the sensor in progress</translation>
    </message>
  </context>
  <context>
    <name>CFinderContext</name>
    <message>
      <source>m_The preferences file could not be read. It was kept as %1 and the finder starts with default settings.</source>
      <translation>The preferences file could not be read. It was kept as %1, and the finder starts with default settings.</translation>
    </message>
    <message>
      <source>m_The preferences file %1 could not be read. The finder starts with default settings and does not change the file.</source>
      <translation>The preferences file %1 could not be read. The finder starts with default settings and leaves the file unchanged.</translation>
    </message>
    <message>
      <source>m_RequestToUpdateSensor</source>
      <translation>The sensor firmware is too old for this software. Please update the sensor.</translation>
    </message>
    <message>
      <source>m_Sensor will be available for configuration. Do you want to continue?</source>
      <translation>Sensor will be available for configuration. Do you want to continue?</translation>
    </message>
    <message>
      <source>m_Unknown capability</source>
      <translation>Unknown capability</translation>
    </message>
    <message>
      <source>m_Invalid Installation path selected</source>
      <translation>Invalid Installation path selected</translation>
    </message>
    <message>
      <source>m_Language files for the selected language are not available in config build. English will be displayed as default.</source>
      <translation>Language files for the selected language are not available in config build. English will be displayed as default.</translation>
    </message>
  </context>
  <context>
    <name>CBrandSpecific</name>
    <message>
      <source>m_Object</source>
      <translation>Object</translation>
    </message>
    <message>
      <source>m_Color</source>
      <translation>Color</translation>
    </message>
    <message>
      <source>m_Code reader</source>
      <translation>Code reader</translation>
    </message>
    <message>
      <source>m_Allround</source>
      <translation>Allround</translation>
    </message>
    <message>
      <source>m_Standard</source>
      <translation>Standard</translation>
    </message>
    <message>
      <source>m_Advanced</source>
      <translation>Advanced</translation>
    </message>
    <message>
      <source>m_HW1</source>
      <translation>HW1</translation>
    </message>
    <message>
      <source>m_HW2</source>
      <translation>HW2</translation>
    </message>
  </context>
</TS>