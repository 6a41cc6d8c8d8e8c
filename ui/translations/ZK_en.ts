<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>m_Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>m_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>m_Basic</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>m_Calculates color value</source>
        <translation>Measure the mean colour in the search region</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>m_Circle</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>m_Color Value Parameters</source>
        <translation>Colour value parameters</translation>
    </message>
    <message>
        <source>m_Color distance</source>
        <translation>Colour distance</translation>
    </message>
    <message>
        <source>m_Color select</source>
        <translation>Select colour</translation>
    </message>
    <message>
        <source>m_Color%1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>m_Computes Color Area</source>
        <translation>Measure the area of a colour in the search region</translation>
    </message>
    <message>
        <source>m_Del all</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>m_Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Edit mask</translation>
    </message>
    <message>
        <source>m_Edit search region</source>
        <translation>Edit search region</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Execution time</translation>
    </message>
    <message>
        <source>m_Find color index</source>
        <translation>Find colour index</translation>
    </message>
    <message>
        <source>m_Free shape</source>
        <translation>Free shape</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>m_Invalid pattern image</source>
        <translation>Invalid pattern image</translation>
    </message>
    <message>
        <source>m_Invalid roi</source>
        <translation>Invalid region</translation>
    </message>
    <message>
        <source>m_Invalid roi type</source>
        <translation>Invalid region type</translation>
    </message>
    <message>
        <source>m_Mask overlay</source>
        <translation>Mask overlay</translation>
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
        <source>m_None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>m_Object size</source>
        <translation>Object size</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Overall result</translation>
    </message>
    <message>
        <source>m_Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>m_Overlay search region</source>
        <translation>Show search region</translation>
    </message>
    <message>
        <source>m_ROI Type</source>
        <translation>Region type</translation>
    </message>
    <message>
        <source>m_Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>m_Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>m_Result index</source>
        <translation>Result index</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>m_Search region</source>
        <translation>Search region</translation>
    </message>
    <message>
        <source>m_Selected pixels</source>
        <translation>Selected pixels</translation>
    </message>
    <message>
        <source>m_Teach</source>
        <translation>Teach</translation>
    </message>
    <message>
        <source>m_The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</source>
        <translation>The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</translation>
    </message>
    <message>
        <source>m_Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>m_Unselected pixels</source>
        <translation>Unselected pixels</translation>
    </message>
    <message>
        <source>m_Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>m_px</source>
        <translation>px</translation>
    </message>
</context>
</TS>
