<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>m_Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>m_Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>m_Basic</source>
        <translation>Grundeinstellungen</translation>
    </message>
    <message>
        <source>m_Calculates color value</source>
        <translation>Mittlere Farbe im Suchbereich messen</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>m_Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>m_Color Value Parameters</source>
        <translation>Farbwert-Parameter</translation>
    </message>
    <message>
        <source>m_Color distance</source>
        <translation>Farbabstand</translation>
    </message>
    <message>
        <source>m_Color select</source>
        <translation>Farbe wählen</translation>
    </message>
    <message>
        <source>m_Color%1</source>
        <translation>Farbe %1</translation>
    </message>
    <message>
        <source>m_Computes Color Area</source>
        <translation>Fläche einer Farbe im Suchbereich messen</translation>
    </message>
    <message>
        <source>m_Del all</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detektor</translation>
    </message>
    <message>
        <source>m_Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Maske bearbeiten</translation>
    </message>
    <message>
        <source>m_Edit search region</source>
        <translation>Suchbereich bearbeiten</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Ausführungszeit</translation>
    </message>
    <message>
        <source>m_Find color index</source>
        <translation>Farbindex suchen</translation>
    </message>
    <message>
        <source>m_Free shape</source>
        <translation>Freie Form</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <source>m_Invalid pattern image</source>
        <translation>Ungültiges Musterbild</translation>
    </message>
    <message>
        <source>m_Invalid roi</source>
        <translation>Ungültiger Bereich</translation>
    </message>
    <message>
        <source>m_Invalid roi type</source>
        <translation>Ungültiger Bereichstyp</translation>
    </message>
    <message>
        <source>m_Mask overlay</source>
        <translation>Maskenüberlagerung</translation>
    </message>
    <message>
        <source>m_N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>m_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>m_Object size</source>
        <translation>Objektgröße</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Gesamtergebnis</translation>
    </message>
    <message>
        <source>m_Overlay</source>
        <translation>Überlagerung</translation>
    </message>
    <message>
        <source>m_Overlay search region</source>
        <translation>Suchbereich anzeigen</translation>
    </message>
    <message>
        <source>m_ROI Type</source>
        <translation>Bereichstyp</translation>
    </message>
    <message>
        <source>m_Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>m_Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>m_Result index</source>
        <translation>Ergebnisindex</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>m_Search region</source>
        <translation>Suchbereich</translation>
    </message>
    <message>
        <source>m_Selected pixels</source>
        <translation>Ausgewählte Pixel</translation>
    </message>
    <message>
        <source>m_Teach</source>
        <translation>Einlernen</translation>
    </message>
    <message>
        <source>m_The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</source>
        <translation>Der Suchbereich reicht über das Bild hinaus: Es wurde nichts gesucht. Verschieben Sie ihn ins Bild oder verkleinern Sie ihn.</translation>
    </message>
    <message>
        <source>m_Threshold</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <source>m_Unselected pixels</source>
        <translation>Nicht ausgewählte Pixel</translation>
    </message>
    <message>
        <source>m_Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>m_px</source>
        <translation>px</translation>
    </message>
</context>
</TS>
