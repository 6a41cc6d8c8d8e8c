<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Fit detector</source>
        <translation>An Detektor anpassen</translation>
    </message>
    <message>
        <source>m_%1 did not find the part</source>
        <translation>%1 hat das Teil nicht gefunden</translation>
    </message>
    <message>
        <source>m_A folder of that name is there.</source>
        <translation>Dort gibt es einen Ordner dieses Namens.</translation>
    </message>
    <message>
        <source>m_Add detector</source>
        <translation>Detektor hinzufügen</translation>
    </message>
    <message>
        <source>m_Add to job</source>
        <translation>Zum Job hinzufügen</translation>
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
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>m_Brush</source>
        <translation>Pinsel</translation>
    </message>
    <message>
        <source>m_Caliper</source>
        <translation>Messschieber</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>m_Clear all</source>
        <translation>Alles löschen</translation>
    </message>
    <message>
        <source>m_Color area</source>
        <translation>Farbfläche</translation>
    </message>
    <message>
        <source>m_Color list</source>
        <translation>Farbliste</translation>
    </message>
    <message>
        <source>m_Color model</source>
        <translation>Farbmodell</translation>
    </message>
    <message>
        <source>m_Color value</source>
        <translation>Farbwert</translation>
    </message>
    <message>
        <source>m_Contour</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>m_Contour detection</source>
        <translation>Konturausrichtung</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>m_Datacode</source>
        <translation>Datencode</translation>
    </message>
    <message>
        <source>m_Detector %1 holds a value out of range.</source>
        <translation>Detektor %1 enthält einen Wert außerhalb des Bereichs.</translation>
    </message>
    <message>
        <source>m_Detector name</source>
        <translation>Detektorname</translation>
    </message>
    <message>
        <source>m_Detectors</source>
        <translation>Detektoren</translation>
    </message>
    <message>
        <source>m_Draw</source>
        <translation>Zeichnen</translation>
    </message>
    <message>
        <source>m_Edge detector</source>
        <translation>Kantenausrichtung</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Maske bearbeiten</translation>
    </message>
    <message>
        <source>m_Erase</source>
        <translation>Radieren</translation>
    </message>
    <message>
        <source>m_Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>m_Export parameter blocks</source>
        <translation>Parameterblöcke exportieren</translation>
    </message>
    <message>
        <source>m_Export parameter blocks...</source>
        <translation>Parameterblöcke exportieren...</translation>
    </message>
    <message>
        <source>m_Fail</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>m_File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>m_Getting started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>m_Grey</source>
        <translation>Grauwert</translation>
    </message>
    <message>
        <source>m_Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <source>m_Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>m_Import parameter blocks</source>
        <translation>Parameterblöcke importieren</translation>
    </message>
    <message>
        <source>m_Import parameter blocks...</source>
        <translation>Parameterblöcke importieren...</translation>
    </message>
    <message>
        <source>m_Invalid pattern image</source>
        <translation>Ungültiges Musterbild</translation>
    </message>
    <message>
        <source>m_It is a folder.</source>
        <translation>Es ist ein Ordner.</translation>
    </message>
    <message>
        <source>m_It is not a job file, or it is damaged.</source>
        <translation>Es ist keine Job-Datei, oder sie ist beschädigt.</translation>
    </message>
    <message>
        <source>m_It is not an image of a known format, or it is damaged.</source>
        <translation>Es ist kein Bild eines bekannten Formats, oder es ist beschädigt.</translation>
    </message>
    <message>
        <source>m_Job</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>m_Job files</source>
        <translation>Job-Dateien</translation>
    </message>
    <message>
        <source>m_Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>m_Mean</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>m_Open image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>m_Open image...</source>
        <translation>Bild öffnen...</translation>
    </message>
    <message>
        <source>m_Open job</source>
        <translation>Job öffnen</translation>
    </message>
    <message>
        <source>m_Open job...</source>
        <translation>Job öffnen...</translation>
    </message>
    <message>
        <source>m_OpticalCharacterReader</source>
        <translation>Textleser (OCR)</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Gesamtergebnis</translation>
    </message>
    <message>
        <source>m_Parameter block files</source>
        <translation>Parameterblock-Dateien</translation>
    </message>
    <message>
        <source>m_Pass</source>
        <translation>Bestanden</translation>
    </message>
    <message>
        <source>m_Pattern Matching</source>
        <translation>Mustervergleich</translation>
    </message>
    <message>
        <source>m_Pattern matching</source>
        <translation>Mustervergleich-Ausrichtung</translation>
    </message>
    <message>
        <source>m_Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>m_Remove detector</source>
        <translation>Detektor entfernen</translation>
    </message>
    <message>
        <source>m_Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>m_Rename detector...</source>
        <translation>Detektor umbenennen...</translation>
    </message>
    <message>
        <source>m_Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>m_Run job</source>
        <translation>Job ausführen</translation>
    </message>
    <message>
        <source>m_Save job</source>
        <translation>Job speichern</translation>
    </message>
    <message>
        <source>m_Save job as...</source>
        <translation>Job speichern unter...</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>m_Select a detector</source>
        <translation>Detektor auswählen</translation>
    </message>
    <message>
        <source>m_Select all</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>m_The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>m_The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>m_The file is too large for a job.</source>
        <translation>Die Datei ist zu groß für einen Job.</translation>
    </message>
    <message>
        <source>m_The folder does not exist.</source>
        <translation>Der Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>m_The folder is a file.</source>
        <translation>Der Ordner ist eine Datei.</translation>
    </message>
    <message>
        <source>m_The image &quot;%1&quot; could not be opened. %2</source>
        <translation>Das Bild „%1“ konnte nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>m_The image is larger than 8192 x 8192 pixels.</source>
        <translation>Das Bild ist größer als 8192 x 8192 Pixel.</translation>
    </message>
    <message>
        <source>m_The job &quot;%1&quot; could not be opened. %2</source>
        <translation>Der Job „%1“ konnte nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>m_The job could not be saved to &quot;%1&quot;. %2</source>
        <translation>Der Job konnte nicht unter „%1“ gespeichert werden. %2</translation>
    </message>
    <message>
        <source>m_The job has changed. Save it?</source>
        <translation>Der Job wurde geändert. Speichern?</translation>
    </message>
    <message>
        <source>m_The name is empty, too long or already used.</source>
        <translation>Der Name ist leer, zu lang oder bereits vergeben.</translation>
    </message>
    <message>
        <source>m_The parameter blocks &quot;%1&quot; could not be opened. %2</source>
        <translation>Die Parameterblöcke „%1“ konnten nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>m_The parameter blocks could not be saved to &quot;%1&quot;. %2</source>
        <translation>Die Parameterblöcke konnten nicht unter „%1“ gespeichert werden. %2</translation>
    </message>
    <message>
        <source>m_There is no permission to read it.</source>
        <translation>Sie darf nicht gelesen werden (keine Berechtigung).</translation>
    </message>
    <message>
        <source>m_There is no permission to write there.</source>
        <translation>Dort darf nicht geschrieben werden (keine Berechtigung).</translation>
    </message>
    <message>
        <source>m_This job is edited offline on the sample image; nothing is sent to the sensor %1.</source>
        <translation>Dieser Job wird offline auf dem Beispielbild bearbeitet; an den Sensor %1 wird nichts gesendet.</translation>
    </message>
    <message>
        <source>m_offline</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>m_View mode, offline: the job is shown on the sample image, not on the sensor %1; nothing can be changed, taught or saved.</source>
        <translation>Ansichtsmodus, offline: Der Job wird auf dem Beispielbild gezeigt, nicht am Sensor %1; nichts kann geändert, eingelernt oder gespeichert werden.</translation>
    </message>
    <message>
        <source>m_View mode: you can look at the job, the image and the results; nothing can be changed, taught or saved.</source>
        <translation>Ansichtsmodus: Job, Bild und Ergebnisse können angesehen werden; nichts kann geändert, eingelernt oder gespeichert werden.</translation>
    </message>
    <message>
        <source>m_view only</source>
        <translation>nur Ansicht</translation>
        <source>m_Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>m_Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>m_Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>m_Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>m_Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>m_Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>m_Value</source>
        <translation>Hellwert</translation>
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
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <source>m_Red Green Blue</source>
        <translation>Rot-Grün-Blau</translation>
    </message>
    <message>
        <source>m_Hue Saturation Value</source>
        <translation>Farbton-Sättigung-Hellwert</translation>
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
        <translation>Zento Config - Objektsensor</translation>
    </message>
    <message>
        <source>Zento Config - Colour sensor</source>
        <translation>Zento Config - Farbsensor</translation>
    </message>
    <message>
        <source>Zento Config - Code reader</source>
        <translation>Zento Config - Codeleser</translation>
    </message>
    <message>
        <source>Zento Config - Allround sensor</source>
        <translation>Zento Config - Allround-Sensor</translation>
    </message>
</context>
</TS>
