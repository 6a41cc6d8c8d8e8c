<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>m_SensorTypeNumber.toUShort(): %1</source>
        <translation>Sensortypnummer: %1</translation>
    </message>
</context>
</TS>
