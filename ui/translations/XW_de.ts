<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>m_Add expression</source>
        <translation>Ausdruck hinzufügen</translation>
    </message>
    <message>
        <source>m_Add fragments</source>
        <translation>Fragmente hinzufügen</translation>
    </message>
    <message>
        <source>m_Additional requirements</source>
        <translation>Zusätzliche Anforderungen</translation>
    </message>
    <message>
        <source>m_Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>m_Any</source>
        <translation>Beliebig</translation>
    </message>
    <message>
        <source>m_Any character</source>
        <translation>Beliebiges Zeichen</translation>
    </message>
    <message>
        <source>m_Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_Automatic threshold</source>
        <translation>Automatische Schwelle</translation>
    </message>
    <message>
        <source>m_Axial nonuniformity</source>
        <translation>Axiale Ungleichförmigkeit</translation>
    </message>
    <message>
        <source>m_BarCode Type</source>
        <translation>Barcodetyp</translation>
    </message>
    <message>
        <source>m_Barcode Description</source>
        <translation>Barcodes im Suchbereich lesen</translation>
    </message>
    <message>
        <source>m_Barcode-%1</source>
        <translation>Barcode %1</translation>
    </message>
    <message>
        <source>m_Bars</source>
        <translation>Balken</translation>
    </message>
    <message>
        <source>m_Baseline structure</source>
        <translation>Grundlinienstruktur</translation>
    </message>
    <message>
        <source>m_Basic</source>
        <translation>Grundeinstellungen</translation>
    </message>
    <message>
        <source>m_Calendar day</source>
        <translation>Kalendertag</translation>
    </message>
    <message>
        <source>m_Capital letter</source>
        <translation>Großbuchstabe</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>m_Character height</source>
        <translation>Zeichenhöhe</translation>
    </message>
    <message>
        <source>m_Character selection</source>
        <translation>Zeichenauswahl</translation>
    </message>
    <message>
        <source>m_Character width</source>
        <translation>Zeichenbreite</translation>
    </message>
    <message>
        <source>m_Check Character</source>
        <translation>Prüfzeichen</translation>
    </message>
    <message>
        <source>m_Classification</source>
        <translation>Klassifikation</translation>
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
        <translation>Codelänge</translation>
    </message>
    <message>
        <source>m_Code length</source>
        <translation>Codelänge</translation>
    </message>
    <message>
        <source>m_Code word yield</source>
        <translation>Codewortausbeute</translation>
    </message>
    <message>
        <source>m_Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>m_Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>m_Compare result</source>
        <translation>Vergleichsergebnis</translation>
    </message>
    <message>
        <source>m_Compareboolean</source>
        <translation>Vergleich bestanden</translation>
    </message>
    <message>
        <source>m_Composite codeword yield</source>
        <translation>Composite: Codewortausbeute</translation>
    </message>
    <message>
        <source>m_Composite decodability</source>
        <translation>Composite: Dekodierbarkeit</translation>
    </message>
    <message>
        <source>m_Composite decode</source>
        <translation>Composite: Dekodierung</translation>
    </message>
    <message>
        <source>m_Composite defects</source>
        <translation>Composite: Defekte</translation>
    </message>
    <message>
        <source>m_Composite modulation</source>
        <translation>Composite: Modulation</translation>
    </message>
    <message>
        <source>m_Composite rap contrast</source>
        <translation>Composite: RAP-Kontrast</translation>
    </message>
    <message>
        <source>m_Composite rap decodability</source>
        <translation>Composite: RAP-Dekodierbarkeit</translation>
    </message>
    <message>
        <source>m_Composite rap defects</source>
        <translation>Composite: RAP-Defekte</translation>
    </message>
    <message>
        <source>m_Composite rap minimal edge contrast</source>
        <translation>Composite: RAP minimaler Kantenkontrast</translation>
    </message>
    <message>
        <source>m_Composite rap minimal reflectance</source>
        <translation>Composite: RAP minimale Reflexion</translation>
    </message>
    <message>
        <source>m_Composite rap modulation</source>
        <translation>Composite: RAP-Modulation</translation>
    </message>
    <message>
        <source>m_Composite rap overall</source>
        <translation>Composite: RAP gesamt</translation>
    </message>
    <message>
        <source>m_Composite unused error correction</source>
        <translation>Composite: ungenutzte Fehlerkorrektur</translation>
    </message>
    <message>
        <source>m_Confidence</source>
        <translation>Konfidenz</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>m_Contrast Min</source>
        <translation>Minimaler Kontrast</translation>
    </message>
    <message>
        <source>m_Dark on Light</source>
        <translation>Dunkel auf hell</translation>
    </message>
    <message>
        <source>m_DarkToLight</source>
        <translation>Dunkel nach hell</translation>
    </message>
    <message>
        <source>m_DataCode Description</source>
        <translation>Datencodes (Data Matrix, QR, PDF417) im Suchbereich lesen</translation>
    </message>
    <message>
        <source>m_Datacode-%1</source>
        <translation>Datencode %1</translation>
    </message>
    <message>
        <source>m_Day 3 letter</source>
        <translation>Tag (3 Buchstaben)</translation>
    </message>
    <message>
        <source>m_Day number</source>
        <translation>Tag (Zahl)</translation>
    </message>
    <message>
        <source>m_Decodability</source>
        <translation>Dekodierbarkeit</translation>
    </message>
    <message>
        <source>m_Decode</source>
        <translation>Dekodierung</translation>
    </message>
    <message>
        <source>m_Decoded Results</source>
        <translation>Dekodierte Ergebnisse</translation>
    </message>
    <message>
        <source>m_Decoded String</source>
        <translation>Gelesener Text</translation>
    </message>
    <message>
        <source>m_Decoded String Count</source>
        <translation>Anzahl gelesener Texte</translation>
    </message>
    <message>
        <source>m_Decoded String Length</source>
        <translation>Länge des gelesenen Textes</translation>
    </message>
    <message>
        <source>m_Decoded string length</source>
        <translation>Länge des gelesenen Textes</translation>
    </message>
    <message>
        <source>m_Decoding Error</source>
        <translation>Dekodierfehler</translation>
    </message>
    <message>
        <source>m_Decoding error</source>
        <translation>Dekodierfehler</translation>
    </message>
    <message>
        <source>m_Default min. Height</source>
        <translation>Standard-Mindesthöhe</translation>
    </message>
    <message>
        <source>m_Defects</source>
        <translation>Defekte</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detektor</translation>
    </message>
    <message>
        <source>m_Dotprint</source>
        <translation>Punktdruck</translation>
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
        <translation>Horizontale Linien entfernen</translation>
    </message>
    <message>
        <source>m_Enhanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>m_Exact match</source>
        <translation>Genaue Übereinstimmung</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Ausführungszeit</translation>
    </message>
    <message>
        <source>m_FAIL</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>m_False</source>
        <translation>Falsch</translation>
    </message>
    <message>
        <source>m_Find Pattern tolerance</source>
        <translation>Toleranz Suchmuster</translation>
    </message>
    <message>
        <source>m_Fixed</source>
        <translation>Fest</translation>
    </message>
    <message>
        <source>m_Fixed pattern damage</source>
        <translation>Beschädigung des festen Musters</translation>
    </message>
    <message>
        <source>m_Font</source>
        <translation>Zeichensatz</translation>
    </message>
    <message>
        <source>m_General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>m_Grid nonuniformity</source>
        <translation>Gitter-Ungleichförmigkeit</translation>
    </message>
    <message>
        <source>m_Halcontextmodel</source>
        <translation>Textmodell</translation>
    </message>
    <message>
        <source>m_Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>m_High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>m_Horizontal in ROI</source>
        <translation>Horizontal im Bereich</translation>
    </message>
    <message>
        <source>m_Horizontal in image</source>
        <translation>Horizontal im Bild</translation>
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
        <translation>Eingeprägt</translation>
    </message>
    <message>
        <source>m_Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>m_Intersection</source>
        <translation>Schnittmenge</translation>
    </message>
    <message>
        <source>m_Letter</source>
        <translation>Buchstabe</translation>
    </message>
    <message>
        <source>m_Light on Dark</source>
        <translation>Hell auf dunkel</translation>
    </message>
    <message>
        <source>m_LightToDark</source>
        <translation>Hell nach dunkel</translation>
    </message>
    <message>
        <source>m_Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>m_Manual threshold</source>
        <translation>Manuelle Schwelle</translation>
    </message>
    <message>
        <source>m_Max Codes</source>
        <translation>Maximale Anzahl Codes</translation>
    </message>
    <message>
        <source>m_Max. number of lines</source>
        <translation>Maximale Zeilenanzahl</translation>
    </message>
    <message>
        <source>m_Max. string length</source>
        <translation>Maximale Textlänge</translation>
    </message>
    <message>
        <source>m_MaxDiff. Orientation</source>
        <translation>Maximale Orientierungsdifferenz</translation>
    </message>
    <message>
        <source>m_Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>m_Maximum Size</source>
        <translation>Maximale Größe</translation>
    </message>
    <message>
        <source>m_Mean light</source>
        <translation>Mittlerer Hellwert</translation>
    </message>
    <message>
        <source>m_MeasThres</source>
        <translation>Messschwelle</translation>
    </message>
    <message>
        <source>m_MeasThresAbs</source>
        <translation>Absolute Messschwelle</translation>
    </message>
    <message>
        <source>m_Min. number of codes</source>
        <translation>Mindestanzahl Codes</translation>
    </message>
    <message>
        <source>m_MinIdenticalScanlines</source>
        <translation>Mindestanzahl gleicher Scanlinien</translation>
    </message>
    <message>
        <source>m_Minimal edge contrast</source>
        <translation>Minimaler Kantenkontrast</translation>
    </message>
    <message>
        <source>m_Minimal reflectance</source>
        <translation>Minimale Reflexion</translation>
    </message>
    <message>
        <source>m_Minimum Height</source>
        <translation>Mindesthöhe</translation>
    </message>
    <message>
        <source>m_Minimum Size</source>
        <translation>Mindestgröße</translation>
    </message>
    <message>
        <source>m_Minimum confidence</source>
        <translation>Mindestkonfidenz</translation>
    </message>
    <message>
        <source>m_Minumum Codes</source>
        <translation>Mindestanzahl Codes</translation>
    </message>
    <message>
        <source>m_Mirrored</source>
        <translation>Gespiegelt</translation>
    </message>
    <message>
        <source>m_Miscellaneous</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>m_Model Grid</source>
        <translation>Modellgitter</translation>
    </message>
    <message>
        <source>m_Model Robustness</source>
        <translation>Modellrobustheit</translation>
    </message>
    <message>
        <source>m_Model Type</source>
        <translation>Modelltyp</translation>
    </message>
    <message>
        <source>m_Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>m_Module Aspect</source>
        <translation>Modul-Seitenverhältnis</translation>
    </message>
    <message>
        <source>m_Module Column Gap</source>
        <translation>Modul-Spaltenabstand</translation>
    </message>
    <message>
        <source>m_Module Height</source>
        <translation>Modulhöhe</translation>
    </message>
    <message>
        <source>m_Module Row Gap</source>
        <translation>Modul-Zeilenabstand</translation>
    </message>
    <message>
        <source>m_Module Size</source>
        <translation>Modulgröße</translation>
    </message>
    <message>
        <source>m_Module Width</source>
        <translation>Modulbreite</translation>
    </message>
    <message>
        <source>m_Modules</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>m_Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>m_Month 3 letter</source>
        <translation>Monat (3 Buchstaben)</translation>
    </message>
    <message>
        <source>m_Month number</source>
        <translation>Monat (Zahl)</translation>
    </message>
    <message>
        <source>m_Month(Letters)</source>
        <translation>Monat (Buchstaben)</translation>
    </message>
    <message>
        <source>m_Morphology</source>
        <translation>Morphologie</translation>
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
        <source>m_No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>m_No borders character</source>
        <translation>Keine Zeichen am Rand</translation>
    </message>
    <message>
        <source>m_No of Alternative</source>
        <translation>Anzahl Alternativen</translation>
    </message>
    <message>
        <source>m_No of Corrections</source>
        <translation>Anzahl Korrekturen</translation>
    </message>
    <message>
        <source>m_No-read string</source>
        <translation>Text bei Lesefehler</translation>
    </message>
    <message>
        <source>m_NumScanlines</source>
        <translation>Anzahl Scanlinien</translation>
    </message>
    <message>
        <source>m_Number</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>m_Numeric</source>
        <translation>Numerisch</translation>
    </message>
    <message>
        <source>m_Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>m_One letter</source>
        <translation>Ein Buchstabe</translation>
    </message>
    <message>
        <source>m_One number</source>
        <translation>Eine Ziffer</translation>
    </message>
    <message>
        <source>m_Only 1 of the %1 required codes was read.</source>
        <translation>Nur 1 der %1 geforderten Codes wurde gelesen.</translation>
    </message>
    <message>
        <source>m_OpticalCharacter Description</source>
        <translation>Text (OCR) im Suchbereich lesen</translation>
    </message>
    <message>
        <source>m_Orientation</source>
        <translation>Orientierung</translation>
    </message>
    <message>
        <source>m_Orientation Tolerance</source>
        <translation>Orientierungstoleranz</translation>
    </message>
    <message>
        <source>m_Overall</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>m_Overall composite</source>
        <translation>Composite gesamt</translation>
    </message>
    <message>
        <source>m_Overall linear</source>
        <translation>Linear gesamt</translation>
    </message>
    <message>
        <source>m_Overall quality</source>
        <translation>Gesamtqualität</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Gesamtergebnis</translation>
    </message>
    <message>
        <source>m_Overlay character box</source>
        <translation>Zeichenrahmen anzeigen</translation>
    </message>
    <message>
        <source>m_Overlay character size</source>
        <translation>Zeichengröße anzeigen</translation>
    </message>
    <message>
        <source>m_Overlay segmentation</source>
        <translation>Segmentierung anzeigen</translation>
    </message>
    <message>
        <source>m_PDF417</source>
        <translation>PDF417</translation>
    </message>
    <message>
        <source>m_Parameter setting</source>
        <translation>Parametereinstellungen</translation>
    </message>
    <message>
        <source>m_Partitioning</source>
        <translation>Aufteilung</translation>
    </message>
    <message>
        <source>m_PharmaCode</source>
        <translation>Pharmacode</translation>
    </message>
    <message>
        <source>m_Polarity</source>
        <translation>Polarität</translation>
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
        <translation>Positionsmuster</translation>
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
        <translation>Qualität</translation>
    </message>
    <message>
        <source>m_Quality All</source>
        <translation>Alle Qualitätsstufen</translation>
    </message>
    <message>
        <source>m_Quality Type</source>
        <translation>Qualitätsnorm</translation>
    </message>
    <message>
        <source>m_Quality boolean</source>
        <translation>Qualität bestanden</translation>
    </message>
    <message>
        <source>m_Quality result type</source>
        <translation>Art des Qualitätsergebnisses</translation>
    </message>
    <message>
        <source>m_Qualityboolean</source>
        <translation>Qualität bestanden</translation>
    </message>
    <message>
        <source>m_QuietZone</source>
        <translation>Ruhezone</translation>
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
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>m_Ref. string</source>
        <translation>Referenztext</translation>
    </message>
    <message>
        <source>m_Reference String</source>
        <translation>Referenztext</translation>
    </message>
    <message>
        <source>m_Reference string</source>
        <translation>Referenztext</translation>
    </message>
    <message>
        <source>m_Reference string active</source>
        <translation>Referenztext aktiv</translation>
    </message>
    <message>
        <source>m_Replacement Character</source>
        <translation>Ersatzzeichen</translation>
    </message>
    <message>
        <source>m_Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>m_Return interpunctuation</source>
        <translation>Satzzeichen ausgeben</translation>
    </message>
    <message>
        <source>m_Return seperators</source>
        <translation>Trennzeichen ausgeben</translation>
    </message>
    <message>
        <source>m_Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>m_Segmentation method</source>
        <translation>Segmentierungsmethode</translation>
    </message>
    <message>
        <source>m_Segmentation tab</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>m_Segmentation_HalconTextModel</source>
        <translation>Segmentierung (Textmodell)</translation>
    </message>
    <message>
        <source>m_Segmentation_HalconTextModel_2</source>
        <translation>Segmentierung (Textmodell) 2</translation>
    </message>
    <message>
        <source>m_Segmentation_Thresholding</source>
        <translation>Segmentierung (Schwelle)</translation>
    </message>
    <message>
        <source>m_Segmentation_Thresholding_2</source>
        <translation>Segmentierung (Schwelle) 2</translation>
    </message>
    <message>
        <source>m_Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>m_Slant Max</source>
        <translation>Maximale Neigung</translation>
    </message>
    <message>
        <source>m_Slanted</source>
        <translation>Geneigt</translation>
    </message>
    <message>
        <source>m_Square</source>
        <translation>Quadratisch</translation>
    </message>
    <message>
        <source>m_Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>m_Start stop pattern</source>
        <translation>Start-/Stoppmuster</translation>
    </message>
    <message>
        <source>m_StartStopTolerance</source>
        <translation>Start-/Stopp-Toleranz</translation>
    </message>
    <message>
        <source>m_Strict Model</source>
        <translation>Striktes Modell</translation>
    </message>
    <message>
        <source>m_String</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>m_String Length</source>
        <translation>Textlänge</translation>
    </message>
    <message>
        <source>m_String compare boolean</source>
        <translation>Textvergleich bestanden</translation>
    </message>
    <message>
        <source>m_String compare result</source>
        <translation>Ergebnis des Textvergleichs</translation>
    </message>
    <message>
        <source>m_String confidence</source>
        <translation>Textkonfidenz</translation>
    </message>
    <message>
        <source>m_String length</source>
        <translation>Textlänge</translation>
    </message>
    <message>
        <source>m_Stroke width</source>
        <translation>Strichbreite</translation>
    </message>
    <message>
        <source>m_Structure</source>
        <translation>Struktur</translation>
    </message>
    <message>
        <source>m_Symbol Size</source>
        <translation>Symbolgröße</translation>
    </message>
    <message>
        <source>m_Symbol Type</source>
        <translation>Symboltyp</translation>
    </message>
    <message>
        <source>m_Symbol contrast</source>
        <translation>Symbolkontrast</translation>
    </message>
    <message>
        <source>m_Symbols</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>m_Teach</source>
        <translation>Einlernen</translation>
    </message>
    <message>
        <source>m_Teach Additive</source>
        <translation>Additiv einlernen</translation>
    </message>
    <message>
        <source>m_Teach Initial</source>
        <translation>Neu einlernen</translation>
    </message>
    <message>
        <source>m_Teach ref string</source>
        <translation>Referenztext einlernen</translation>
    </message>
    <message>
        <source>m_Teach ref. string</source>
        <translation>Referenztext einlernen</translation>
    </message>
    <message>
        <source>m_Teach reference</source>
        <translation>Referenz einlernen</translation>
    </message>
    <message>
        <source>m_Text orientation</source>
        <translation>Textausrichtung</translation>
    </message>
    <message>
        <source>m_Textline structure</source>
        <translation>Textzeilenstruktur</translation>
    </message>
    <message>
        <source>m_Threshold</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <source>m_Threshold correction factor</source>
        <translation>Schwellen-Korrekturfaktor</translation>
    </message>
    <message>
        <source>m_Thresholding</source>
        <translation>Schwellwertverfahren</translation>
    </message>
    <message>
        <source>m_Tolerant</source>
        <translation>Tolerant</translation>
    </message>
    <message>
        <source>m_True</source>
        <translation>Wahr</translation>
    </message>
    <message>
        <source>m_Truncated</source>
        <translation>Abgeschnitten</translation>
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
        <translation>Ungenutzte Fehlerkorrektur</translation>
    </message>
    <message>
        <source>m_Upper case only</source>
        <translation>Nur Großbuchstaben</translation>
    </message>
    <message>
        <source>m_Variable</source>
        <translation>Variabel</translation>
    </message>
    <message>
        <source>m_Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>m_Weekday</source>
        <translation>Wochentag</translation>
    </message>
    <message>
        <source>m_Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>m_Year 2 digit</source>
        <translation>Jahr (2 Ziffern)</translation>
    </message>
    <message>
        <source>m_Year 4 digits</source>
        <translation>Jahr (4 Ziffern)</translation>
    </message>
    <message>
        <source>m_Year(2 Digits)</source>
        <translation>Jahr (2 Ziffern)</translation>
    </message>
    <message>
        <source>m_Year(4 Digits)</source>
        <translation>Jahr (4 Ziffern)</translation>
    </message>
    <message>
        <source>m_Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>m_The font file %1 could not be written (%2). Make room on the disk and open the job again.</source>
        <translation>Die Schriftdatei %1 konnte nicht geschrieben werden (%2). Schaffen Sie Platz auf dem Datenträger und öffnen Sie den Job erneut.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: this sensor type has no font (the folder %1 holds no font file).</source>
        <translation>Der Textleser kann nicht eingelernt werden: Für diesen Sensortyp gibt es keinen Zeichensatz (der Ordner %1 enthält keine Schriftdatei).</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: the font file %1 is missing. Choose a font on the Classification page.</source>
        <translation>Der Textleser kann nicht eingelernt werden: Die Schriftdatei %1 fehlt. Wählen Sie auf der Seite Klassifikation einen Zeichensatz.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: %1 is no font it can read. Choose a font on the Classification page.</source>
        <translation>Der Textleser kann nicht eingelernt werden: %1 ist kein lesbarer Zeichensatz. Wählen Sie auf der Seite Klassifikation einen Zeichensatz.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught on this image: its colour or channels do not fit the detector's channel.</source>
        <translation>Der Textleser kann auf diesem Bild nicht eingelernt werden: Farbe oder Kanäle des Bildes passen nicht zum Kanal des Detektors.</translation>
    </message>
    <message>
        <source>m_The text reader cannot be taught: a segmentation setting is out of range.</source>
        <translation>Der Textleser kann nicht eingelernt werden: Eine Einstellung der Segmentierung liegt außerhalb ihres Bereichs.</translation>
    </message>
    <message>
        <source>m_The text reader is not taught yet. Press Teach.</source>
        <translation>Der Textleser ist noch nicht eingelernt. Drücken Sie Einlernen.</translation>
    </message>
    <message>
        <source>m_The text reader ran out of time before it finished reading.</source>
        <translation>Die Zeit des Textlesers lief ab, bevor er fertig gelesen hatte.</translation>
    </message>
    <message>
        <source>m_The text reader could not read this image; the log says why.</source>
        <translation>Der Textleser konnte dieses Bild nicht lesen; das Protokoll nennt den Grund.</translation>
    </message>
    <message>
        <source>m_No text found in the search region.</source>
        <translation>Im Suchbereich wurde kein Text gefunden.</translation>
    </message>
    <message>
        <source>m_The text read (%1) fails: the search region cuts a character, whose ink runs on over its edge. Widen or move the region so that it holds whole characters.</source>
        <translation>Der gelesene Text (%1) besteht nicht: Der Suchbereich schneidet ein Zeichen an, dessen Tinte über seinen Rand hinausläuft. Vergrößern oder verschieben Sie den Bereich so, dass er ganze Zeichen enthält.</translation>
    </message>
    <message>
        <source>m_The read is too unsure to pass: its least sure character (%1) has a confidence of %2, the minimum confidence is %3.</source>
        <translation>Das Gelesene ist zu unsicher zum Bestehen: Sein unsicherstes Zeichen (%1) hat eine Konfidenz von %2; die Mindestkonfidenz auf der Seite Qualität ist %3.</translation>
    </message>
    <message>
        <source>m_Without an active reference string every character must reach the minimum confidence.</source>
        <translation>Ohne aktiven Referenztext muss jedes Zeichen die Mindestkonfidenz erreichen.</translation>
    </message>
    <message>
        <source>m_The reader has no model to search with: a setting is out of range. Check the settings or reset them.</source>
        <translation>Der Leser hat kein Modell für die Suche: Eine Einstellung liegt außerhalb ihres Bereichs. Prüfen Sie die Einstellungen oder setzen Sie sie zurück.</translation>
    </message>
    <message>
        <source>m_The reader ran out of time before it finished reading.</source>
        <translation>Dem Leser ist die Zeit ausgegangen, bevor er fertig gelesen hatte.</translation>
    </message>
    <message>
        <source>m_The reader could not search this image; the log says why.</source>
        <translation>Der Leser konnte dieses Bild nicht durchsuchen; das Protokoll nennt den Grund.</translation>
    </message>
    <message>
        <source>m_No code found in the search region.</source>
        <translation>Im Suchbereich wurde kein Code gefunden.</translation>
    </message>
    <message>
        <source>m_Only %1 of the %2 required codes were read.</source>
        <translation>Nur %1 der %2 geforderten Codes wurden gelesen.</translation>
    </message>
    <message>
        <source>m_The reference string is not a valid expression, so no code can match it. Correct it on the Reference string page.</source>
        <translation>Der Referenztext ist kein gültiger Ausdruck, daher kann kein Code zu ihm passen. Korrigieren Sie ihn auf der Seite Referenztext.</translation>
    </message>
    <message>
        <source>m_The code read (%1) does not match the reference string.</source>
        <translation>Der gelesene Code (%1) passt nicht zum Referenzstring.</translation>
    </message>
    <message>
        <source>m_The print quality is too low: grade Q%1 is %2, below the minimum of %3.</source>
        <translation>Die Druckqualität ist zu gering: Note Q%1 ist %2 und liegt unter dem Minimum von %3.</translation>
    </message>
    <message>
        <source>m_A code was read, but not with the code length of %1 characters set on the Basic page.</source>
        <translation>Ein Code wurde gelesen, aber nicht mit der auf der Seite Grundeinstellungen eingestellten Codelänge von %1 Zeichen.</translation>
    </message>
    <message>
        <source>m_No code found with the set element size: a code in the region has elements narrower than the minimum size of %1 px (Bars page).</source>
        <translation>Mit der eingestellten Elementgröße wurde kein Code gefunden: Ein Code im Bereich hat schmalere Elemente als die Mindestgröße von %1 px (Seite Balken).</translation>
    </message>
    <message>
        <source>m_No code found in the search region: a code runs over its edge. Widen or move the region so that it holds the whole code.</source>
        <translation>Im Suchbereich wurde kein Code gefunden: Ein Code ragt über seinen Rand hinaus. Vergrößern oder verschieben Sie den Bereich so, dass er den ganzen Code enthält.</translation>
    </message>
    <message>
        <source>m_No code found with the set element size: a code in the region has elements wider than the maximum size of %1 px (Bars page).</source>
        <translation>Mit der eingestellten Elementgröße wurde kein Code gefunden: Ein Code im Bereich hat breitere Elemente als die Höchstgröße von %1 px (Seite Balken).</translation>
    </message>
    <message>
        <source>m_No code found with the set orientation: the code in the region lies at %1, outside the orientation of %2 with a tolerance of %3 (Bars page).</source>
        <translation>Mit der eingestellten Orientierung wurde kein Code gefunden: Der Code im Bereich liegt bei %1, außerhalb der Orientierung von %2 mit einer Toleranz von %3 (Seite Balken).</translation>
    </message>
    <message>
        <source>m_No code read with the set module width: the code in the region has modules %1 px wide, outside the range of %2 to %3 px (Modules page).</source>
        <translation>Mit der eingestellten Modulbreite wurde kein Code gelesen: Die Module des Codes im Bereich sind %1 px breit, außerhalb des Bereichs von %2 bis %3 px (Seite Module).</translation>
    </message>
    <message>
        <source>m_No code read with the set module aspect ratio: the rows of the code in the region are %1 times as high as its modules are wide, outside the range of %2 to %3 (Modules page).</source>
        <translation>Mit dem eingestellten Modul-Seitenverhältnis wurde kein Code gelesen: Die Zeilen des Codes im Bereich sind %1-mal so hoch, wie seine Module breit sind, außerhalb des Bereichs von %2 bis %3 (Seite Module).</translation>
    </message>
    <message>
        <source>m_No code read with the set module size: the code in the region has modules of %1 px, outside the range of %2 to %3 px (Modules page).</source>
        <translation>Mit der eingestellten Modulgröße wurde kein Code gelesen: Der Code im Bereich hat Module von %1 px, außerhalb des Bereichs von %2 bis %3 px (Seite Module).</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has the other polarity than the one set on the Advanced page.</source>
        <translation>Kein Code gelesen: Der Code im Bereich hat die andere Polarität als die auf der Seite Erweitert eingestellte.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has a contrast of %1, below the minimum contrast of %2 (Advanced page).</source>
        <translation>Kein Code gelesen: Der Code im Bereich hat einen Kontrast von %1, unter dem Mindestkontrast von %2 (Seite Erweitert).</translation>
    </message>
    <message>
        <source>m_No code read with the current settings, though a search with every restriction lifted reads a code in the region. Teach the detector on this image; if it still reads nothing, fit the search region closer around the code.</source>
        <translation>Mit den aktuellen Einstellungen wurde kein Code gelesen, obwohl eine Suche ohne jede Einschränkung einen Code im Bereich liest. Lernen Sie den Detektor auf diesem Bild ein; liest er dann noch immer nichts, legen Sie den Suchbereich enger um den Code.</translation>
    </message>
    <message>
        <source>m_The text read (%1) does not match the reference string: its similarity is %2, the minimum is %3.</source>
        <translation>Der gelesene Text (%1) passt nicht zum Referenzstring: Seine Ähnlichkeit ist %2, das Minimum ist %3.</translation>
    </message>
    <message>
        <source>m_The search region lies outside this image: it keeps its place from a larger image.</source>
        <translation>Der Suchbereich liegt außerhalb dieses Bildes: Er behält seine Lage aus einem größeren Bild.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region has %1 x %2 modules, outside the symbol size set on the Symbols page.</source>
        <translation>Kein Code gelesen: Der Code im Bereich hat %1 x %2 Module, außerhalb der auf der Seite Symbole eingestellten Symbolgröße.</translation>
    </message>
    <message>
        <source>m_No code read: the code in the region is of version %1, outside the versions %2 to %3 set on the Miscellaneous page.</source>
        <translation>Kein Code gelesen: Der Code im Bereich hat die Version %1, außerhalb der auf der Seite Sonstiges eingestellten Versionen %2 bis %3.</translation>
    </message>
    <message>
        <source>m_No code found with a valid check character: a code in the region reads without one (Check character on the Basic page).</source>
        <translation>Kein Code mit gültigem Prüfzeichen gefunden: Ein Code im Bereich wird ohne Prüfzeichen gelesen (Prüfzeichen auf der Seite Grundeinstellungen).</translation>
    </message>
    <message>
        <source>m_No code found with the set polarity: the code in the region has the other polarity (Polarity on the Basic page).</source>
        <translation>Kein Code mit der eingestellten Polarität gefunden: Der Code im Bereich hat die andere Polarität (Polarität auf der Seite Grundeinstellungen).</translation>
    </message>
    <message>
        <source>m_No %1 found; the region holds a code of type %2 (Barcode type on the Basic page).</source>
        <translation>Kein %1 gefunden; im Bereich liegt ein Code vom Typ %2 (Barcodetyp auf der Seite Grundeinstellungen).</translation>
    </message>
    <message>
        <source>m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Barcode type on the Basic page) and widen or move the region so that it holds the whole code.</source>
        <translation>Kein %1 gefunden; ein Code vom Typ %2 ragt über den Rand des Bereichs hinaus. Stellen Sie diesen Typ ein (Barcodetyp auf der Seite Grundeinstellungen) und vergrößern oder verschieben Sie den Bereich so, dass er den ganzen Code enthält.</translation>
    </message>
    <message>
        <source>m_No %1 found; the region holds a code of type %2 (Symbol type on the General page).</source>
        <translation>Kein %1 gefunden; im Bereich liegt ein Code vom Typ %2 (Symboltyp auf der Seite Allgemein).</translation>
    </message>
    <message>
        <source>m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Symbol type on the General page) and widen or move the region so that it holds the whole code.</source>
        <translation>Kein %1 gefunden; ein Code vom Typ %2 ragt über den Rand des Bereichs hinaus. Stellen Sie diesen Typ ein (Symboltyp auf der Seite Allgemein) und vergrößern oder verschieben Sie den Bereich so, dass er den ganzen Code enthält.</translation>
    </message>
</context>
</TS>
