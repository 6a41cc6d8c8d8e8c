<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>Fit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Fit detector</source>
        <translation>Fit to detector</translation>
    </message>
    <message>
        <source>m_%1 did not find the part</source>
        <translation>%1 did not find the part</translation>
    </message>
    <message>
        <source>m_A folder of that name is there.</source>
        <translation>A folder of that name is there.</translation>
    </message>
    <message>
        <source>m_Add detector</source>
        <translation>Add detector</translation>
    </message>
    <message>
        <source>m_Add to job</source>
        <translation>Add to job</translation>
    </message>
    <message>
        <source>m_Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>m_Blob</source>
        <translation>Blob</translation>
    </message>
    <message>
        <source>m_Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>m_Brush</source>
        <translation>Brush</translation>
    </message>
    <message>
        <source>m_Caliper</source>
        <translation>Caliper</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>m_Clear all</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>m_Color area</source>
        <translation>Colour area</translation>
    </message>
    <message>
        <source>m_Color list</source>
        <translation>Colour list</translation>
    </message>
    <message>
        <source>m_Color model</source>
        <translation>Colour model</translation>
    </message>
    <message>
        <source>m_Color value</source>
        <translation>Colour value</translation>
    </message>
    <message>
        <source>m_Contour</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>m_Contour detection</source>
        <translation>Contour alignment</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>m_Datacode</source>
        <translation>Data code</translation>
    </message>
    <message>
        <source>m_Detector %1 holds a value out of range.</source>
        <translation>Detector %1 holds a value out of range.</translation>
    </message>
    <message>
        <source>m_Detector name</source>
        <translation>Detector name</translation>
    </message>
    <message>
        <source>m_Detectors</source>
        <translation>Detectors</translation>
    </message>
    <message>
        <source>m_Draw</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>m_Edge detector</source>
        <translation>Edge alignment</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Edit mask</translation>
    </message>
    <message>
        <source>m_Erase</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>m_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>m_Export parameter blocks</source>
        <translation>Export parameter blocks</translation>
    </message>
    <message>
        <source>m_Export parameter blocks...</source>
        <translation>Export parameter blocks...</translation>
    </message>
    <message>
        <source>m_Fail</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>m_File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>m_Getting started</source>
        <translation>Getting started</translation>
    </message>
    <message>
        <source>m_Grey</source>
        <translation>Grey level</translation>
    </message>
    <message>
        <source>m_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>m_Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>m_Import parameter blocks</source>
        <translation>Import parameter blocks</translation>
    </message>
    <message>
        <source>m_Import parameter blocks...</source>
        <translation>Import parameter blocks...</translation>
    </message>
    <message>
        <source>m_Invalid pattern image</source>
        <translation>Invalid pattern image</translation>
    </message>
    <message>
        <source>m_It is a folder.</source>
        <translation>It is a folder.</translation>
    </message>
    <message>
        <source>m_It is not a job file, or it is damaged.</source>
        <translation>It is not a job file, or it is damaged.</translation>
    </message>
    <message>
        <source>m_It is not an image of a known format, or it is damaged.</source>
        <translation>It is not an image of a known format, or it is damaged.</translation>
    </message>
    <message>
        <source>m_Job</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>m_Job files</source>
        <translation>Job files</translation>
    </message>
    <message>
        <source>m_Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>m_Mean</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>m_Open image</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>m_Open image...</source>
        <translation>Open image...</translation>
    </message>
    <message>
        <source>m_Open job</source>
        <translation>Open job</translation>
    </message>
    <message>
        <source>m_Open job...</source>
        <translation>Open job...</translation>
    </message>
    <message>
        <source>m_OpticalCharacterReader</source>
        <translation>Text reader (OCR)</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Overall result</translation>
    </message>
    <message>
        <source>m_Parameter block files</source>
        <translation>Parameter block files</translation>
    </message>
    <message>
        <source>m_Pass</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>m_Pattern Matching</source>
        <translation>Pattern matching</translation>
    </message>
    <message>
        <source>m_Pattern matching</source>
        <translation>Pattern matching alignment</translation>
    </message>
    <message>
        <source>m_Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>m_Remove detector</source>
        <translation>Remove detector</translation>
    </message>
    <message>
        <source>m_Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>m_Rename detector...</source>
        <translation>Rename detector...</translation>
    </message>
    <message>
        <source>m_Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>m_Run job</source>
        <translation>Run job</translation>
    </message>
    <message>
        <source>m_Save job</source>
        <translation>Save job</translation>
    </message>
    <message>
        <source>m_Save job as...</source>
        <translation>Save job as...</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>m_Select a detector</source>
        <translation>Select a detector</translation>
    </message>
    <message>
        <source>m_Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>m_The file does not exist.</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>m_The file is empty.</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>m_The file is too large for a job.</source>
        <translation>The file is too large for a job.</translation>
    </message>
    <message>
        <source>m_The folder does not exist.</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>m_The folder is a file.</source>
        <translation>The folder is a file.</translation>
    </message>
    <message>
        <source>m_The image &quot;%1&quot; could not be opened. %2</source>
        <translation>The image &quot;%1&quot; could not be opened. %2</translation>
    </message>
    <message>
        <source>m_The image is larger than 8192 x 8192 pixels.</source>
        <translation>The image is larger than 8192 x 8192 pixels.</translation>
    </message>
    <message>
        <source>m_The job &quot;%1&quot; could not be opened. %2</source>
        <translation>The job &quot;%1&quot; could not be opened. %2</translation>
    </message>
    <message>
        <source>m_The job could not be saved to &quot;%1&quot;. %2</source>
        <translation>The job could not be saved to &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>m_The job has changed. Save it?</source>
        <translation>The job has changed. Save it?</translation>
    </message>
    <message>
        <source>m_The name is empty, too long or already used.</source>
        <translation>The name is empty, too long or already used.</translation>
    </message>
    <message>
        <source>m_The parameter blocks &quot;%1&quot; could not be opened. %2</source>
        <translation>The parameter blocks &quot;%1&quot; could not be opened. %2</translation>
    </message>
    <message>
        <source>m_The parameter blocks could not be saved to &quot;%1&quot;. %2</source>
        <translation>The parameter blocks could not be saved to &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>m_There is no permission to read it.</source>
        <translation>There is no permission to read it.</translation>
    </message>
    <message>
        <source>m_There is no permission to write there.</source>
        <translation>There is no permission to write there.</translation>
    </message>
    <message>
        <source>m_This job is edited offline on the sample image; nothing is sent to the sensor %1.</source>
        <translation>This job is edited offline on the sample image; nothing is sent to the sensor %1.</translation>
    </message>
    <message>
        <source>m_offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>m_View mode, offline: the job is shown on the sample image, not on the sensor %1; nothing can be changed, taught or saved.</source>
        <translation>View mode, offline: the job is shown on the sample image, not on the sensor %1; nothing can be changed, taught or saved.</translation>
    </message>
    <message>
        <source>m_View mode: you can look at the job, the image and the results; nothing can be changed, taught or saved.</source>
        <translation>View mode: you can look at the job, the image and the results; nothing can be changed, taught or saved.</translation>
    </message>
    <message>
        <source>m_view only</source>
        <translation>view only</translation>
        <source>m_Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>m_Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>m_Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>m_Gray</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>m_Hue</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>m_Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>m_Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>m_L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>m_a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>m_b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>m_Unspecified</source>
        <translation>Unspecified</translation>
    </message>
    <message>
        <source>m_Red Green Blue</source>
        <translation>Red Green Blue</translation>
    </message>
    <message>
        <source>m_Hue Saturation Value</source>
        <translation>Hue Saturation Value</translation>
    </message>
    <message>
        <source>m_L a b</source>
        <translation>L a b</translation>
    </message>
    <message>
        <source>m_L C h</source>
        <translation>L C h</translation>
    </message>
    <message>
        <source>m_CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message>
        <source>Zento Config - Object sensor</source>
        <translation>Zento Config - Object sensor</translation>
    </message>
    <message>
        <source>Zento Config - Colour sensor</source>
        <translation>Zento Config - Colour sensor</translation>
    </message>
    <message>
        <source>Zento Config - Code reader</source>
        <translation>Zento Config - Code reader</translation>
    </message>
    <message>
        <source>Zento Config - Allround sensor</source>
        <translation>Zento Config - All-round sensor</translation>
    </message>
</context>
</TS>
