<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>m_ px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>m_1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>m_2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>m_2/5 Industrial</source>
        <translation>2/5 Industrial</translation>
    </message>
    <message>
        <source>m_2/5 Interleaved</source>
        <translation>2/5 Interleaved</translation>
    </message>
    <message>
        <source>m_3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>m_4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>m_5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>m_AIM DPM 1 2006</source>
        <translation>AIM DPM-1-2006</translation>
    </message>
    <message>
        <source>m_Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>m_Add expression</source>
        <translation>Add expression</translation>
    </message>
    <message>
        <source>m_Add fragments</source>
        <translation>Add fragments</translation>
    </message>
    <message>
        <source>m_Additional requirements</source>
        <translation>Additional requirements</translation>
    </message>
    <message>
        <source>m_Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>m_Any</source>
        <translation>Any</translation>
    </message>
    <message>
        <source>m_Any character</source>
        <translation>Any character</translation>
    </message>
    <message>
        <source>m_Area</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_Automatic threshold</source>
        <translation>Automatic threshold</translation>
    </message>
    <message>
        <source>m_Axial nonuniformity</source>
        <translation>Axial non-uniformity</translation>
    </message>
    <message>
        <source>m_BarCode Type</source>
        <translation>Barcode type</translation>
    </message>
    <message>
        <source>m_Barcode Description</source>
        <translation>Read barcodes in the search region</translation>
    </message>
    <message>
        <source>m_Barcode-%1</source>
        <translation>Barcode %1</translation>
    </message>
    <message>
        <source>m_Bars</source>
        <translation>Bars</translation>
    </message>
    <message>
        <source>m_Baseline structure</source>
        <translation>Baseline structure</translation>
    </message>
    <message>
        <source>m_Basic</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>m_Calendar day</source>
        <translation>Calendar day</translation>
    </message>
    <message>
        <source>m_Capital letter</source>
        <translation>Capital letter</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>m_Character height</source>
        <translation>Character height</translation>
    </message>
    <message>
        <source>m_Character selection</source>
        <translation>Character selection</translation>
    </message>
    <message>
        <source>m_Character width</source>
        <translation>Character width</translation>
    </message>
    <message>
        <source>m_Check Character</source>
        <translation>Check character</translation>
    </message>
    <message>
        <source>m_Classification</source>
        <translation>Classification</translation>
    </message>
    <message>
        <source>m_Codabar</source>
        <translation>Codabar</translation>
    </message>
    <message>
        <source>m_Code 128</source>
        <translation>Code 128</translation>
    </message>
    <message>
        <source>m_Code 32</source>
        <translation>Code 32</translation>
    </message>
    <message>
        <source>m_Code 39</source>
        <translation>Code 39</translation>
    </message>
    <message>
        <source>m_Code 93</source>
        <translation>Code 93</translation>
    </message>
    <message>
        <source>m_Code Length</source>
        <translation>Code length</translation>
    </message>
    <message>
        <source>m_Code length</source>
        <translation>Code length</translation>
    </message>
    <message>
        <source>m_Code word yield</source>
        <translation>Codeword yield</translation>
    </message>
    <message>
        <source>m_Column</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>m_Compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>m_Compare result</source>
        <translation>Comparison result</translation>
    </message>
    <message>
        <source>m_Compareboolean</source>
        <translation>Comparison passed</translation>
    </message>
    <message>
        <source>m_Composite codeword yield</source>
        <translation>Composite codeword yield</translation>
    </message>
    <message>
        <source>m_Composite decodability</source>
        <translation>Composite decodability</translation>
    </message>
    <message>
        <source>m_Composite decode</source>
        <translation>Composite decode</translation>
    </message>
    <message>
        <source>m_Composite defects</source>
        <translation>Composite defects</translation>
    </message>
    <message>
        <source>m_Composite modulation</source>
        <translation>Composite modulation</translation>
    </message>
    <message>
        <source>m_Composite rap contrast</source>
        <translation>Composite RAP contrast</translation>
    </message>
    <message>
        <source>m_Composite rap decodability</source>
        <translation>Composite RAP decodability</translation>
    </message>
    <message>
        <source>m_Composite rap defects</source>
        <translation>Composite RAP defects</translation>
    </message>
    <message>
        <source>m_Composite rap minimal edge contrast</source>
        <translation>Composite RAP minimal edge contrast</translation>
    </message>
    <message>
        <source>m_Composite rap minimal reflectance</source>
        <translation>Composite RAP minimal reflectance</translation>
    </message>
    <message>
        <source>m_Composite rap modulation</source>
        <translation>Composite RAP modulation</translation>
    </message>
    <message>
        <source>m_Composite rap overall</source>
        <translation>Composite RAP overall</translation>
    </message>
    <message>
        <source>m_Composite unused error correction</source>
        <translation>Composite unused error correction</translation>
    </message>
    <message>
        <source>m_Confidence</source>
        <translation>Confidence</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>m_Contrast Min</source>
        <translation>Minimum contrast</translation>
    </message>
    <message>
        <source>m_Dark on Light</source>
        <translation>Dark on light</translation>
    </message>
    <message>
        <source>m_DarkToLight</source>
        <translation>Dark to light</translation>
    </message>
    <message>
        <source>m_DataCode Description</source>
        <translation>Read data codes (Data Matrix, QR, PDF417) in the search region</translation>
    </message>
    <message>
        <source>m_Datacode-%1</source>
        <translation>Data code %1</translation>
    </message>
    <message>
        <source>m_Day 3 letter</source>
        <translation>Day (3 letters)</translation>
    </message>
    <message>
        <source>m_Day number</source>
        <translation>Day (number)</translation>
    </message>
    <message>
        <source>m_Decodability</source>
        <translation>Decodability</translation>
    </message>
    <message>
        <source>m_Decode</source>
        <translation>Decode</translation>
    </message>
    <message>
        <source>m_Decoded Results</source>
        <translation>Decoded results</translation>
    </message>
    <message>
        <source>m_Decoded String</source>
        <translation>Decoded string</translation>
    </message>
    <message>
        <source>m_Decoded String Count</source>
        <translation>Number of decoded strings</translation>
    </message>
    <message>
        <source>m_Decoded String Length</source>
        <translation>Decoded string length</translation>
    </message>
    <message>
        <source>m_Decoded string length</source>
        <translation>Decoded string length</translation>
    </message>
    <message>
        <source>m_Decoding Error</source>
        <translation>Decoding error</translation>
    </message>
    <message>
        <source>m_Decoding error</source>
        <translation>Decoding error</translation>
    </message>
    <message>
        <source>m_Default min. Height</source>
        <translation>Default minimum height</translation>
    </message>
    <message>
        <source>m_Defects</source>
        <translation>Defects</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>m_Dotprint</source>
        <translation>Dot print</translation>
    </message>
    <message>
        <source>m_EAN 13</source>
        <translation>EAN-13</translation>
    </message>
    <message>
        <source>m_EAN 13 Add-On 2</source>
        <translation>EAN-13 Add-On 2</translation>
    </message>
    <message>
        <source>m_EAN 13 Add-On 5</source>
        <translation>EAN-13 Add-On 5</translation>
    </message>
    <message>
        <source>m_EAN 8</source>
        <translation>EAN-8</translation>
    </message>
    <message>
        <source>m_EAN 8 Add-On 2</source>
        <translation>EAN-8 Add-On 2</translation>
    </message>
    <message>
        <source>m_EAN 8 Add-On 5</source>
        <translation>EAN-8 Add-On 5</translation>
    </message>
    <message>
        <source>m_ECC 200</source>
        <translation>ECC 200</translation>
    </message>
    <message>
        <source>m_Eliminate horizontal Lines</source>
        <translation>Eliminate horizontal lines</translation>
    </message>
    <message>
        <source>m_Enhanced</source>
        <translation>Enhanced</translation>
    </message>
    <message>
        <source>m_Exact match</source>
        <translation>Exact match</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Execution time</translation>
    </message>
    <message>
        <source>m_FAIL</source>
        <translation>FAIL</translation>
    </message>
    <message>
        <source>m_False</source>
        <translation>False</translation>
    </message>
    <message>
        <source>m_Find Pattern tolerance</source>
        <translation>Finder pattern tolerance</translation>
    </message>
    <message>
        <source>m_Fixed</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>m_Fixed pattern damage</source>
        <translation>Fixed pattern damage</translation>
    </message>
    <message>
        <source>m_Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>m_General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>m_Grid nonuniformity</source>
        <translation>Grid non-uniformity</translation>
    </message>
    <message>
        <source>m_Halcontextmodel</source>
        <translation>Text model</translation>
    </message>
    <message>
        <source>m_Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>m_High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>m_Horizontal in ROI</source>
        <translation>Horizontal in the region</translation>
    </message>
    <message>
        <source>m_Horizontal in image</source>
        <translation>Horizontal in the image</translation>
    </message>
    <message>
        <source>m_ISO-IEC15414</source>
        <translation>ISO/IEC 15415</translation>
    </message>
    <message>
        <source>m_ISO-IEC15416</source>
        <translation>ISO/IEC 15416</translation>
    </message>
    <message>
        <source>m_Imprinted</source>
        <translation>Imprinted</translation>
    </message>
    <message>
        <source>m_Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>m_Intersection</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>m_Letter</source>
        <translation>Letter</translation>
    </message>
    <message>
        <source>m_Light on Dark</source>
        <translation>Light on dark</translation>
    </message>
    <message>
        <source>m_LightToDark</source>
        <translation>Light to dark</translation>
    </message>
    <message>
        <source>m_Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>m_Manual threshold</source>
        <translation>Manual threshold</translation>
    </message>
    <message>
        <source>m_Max Codes</source>
        <translation>Maximum number of codes</translation>
    </message>
    <message>
        <source>m_Max. number of lines</source>
        <translation>Maximum number of lines</translation>
    </message>
    <message>
        <source>m_Max. string length</source>
        <translation>Maximum string length</translation>
    </message>
    <message>
        <source>m_MaxDiff. Orientation</source>
        <translation>Maximum orientation difference</translation>
    </message>
    <message>
        <source>m_Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>m_Maximum Size</source>
        <translation>Maximum size</translation>
    </message>
    <message>
        <source>m_Mean light</source>
        <translation>Mean light value</translation>
    </message>
    <message>
        <source>m_MeasThres</source>
        <translation>Measuring threshold</translation>
    </message>
    <message>
        <source>m_MeasThresAbs</source>
        <translation>Absolute measuring threshold</translation>
    </message>
    <message>
        <source>m_Min. number of codes</source>
        <translation>Minimum number of codes</translation>
    </message>
    <message>
        <source>m_MinIdenticalScanlines</source>
        <translation>Minimum identical scan lines</translation>
    </message>
    <message>
        <source>m_Minimal edge contrast</source>
        <translation>Minimal edge contrast</translation>
    </message>
    <message>
        <source>m_Minimal reflectance</source>
        <translation>Minimal reflectance</translation>
    </message>
    <message>
        <source>m_Minimum Height</source>
        <translation>Minimum height</translation>
    </message>
    <message>
        <source>m_Minimum Size</source>
        <translation>Minimum size</translation>
    </message>
    <message>
        <source>m_Minimum confidence</source>
        <translation>Minimum confidence</translation>
    </message>
    <message>
        <source>m_Minumum Codes</source>
        <translation>Minimum number of codes</translation>
    </message>
    <message>
        <source>m_Mirrored</source>
        <translation>Mirrored</translation>
    </message>
    <message>
        <source>m_Miscellaneous</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>m_Model Grid</source>
        <translation>Model grid</translation>
    </message>
    <message>
        <source>m_Model Robustness</source>
        <translation>Model robustness</translation>
    </message>
    <message>
        <source>m_Model Type</source>
        <translation>Model type</translation>
    </message>
    <message>
        <source>m_Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>m_Module Aspect</source>
        <translation>Module aspect ratio</translation>
    </message>
    <message>
        <source>m_Module Column Gap</source>
        <translation>Module column gap</translation>
    </message>
    <message>
        <source>m_Module Height</source>
        <translation>Module height</translation>
    </message>
    <message>
        <source>m_Module Row Gap</source>
        <translation>Module row gap</translation>
    </message>
    <message>
        <source>m_Module Size</source>
        <translation>Module size</translation>
    </message>
    <message>
        <source>m_Module Width</source>
        <translation>Module width</translation>
    </message>
    <message>
        <source>m_Modules</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>m_Month</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>m_Month 3 letter</source>
        <translation>Month (3 letters)</translation>
    </message>
    <message>
        <source>m_Month number</source>
        <translation>Month (number)</translation>
    </message>
    <message>
        <source>m_Month(Letters)</source>
        <translation>Month (letters)</translation>
    </message>
    <message>
        <source>m_Morphology</source>
        <translation>Morphology</translation>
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
        <source>m_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>m_No borders character</source>
        <translation>No characters touching the border</translation>
    </message>
    <message>
        <source>m_No of Alternative</source>
        <translation>Number of alternatives</translation>
    </message>
    <message>
        <source>m_No of Corrections</source>
        <translation>Number of corrections</translation>
    </message>
    <message>
        <source>m_No-read string</source>
        <translation>No-read string</translation>
    </message>
    <message>
        <source>m_NumScanlines</source>
        <translation>Number of scan lines</translation>
    </message>
    <message>
        <source>m_Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>m_Numeric</source>
        <translation>Numeric</translation>
    </message>
    <message>
        <source>m_Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>m_One letter</source>
        <translation>One letter</translation>
    </message>
    <message>
        <source>m_One number</source>
        <translation>One digit</translation>
    </message>
    <message>
        <source>m_Only 1 of the %1 required codes was read.</source>
        <translation>Only 1 of the %1 required codes was read.</translation>
    </message>
    <message>
        <source>m_OpticalCharacter Description</source>
        <translation>Read text (OCR) in the search region</translation>
    </message>
    <message>
        <source>m_Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>m_Orientation Tolerance</source>
        <translation>Orientation tolerance</translation>
    </message>
    <message>
        <source>m_Overall</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>m_Overall composite</source>
        <translation>Overall composite</translation>
    </message>
    <message>
        <source>m_Overall linear</source>
        <translation>Overall linear</translation>
    </message>
    <message>
        <source>m_Overall quality</source>
        <translation>Overall quality</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Overall result</translation>
    </message>
    <message>
        <source>m_Overlay character box</source>
        <translation>Show character box</translation>
    </message>
    <message>
        <source>m_Overlay character size</source>
        <translation>Show character size</translation>
    </message>
    <message>
        <source>m_Overlay segmentation</source>
        <translation>Show segmentation</translation>
    </message>
    <message>
        <source>m_PDF417</source>
        <translation>PDF417</translation>
    </message>
    <message>
        <source>m_Parameter setting</source>
        <translation>Parameter settings</translation>
    </message>
    <message>
        <source>m_Partitioning</source>
        <translation>Partitioning</translation>
    </message>
    <message>
        <source>m_PharmaCode</source>
        <translation>Pharmacode</translation>
    </message>
    <message>
        <source>m_Polarity</source>
        <translation>Polarity</translation>
    </message>
    <message>
        <source>m_PosX</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>m_PosY</source>
        <translation>Position Y</translation>
    </message>
    <message>
        <source>m_Position Pattern</source>
        <translation>Position pattern</translation>
    </message>
    <message>
        <source>m_Position X</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>m_Position Y</source>
        <translation>Position Y</translation>
    </message>
    <message>
        <source>m_Q%1</source>
        <translation>Q%1</translation>
    </message>
    <message>
        <source>m_Qr</source>
        <translation>QR</translation>
    </message>
    <message>
        <source>m_Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>m_Quality All</source>
        <translation>All quality grades</translation>
    </message>
    <message>
        <source>m_Quality Type</source>
        <translation>Quality standard</translation>
    </message>
    <message>
        <source>m_Quality boolean</source>
        <translation>Quality passed</translation>
    </message>
    <message>
        <source>m_Quality result type</source>
        <translation>Quality result type</translation>
    </message>
    <message>
        <source>m_Qualityboolean</source>
        <translation>Quality passed</translation>
    </message>
    <message>
        <source>m_QuietZone</source>
        <translation>Quiet zone</translation>
    </message>
    <message>
        <source>m_RSS 14</source>
        <translation>RSS-14</translation>
    </message>
    <message>
        <source>m_RSS 14 Stacked</source>
        <translation>RSS-14 Stacked</translation>
    </message>
    <message>
        <source>m_RSS 14 Stacked Omnidir</source>
        <translation>RSS-14 Stacked Omnidirectional</translation>
    </message>
    <message>
        <source>m_RSS 14 Truncated</source>
        <translation>RSS-14 Truncated</translation>
    </message>
    <message>
        <source>m_RSS Expanded</source>
        <translation>RSS Expanded</translation>
    </message>
    <message>
        <source>m_RSS Expanded Stacked</source>
        <translation>RSS Expanded Stacked</translation>
    </message>
    <message>
        <source>m_RSS Limited</source>
        <translation>RSS Limited</translation>
    </message>
    <message>
        <source>m_Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>m_Ref. string</source>
        <translation>Reference string</translation>
    </message>
    <message>
        <source>m_Reference String</source>
        <translation>Reference string</translation>
    </message>
    <message>
        <source>m_Reference string</source>
        <translation>Reference string</translation>
    </message>
    <message>
        <source>m_Reference string active</source>
        <translation>Reference string active</translation>
    </message>
    <message>
        <source>m_Replacement Character</source>
        <translation>Replacement character</translation>
    </message>
    <message>
        <source>m_Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>m_Return interpunctuation</source>
        <translation>Return punctuation</translation>
    </message>
    <message>
        <source>m_Return seperators</source>
        <translation>Return separators</translation>
    </message>
    <message>
        <source>m_Row</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>m_Segmentation method</source>
        <translation>Segmentation method</translation>
    </message>
    <message>
        <source>m_Segmentation tab</source>
        <translation>Segmentation</translation>
    </message>
    <message>
        <source>m_Segmentation_HalconTextModel</source>
        <translation>Segmentation (text model)</translation>
    </message>
    <message>
        <source>m_Segmentation_HalconTextModel_2</source>
        <translation>Segmentation (text model) 2</translation>
    </message>
    <message>
        <source>m_Segmentation_Thresholding</source>
        <translation>Segmentation (threshold)</translation>
    </message>
    <message>
        <source>m_Segmentation_Thresholding_2</source>
        <translation>Segmentation (threshold) 2</translation>
    </message>
    <message>
        <source>m_Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>m_Slant Max</source>
        <translation>Maximum slant</translation>
    </message>
    <message>
        <source>m_Slanted</source>
        <translation>Slanted</translation>
    </message>
    <message>
        <source>m_Square</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>m_Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>m_Start stop pattern</source>
        <translation>Start/stop pattern</translation>
    </message>
    <message>
        <source>m_StartStopTolerance</source>
        <translation>Start/stop tolerance</translation>
    </message>
    <message>
        <source>m_Strict Model</source>
        <translation>Strict model</translation>
    </message>
    <message>
        <source>m_String</source>
        <translation>String</translation>
    </message>
    <message>
        <source>m_String Length</source>
        <translation>String length</translation>
    </message>
    <message>
        <source>m_String compare boolean</source>
        <translation>String comparison passed</translation>
    </message>
    <message>
        <source>m_String compare result</source>
        <translation>String comparison result</translation>
    </message>
    <message>
        <source>m_String confidence</source>
        <translation>String confidence</translation>
    </message>
    <message>
        <source>m_String length</source>
        <translation>String length</translation>
    </message>
    <message>
        <source>m_Stroke width</source>
        <translation>Stroke width</translation>
    </message>
    <message>
        <source>m_Structure</source>
        <translation>Structure</translation>
    </message>
    <message>
        <source>m_Symbol Size</source>
        <translation>Symbol size</translation>
    </message>
    <message>
        <source>m_Symbol Type</source>
        <translation>Symbol type</translation>
    </message>
    <message>
        <source>m_Symbol contrast</source>
        <translation>Symbol contrast</translation>
    </message>
    <message>
        <source>m_Symbols</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>m_Teach</source>
        <translation>Teach</translation>
    </message>
    <message>
        <source>m_Teach Additive</source>
        <translation>Teach additively</translation>
    </message>
    <message>
        <source>m_Teach Initial</source>
        <translation>Teach from scratch</translation>
    </message>
    <message>
        <source>m_Teach ref string</source>
        <translation>Teach reference string</translation>
    </message>
    <message>
        <source>m_Teach ref. string</source>
        <translation>Teach reference string</translation>
    </message>
    <message>
        <source>m_Teach reference</source>
        <translation>Teach reference</translation>
    </message>
    <message>
        <source>m_Text orientation</source>
        <translation>Text orientation</translation>
    </message>
    <message>
        <source>m_Textline structure</source>
        <translation>Text line structure</translation>
    </message>
    <message>
        <source>m_Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>m_Threshold correction factor</source>
        <translation>Threshold correction factor</translation>
    </message>
    <message>
        <source>m_Thresholding</source>
        <translation>Thresholding</translation>
    </message>
    <message>
        <source>m_Tolerant</source>
        <translation>Tolerant</translation>
    </message>
    <message>
        <source>m_True</source>
        <translation>True</translation>
    </message>
    <message>
        <source>m_Truncated</source>
        <translation>Truncated</translation>
    </message>
    <message>
        <source>m_UPC A</source>
        <translation>UPC-A</translation>
    </message>
    <message>
        <source>m_UPC A Add-On 2</source>
        <translation>UPC-A Add-On 2</translation>
    </message>
    <message>
        <source>m_UPC A Add-On 5</source>
        <translation>UPC-A Add-On 5</translation>
    </message>
    <message>
        <source>m_UPC E</source>
        <translation>UPC-E</translation>
    </message>
    <message>
        <source>m_UPC E Add-On 2</source>
        <translation>UPC-E Add-On 2</translation>
    </message>
    <message>
        <source>m_UPC E Add-On 5</source>
        <translation>UPC-E Add-On 5</translation>
    </message>
    <message>
        <source>m_Unused error correction</source>
        <translation>Unused error correction</translation>
    </message>
    <message>
        <source>m_Upper case only</source>
        <translation>Upper case only</translation>
    </message>
    <message>
        <source>m_Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>m_Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>m_Weekday</source>
        <translation>Weekday</translation>
    </message>
    <message>
        <source>m_Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>m_Year 2 digit</source>
        <translation>Year (2 digits)</translation>
    </message>
    <message>
        <source>m_Year 4 digits</source>
        <translation>Year (4 digits)</translation>
    </message>
    <message>
        <source>m_Year(2 Digits)</source>
        <translation>Year (2 digits)</translation>
    </message>
    <message>
        <source>m_Year(4 Digits)</source>
        <translation>Year (4 digits)</translation>
    </message>
    <message>
        <source>m_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>m_The font file %1 could not be written (%2). Make room on the disk and open the job again.</source>
        <translation>The font file %1 could not be written (%2). Make room on the disk and open the job again.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: this sensor type has no font (the folder %1 holds no font file).</source>
        <translation>The text reader cannot be taught: this sensor type has no font (the folder %1 holds no font file).</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: the font file %1 is missing. Choose a font on the Classification page.</source>
        <translation>The text reader cannot be taught: the font file %1 is missing. Choose a font on the Classification page.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: %1 is no font it can read. Choose a font on the Classification page.</source>
        <translation>The text reader cannot be taught: %1 is not a font it can read. Choose a font on the Classification page.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught on this image: its colour or channels do not fit the detector's channel.</source>
        <translation>The text reader cannot be taught on this image: its colour or channels do not fit the detector's channel.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: a segmentation setting is out of range.</source>
        <translation>The text reader cannot be taught: a segmentation setting is out of range.</translation>
    </message>
    <message>
        <source>m_The text reader is not taught yet. Press Teach.</source>
        <translation>The text reader is not taught yet. Press Teach.</translation>
    </message>
    <message>
        <source>m_The text reader ran out of time before it finished reading.</source>
        <translation>The text reader ran out of time before it finished reading.</translation>
    </message>
    <message>
        <source>m_The text reader could not read this image; the log says why.</source>
        <translation>The text reader could not read this image; the log says why.</translation>
    </message>
    <message>
        <source>m_No text found in the search region.</source>
        <translation>No text found in the search region.</translation>
    </message>
    <message>
        <source>m_The text read (%1) fails: the search region cuts a character, whose ink runs on over its edge. Widen or move the region so that it holds whole characters.</source>
        <translation>The text read (%1) fails: the search region cuts a character, whose ink runs on over its edge. Widen or move the region so that it holds whole characters.</translation>
    </message>
    <message>
        <source>m_The read is too unsure to pass: its least sure character (%1) has a confidence of %2, the minimum confidence is %3.</source>
        <translation>The read is too uncertain to pass: its least certain character (%1) has a confidence of %2; the minimum confidence on the Quality page is %3.</translation>
    </message>
    <message>
        <source>m_Without an active reference string every character must reach the minimum confidence.</source>
        <translation>Without an active reference string every character must reach the minimum confidence.</translation>
    </message>
    <message>
        <source>m_The reader has no model to search with: a setting is out of range. Check the settings or reset them.</source>
        <translation>The reader has no model to search with: a setting is out of range. Check the settings or reset them.</translation>
    </message>
    <message>
        <source>m_The reader ran out of time before it finished reading.</source>
        <translation>The reader ran out of time before it finished reading.</translation>
    </message>
    <message>
        <source>m_The reader could not search this image; the log says why.</source>
        <translation>The reader could not search this image; the log says why.</translation>
    </message>
    <message>
        <source>m_No code found in the search region.</source>
        <translation>No code found in the search region.</translation>
    </message>
    <message>
        <source>m_Only %1 of the %2 required codes were read.</source>
        <translation>Only %1 of the %2 required codes were read.</translation>
    </message>
    <message>
        <source>m_The reference string is not a valid expression, so no code can match it. Correct it on the Reference string page.</source>
        <translation>The reference string is not a valid expression, so no code can match it. Correct it on the Reference string page.</translation>
    </message>
    <message>
        <source>m_The code read (%1) does not match the reference string.</source>
        <translation>The code read (%1) does not match the reference string.</translation>
    </message>
    <message>
        <source>m_The print quality is too low: grade Q%1 is %2, below the minimum of %3.</source>
        <translation>The print quality is too low: grade Q%1 is %2, below the minimum of %3.</translation>
    </message>
    <message>
        <source>m_A code was read, but not with the code length of %1 characters set on the Basic page.</source>
        <translation>A code was read, but not with the code length of %1 characters set on the Basic page.</translation>
    </message>
    <message>
        <source>m_No code found with the set element size: a code in the region has elements narrower than the minimum size of %1 px (Bars page).</source>
        <translation>No code found with the set element size: a code in the region has elements narrower than the minimum size of %1 px (Bars page).</translation>
    </message>
    <message>
        <source>m_No code found in the search region: a code runs over its edge. Widen or move the region so that it holds the whole code.</source>
        <translation>No code found in the search region: a code runs over its edge. Widen or move the region so that it holds the whole code.</translation>
    </message>
    <message>
        <source>m_No code found with the set element size: a code in the region has elements wider than the maximum size of %1 px (Bars page).</source>
        <translation>No code found with the set element size: a code in the region has elements wider than the maximum size of %1 px (Bars page).</translation>
    </message>
    <message>
        <source>m_No code found with the set orientation: the code in the region lies at %1, outside the orientation of %2 with a tolerance of %3 (Bars page).</source>
        <translation>No code found with the set orientation: the code in the region lies at %1, outside the orientation of %2 with a tolerance of %3 (Bars page).</translation>
    </message>
    <message>
        <source>m_No code read with the set module width: the code in the region has modules %1 px wide, outside the range of %2 to %3 px (Modules page).</source>
        <translation>No code read with the set module width: the code in the region has modules %1 px wide, outside the range of %2 to %3 px (Modules page).</translation>
    </message>
    <message>
        <source>m_No code read with the set module aspect ratio: the rows of the code in the region are %1 times as high as its modules are wide, outside the range of %2 to %3 (Modules page).</source>
        <translation>No code read with the set module aspect ratio: the rows of the code in the region are %1 times as high as its modules are wide, outside the range of %2 to %3 (Modules page).</translation>
    </message>
    <message>
        <source>m_No code read with the set module size: the code in the region has modules of %1 px, outside the range of %2 to %3 px (Modules page).</source>
        <translation>No code read with the set module size: the code in the region has modules of %1 px, outside the range of %2 to %3 px (Modules page).</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has the other polarity than the one set on the Advanced page.</source>
        <translation>No code read: the code in the region has the opposite polarity to the one set on the Advanced page.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has a contrast of %1, below the minimum contrast of %2 (Advanced page).</source>
        <translation>No code read: the code in the region has a contrast of %1, below the minimum contrast of %2 (Advanced page).</translation>
    </message>
    <message>
        <source>m_No code read with the current settings, though a search with every restriction lifted reads a code in the region. Teach the detector on this image; if it still reads nothing, fit the search region closer around the code.</source>
        <translation>No code read with the current settings, though a search with every restriction lifted reads a code in the region. Teach the detector on this image; if it still reads nothing, fit the search region closer around the code.</translation>
    </message>
    <message>
        <source>m_The text read (%1) does not match the reference string: its similarity is %2, the minimum is %3.</source>
        <translation>The text read (%1) does not match the reference string: its similarity is %2; the minimum is %3.</translation>
    </message>
    <message>
        <source>m_The search region lies outside this image: it keeps its place from a larger image.</source>
        <translation>The search region lies outside this image: it keeps its place from a larger image.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has %1 x %2 modules, outside the symbol size set on the Symbols page.</source>
        <translation>No code read: the code in the region has %1 x %2 modules, outside the symbol size set on the Symbols page.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region is of version %1, outside the versions %2 to %3 set on the Miscellaneous page.</source>
        <translation>No code read: the code in the region is of version %1, outside the versions %2 to %3 set on the Miscellaneous page.</translation>
    </message>
    <message>
        <source>m_No code found with a valid check character: a code in the region reads without one (Check character on the Basic page).</source>
        <translation>No code found with a valid check character: a code in the region reads without one (Check character on the Basic page).</translation>
    </message>
    <message>
        <source>m_No code found with the set polarity: the code in the region has the other polarity (Polarity on the Basic page).</source>
        <translation>No code found with the set polarity: the code in the region has the other polarity (Polarity on the Basic page).</translation>
    </message>
    <message>
        <source>m_No %1 found; the region holds a code of type %2 (Barcode type on the Basic page).</source>
        <translation>No %1 found; the region holds a code of type %2 (Barcode type on the Basic page).</translation>
    </message>
    <message>
        <source>m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Barcode type on the Basic page) and widen or move the region so that it holds the whole code.</source>
        <translation>No %1 found; a code of type %2 runs over the edge of the region. Set that type (Barcode type on the Basic page) and widen or move the region so that it holds the whole code.</translation>
    </message>
    <message>
        <source>m_No %1 found; the region holds a code of type %2 (Symbol type on the General page).</source>
        <translation>No %1 found; the region holds a code of type %2 (Symbol type on the General page).</translation>
    </message>
    <message>
        <source>m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Symbol type on the General page) and widen or move the region so that it holds the whole code.</source>
        <translation>No %1 found; a code of type %2 runs over the edge of the region. Set that type (Symbol type on the General page) and widen or move the region so that it holds the whole code.</translation>
    </message>
</context>
</TS>
