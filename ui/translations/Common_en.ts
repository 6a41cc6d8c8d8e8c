<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>m_Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>m_Allround</source>
        <translation>All-round sensor</translation>
    </message>
    <message>
        <source>m_Code reader</source>
        <translation>Code reader</translation>
    </message>
    <message>
        <source>m_Color</source>
        <translation>Colour sensor</translation>
    </message>
    <message>
        <source>m_HW1</source>
        <translation>HW 1</translation>
    </message>
    <message>
        <source>m_HW2</source>
        <translation>HW 2</translation>
    </message>
    <message>
        <source>m_Object</source>
        <translation>Object sensor</translation>
    </message>
    <message>
        <source>m_Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>m_The help page "%1" is missing.</source>
        <translation>The help page "%1" is missing.</translation>
    </message>
    <message>
        <source>m_nMaxNumBlobCandidate</source>
        <translation>Maximum number of blob candidates</translation>
    </message>
</context>
</TS>
