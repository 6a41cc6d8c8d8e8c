<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>m_Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>m_Allround</source>
        <translation>Allround-Sensor</translation>
    </message>
    <message>
        <source>m_Code reader</source>
        <translation>Codeleser</translation>
    </message>
    <message>
        <source>m_Color</source>
        <translation>Farbsensor</translation>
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
        <translation>Objektsensor</translation>
    </message>
    <message>
        <source>m_Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>m_The help page "%1" is missing.</source>
        <translation>Die Hilfeseite „%1“ fehlt.</translation>
    </message>
    <message>
        <source>m_nMaxNumBlobCandidate</source>
        <translation>Maximale Anzahl Blob-Kandidaten</translation>
    </message>
</context>
</TS>
