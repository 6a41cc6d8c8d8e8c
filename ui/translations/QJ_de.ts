<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>m_%1 Files (*.%2)</source>
        <translation>%1-Dateien (*.%2)</translation>
    </message>
    <message>
        <source>m_+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>m_-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>m_Absolute threshold</source>
        <translation>Absolute Schwelle</translation>
    </message>
    <message>
        <source>m_Absolute threshold_Label</source>
        <translation>Schwelle (Grauwert)</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>m_AngleSmoothing</source>
        <translation>Winkelglättung</translation>
    </message>
    <message>
        <source>m_AngleStartAngleExtent</source>
        <translation>Winkelbereich (von, bis)</translation>
    </message>
    <message>
        <source>m_AngleStep</source>
        <translation>Winkelschritt</translation>
    </message>
    <message>
        <source>m_AngleTolerance</source>
        <translation>Winkeltoleranz</translation>
    </message>
    <message>
        <source>m_Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>m_AreaIncludingHoles</source>
        <translation>Fläche mit Löchern</translation>
    </message>
    <message>
        <source>m_Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_Average</source>
        <translation>Mittelwert</translation>
    </message>
    <message>
        <source>m_Binarization</source>
        <translation>Binarisierung</translation>
    </message>
    <message>
        <source>m_Blob contour</source>
        <translation>Blob-Kontur</translation>
    </message>
    <message>
        <source>m_BlobOverlay_SwitchToContourOverlay</source>
        <translation>Blob-Konturen anzeigen</translation>
    </message>
    <message>
        <source>m_Blobs</source>
        <translation>Blobs</translation>
    </message>
    <message>
        <source>m_Boundary Blobs</source>
        <translation>Blobs am Rand</translation>
    </message>
    <message>
        <source>m_Bright</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>m_Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>m_Caliper</source>
        <translation>Messschieber</translation>
    </message>
    <message>
        <source>m_Caliper results</source>
        <translation>Messschieber-Ergebnisse</translation>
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
        <source>m_Circle1</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>m_Circle1_Abbreviation</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>m_Circumference</source>
        <translation>Umfang</translation>
    </message>
    <message>
        <source>m_ColCenter</source>
        <translation>Mittelpunkt Spalte</translation>
    </message>
    <message>
        <source>m_ColCenterOfGravity</source>
        <translation>Schwerpunkt Spalte</translation>
    </message>
    <message>
        <source>m_Compactness</source>
        <translation>Kompaktheit</translation>
    </message>
    <message>
        <source>m_Contour</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>m_ContourLength</source>
        <translation>Konturlänge</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>m_ContrastMin</source>
        <translation>Minimaler Kontrast</translation>
    </message>
    <message>
        <source>m_CurveLeftMax</source>
        <translation>Maximale Linkskrümmung</translation>
    </message>
    <message>
        <source>m_CurveRightMax</source>
        <translation>Maximale Rechtskrümmung</translation>
    </message>
    <message>
        <source>m_Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>m_Dark-&gt;light</source>
        <translation>Dunkel -&gt; hell</translation>
    </message>
    <message>
        <source>m_DefectCol</source>
        <translation>Defekt Spalte</translation>
    </message>
    <message>
        <source>m_DefectNumber</source>
        <translation>Anzahl Defekte</translation>
    </message>
    <message>
        <source>m_DefectRow</source>
        <translation>Defekt Zeile</translation>
    </message>
    <message>
        <source>m_DefectSize</source>
        <translation>Defektgröße</translation>
    </message>
    <message>
        <source>m_DefectSizeMin</source>
        <translation>Minimale Defektgröße</translation>
    </message>
    <message>
        <source>m_DefectTotalSize</source>
        <translation>Gesamtgröße der Defekte</translation>
    </message>
    <message>
        <source>m_Delta Positions</source>
        <translation>Positionsabweichungen</translation>
    </message>
    <message>
        <source>m_Delta angle</source>
        <translation>Winkelabweichung</translation>
    </message>
    <message>
        <source>m_Delta pos.X</source>
        <translation>X-Abweichung</translation>
    </message>
    <message>
        <source>m_Delta pos.Y</source>
        <translation>Y-Abweichung</translation>
    </message>
    <message>
        <source>m_DeltaAngle</source>
        <translation>Winkelabweichung</translation>
    </message>
    <message>
        <source>m_DeltaPosX</source>
        <translation>X-Abweichung</translation>
    </message>
    <message>
        <source>m_DeltaPosY</source>
        <translation>Y-Abweichung</translation>
    </message>
    <message>
        <source>m_Dent1</source>
        <translation>Einbuchtung</translation>
    </message>
    <message>
        <source>m_Dent1_Abbreviation</source>
        <translation>Einb.</translation>
    </message>
    <message>
        <source>m_DentInwardMax</source>
        <translation>Maximale Einbuchtung</translation>
    </message>
    <message>
        <source>m_DentOutwardMax</source>
        <translation>Maximale Ausbuchtung</translation>
    </message>
    <message>
        <source>m_Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detektor</translation>
    </message>
    <message>
        <source>m_DeviationAbsMax</source>
        <translation>Maximale absolute Abweichung</translation>
    </message>
    <message>
        <source>m_DeviationAbsMean</source>
        <translation>Mittlere absolute Abweichung</translation>
    </message>
    <message>
        <source>m_DeviationAbsStddev</source>
        <translation>Standardabweichung der absoluten Abweichung</translation>
    </message>
    <message>
        <source>m_DeviationMax</source>
        <translation>Maximale Abweichung</translation>
    </message>
    <message>
        <source>m_DeviationMin</source>
        <translation>Minimale Abweichung</translation>
    </message>
    <message>
        <source>m_Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>m_Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>m_Distance mode</source>
        <translation>Abstandsmodus</translation>
    </message>
    <message>
        <source>m_Dynamic threshold</source>
        <translation>Dynamische Schwelle</translation>
    </message>
    <message>
        <source>m_Eccentricity</source>
        <translation>Exzentrizität</translation>
    </message>
    <message>
        <source>m_Edge strength</source>
        <translation>Kantenstärke</translation>
    </message>
    <message>
        <source>m_Edge1 pos. X</source>
        <translation>Kante 1 Position X</translation>
    </message>
    <message>
        <source>m_Edge1 pos. Y</source>
        <translation>Kante 1 Position Y</translation>
    </message>
    <message>
        <source>m_Edge1 score</source>
        <translation>Kante 1 Bewertung</translation>
    </message>
    <message>
        <source>m_Edge2 pos. X</source>
        <translation>Kante 2 Position X</translation>
    </message>
    <message>
        <source>m_Edge2 pos. Y</source>
        <translation>Kante 2 Position Y</translation>
    </message>
    <message>
        <source>m_Edge2 score</source>
        <translation>Kante 2 Bewertung</translation>
    </message>
    <message>
        <source>m_EdgeletRadius</source>
        <translation>Kantenelement-Radius</translation>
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
        <source>m_Ellipse1</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>m_Ellipse1_Abbreviation</source>
        <translation>Ell.</translation>
    </message>
    <message>
        <source>m_Ellipse2</source>
        <translation>Ellipse (angepasst)</translation>
    </message>
    <message>
        <source>m_Ellipse2_Abbreviation</source>
        <translation>Ell.2</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Ausführungszeit</translation>
    </message>
    <message>
        <source>m_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>m_Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>m_Free shape</source>
        <translation>Freie Form</translation>
    </message>
    <message>
        <source>m_Greediness</source>
        <translation>Gierigkeit</translation>
    </message>
    <message>
        <source>m_GreyLevelMinMax</source>
        <translation>Grauwert (Min., Max.)</translation>
    </message>
    <message>
        <source>m_HeadTail_Area</source>
        <translation>Kopf/Ende Fläche</translation>
    </message>
    <message>
        <source>m_HeadTail_AreaNorm</source>
        <translation>Kopf/Ende Fläche (normiert)</translation>
    </message>
    <message>
        <source>m_HeadTail_Contour</source>
        <translation>Kopf/Ende Kontur</translation>
    </message>
    <message>
        <source>m_HeadTail_ContourNorm</source>
        <translation>Kopf/Ende Kontur (normiert)</translation>
    </message>
    <message>
        <source>m_Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <source>m_Hor. Position</source>
        <translation>Horizontale Position</translation>
    </message>
    <message>
        <source>m_Inavalid Pattern</source>
        <translation>Ungültiges Muster</translation>
    </message>
    <message>
        <source>m_Inside</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>m_Inspection</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>m_Interpolation</source>
        <translation>Interpolation</translation>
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
        <source>m_InverseAnisometry</source>
        <translation>Inverse Anisometrie</translation>
    </message>
    <message>
        <source>m_Light-&gt;dark</source>
        <translation>Hell -&gt; dunkel</translation>
    </message>
    <message>
        <source>m_Locate object by greyscale pattern</source>
        <translation>Objekt anhand seines Grauwertmusters finden</translation>
    </message>
    <message>
        <source>m_Locate object by object contours</source>
        <translation>Objekt anhand seiner Konturen finden</translation>
    </message>
    <message>
        <source>m_Mask overlay</source>
        <translation>Maskenüberlagerung</translation>
    </message>
    <message>
        <source>m_MaxOverlap</source>
        <translation>Maximale Überlappung</translation>
    </message>
    <message>
        <source>m_Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>m_Measure blob properties in the captured image</source>
        <translation>Blob-Eigenschaften im aufgenommenen Bild messen</translation>
    </message>
    <message>
        <source>m_Measure geometric properties in the captured image</source>
        <translation>Abstände und Breiten zwischen Kanten im aufgenommenen Bild messen</translation>
    </message>
    <message>
        <source>m_Median</source>
        <translation>Median</translation>
    </message>
    <message>
        <source>m_MinScore</source>
        <translation>Mindestbewertung</translation>
    </message>
    <message>
        <source>m_Minimum</source>
        <translation>Minimum</translation>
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
        <source>m_Not selected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
    <message>
        <source>m_NotSelected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
    <message>
        <source>m_Num Level</source>
        <translation>Pyramidenstufen</translation>
    </message>
    <message>
        <source>m_NumBlob</source>
        <translation>Anzahl Blobs</translation>
    </message>
    <message>
        <source>m_NumLevels</source>
        <translation>Pyramidenstufen</translation>
    </message>
    <message>
        <source>m_Number</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>m_Number of blobs</source>
        <translation>Anzahl Blobs</translation>
    </message>
    <message>
        <source>m_The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</source>
        <translation>Der Suchbereich reicht über das Bild hinaus: Es wurde nichts gesucht. Verschieben Sie ihn ins Bild oder verkleinern Sie ihn.</translation>
    </message>
    <message>
        <source>m_The pattern region reaches out of the search region: not searched. Move it inside, or widen the search region.</source>
        <translation>Der Musterbereich ragt aus dem Suchbereich heraus: Es wurde nicht gesucht. Schieben Sie ihn hinein oder vergrößern Sie den Suchbereich.</translation>
    </message>
    <message>
        <source>m_Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>m_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>m_Orientation180</source>
        <translation>Orientierung (180°)</translation>
    </message>
    <message>
        <source>m_Orientation360</source>
        <translation>Orientierung (360°)</translation>
    </message>
    <message>
        <source>m_Output Data</source>
        <translation>Ausgabedaten</translation>
    </message>
    <message>
        <source>m_Outside</source>
        <translation>Außen</translation>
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
        <source>m_Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>m_PatternMatching</source>
        <translation>Mustervergleich</translation>
    </message>
    <message>
        <source>m_Pos%1 X</source>
        <translation>Position %1 X</translation>
    </message>
    <message>
        <source>m_Pos%1 Y</source>
        <translation>Position %1 Y</translation>
    </message>
    <message>
        <source>m_PosControl</source>
        <translation>Positionsnachführung</translation>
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
        <source>m_Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>m_PositionControl</source>
        <translation>Positionsnachführung</translation>
    </message>
    <message>
        <source>m_PositionSmoothing</source>
        <translation>Positionsglättung</translation>
    </message>
    <message>
        <source>m_PositionX</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>m_PositionY</source>
        <translation>Position Y</translation>
    </message>
    <message>
        <source>m_Primary</source>
        <translation>Primär</translation>
    </message>
    <message>
        <source>m_Primary AND Secondary</source>
        <translation>Primär UND sekundär</translation>
    </message>
    <message>
        <source>m_Probe</source>
        <translation>Taster</translation>
    </message>
    <message>
        <source>m_Probe %1</source>
        <translation>Taster %1</translation>
    </message>
    <message>
        <source>m_Probe type</source>
        <translation>Tastertyp</translation>
    </message>
    <message>
        <source>m_Probe1Setting</source>
        <translation>Einstellungen Taster 1</translation>
    </message>
    <message>
        <source>m_Probe2Setting</source>
        <translation>Einstellungen Taster 2</translation>
    </message>
    <message>
        <source>m_ProbeSetting</source>
        <translation>Tastereinstellungen</translation>
    </message>
    <message>
        <source>m_Processing</source>
        <translation>Verarbeitung</translation>
    </message>
    <message>
        <source>m_Processing I</source>
        <translation>Verarbeitung I</translation>
    </message>
    <message>
        <source>m_Processing II</source>
        <translation>Verarbeitung II</translation>
    </message>
    <message>
        <source>m_ROI Type</source>
        <translation>Bereichstyp</translation>
    </message>
    <message>
        <source>m_Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>m_Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>m_Rectangle1</source>
        <translation>Rechteck (achsparallel)</translation>
    </message>
    <message>
        <source>m_Rectangle1_Abbreviation</source>
        <translation>Rechteck1</translation>
    </message>
    <message>
        <source>m_Rectangle2</source>
        <translation>Rechteck (gedreht)</translation>
    </message>
    <message>
        <source>m_Rectangle2_Abbreviation</source>
        <translation>Rechteck2</translation>
    </message>
    <message>
        <source>m_Rectangle3</source>
        <translation>Rechteck (konvexe Hülle)</translation>
    </message>
    <message>
        <source>m_Rectangle3_Abbreviation</source>
        <translation>Rechteck3</translation>
    </message>
    <message>
        <source>m_Rectangle5</source>
        <translation>Rechteck (innen)</translation>
    </message>
    <message>
        <source>m_Rectangle5_Abbreviation</source>
        <translation>Rechteck5</translation>
    </message>
    <message>
        <source>m_Reference detector</source>
        <translation>Referenzdetektor</translation>
    </message>
    <message>
        <source>m_Reference value</source>
        <translation>Referenzwert</translation>
    </message>
    <message>
        <source>m_Relative scaling</source>
        <translation>Relative Skalierung</translation>
    </message>
    <message>
        <source>m_Relative threshold</source>
        <translation>Relative Schwelle</translation>
    </message>
    <message>
        <source>m_Relative threshold_Label</source>
        <translation>Schwelle (relativ zur Referenz)</translation>
    </message>
    <message>
        <source>m_Result for Logical Conjunction</source>
        <translation>Ergebnis für die logische Verknüpfung</translation>
    </message>
    <message>
        <source>m_RowCenter</source>
        <translation>Mittelpunkt Zeile</translation>
    </message>
    <message>
        <source>m_RowCenterOfGravity</source>
        <translation>Schwerpunkt Zeile</translation>
    </message>
    <message>
        <source>m_Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>m_Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>m_Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>m_ScaleMinMax</source>
        <translation>Skalierung (Min., Max.)</translation>
    </message>
    <message>
        <source>m_ScaleStep</source>
        <translation>Skalierungsschritt</translation>
    </message>
    <message>
        <source>m_Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>m_Score %1</source>
        <translation>Bewertung %1</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>m_Search Region</source>
        <translation>Suchbereich</translation>
    </message>
    <message>
        <source>m_Search ray</source>
        <translation>Suchstrahl</translation>
    </message>
    <message>
        <source>m_Search rays</source>
        <translation>Suchstrahlen</translation>
    </message>
    <message>
        <source>m_Search region</source>
        <translation>Suchbereich</translation>
    </message>
    <message>
        <source>m_SearchRadius</source>
        <translation>Suchradius</translation>
    </message>
    <message>
        <source>m_Secondary</source>
        <translation>Sekundär</translation>
    </message>
    <message>
        <source>m_Selected pixels</source>
        <translation>Ausgewählte Pixel</translation>
    </message>
    <message>
        <source>m_Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>m_Sortiing order</source>
        <translation>Sortierreihenfolge</translation>
    </message>
    <message>
        <source>m_Sorting</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>m_Sorting criteria</source>
        <translation>Sortierkriterium</translation>
    </message>
    <message>
        <source>m_SubPixel</source>
        <translation>Subpixel</translation>
    </message>
    <message>
        <source>m_Test1</source>
        <translation>Test 1</translation>
    </message>
    <message>
        <source>m_Test1_Param1</source>
        <translation>Test 1 Parameter 1</translation>
    </message>
    <message>
        <source>m_Test1_Param2</source>
        <translation>Test 1 Parameter 2</translation>
    </message>
    <message>
        <source>m_Test2</source>
        <translation>Test 2</translation>
    </message>
    <message>
        <source>m_Test2_Param1</source>
        <translation>Test 2 Parameter 1</translation>
    </message>
    <message>
        <source>m_Test2_Param2</source>
        <translation>Test 2 Parameter 2</translation>
    </message>
    <message>
        <source>m_The parameter settings may cause longer execution time!</source>
        <translation>Diese Einstellungen können die Ausführungszeit verlängern!</translation>
    </message>
    <message>
        <source>m_The parameter settings may cause longer execution time! The previous value is set</source>
        <translation>Diese Einstellungen würden die Ausführungszeit zu stark verlängern! Der vorherige Wert wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>m_The pattern could not be saved as %1:</source>
        <translation>Das Muster konnte nicht als %1 gespeichert werden:</translation>
    </message>
    <message>
        <source>m_This File is write-protected.Do you want to overwrite it?</source>
        <translation>Diese Datei ist schreibgeschützt. Möchten Sie sie überschreiben?</translation>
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
        <source>m_ThresholdCurveRight</source>
        <translation>Schwelle Rechtskrümmung</translation>
    </message>
    <message>
        <source>m_ThresholdDentInward</source>
        <translation>Schwelle Einbuchtung</translation>
    </message>
    <message>
        <source>m_ThresholdDentOutward</source>
        <translation>Schwelle Ausbuchtung</translation>
    </message>
    <message>
        <source>m_ThresholdDeviation</source>
        <translation>Abweichungsschwelle</translation>
    </message>
    <message>
        <source>m_ThresholdInvert</source>
        <translation>Schwelle invertieren</translation>
    </message>
    <message>
        <source>m_ThresholdMax</source>
        <translation>Obere Schwelle</translation>
    </message>
    <message>
        <source>m_ThresholdMin</source>
        <translation>Untere Schwelle</translation>
    </message>
    <message>
        <source>m_ThresholdMinMax</source>
        <translation>Schwelle (Min., Max.)</translation>
    </message>
    <message>
        <source>m_Threshold_CurveLeft</source>
        <translation>Schwelle Linkskrümmung</translation>
    </message>
    <message>
        <source>m_TooManyBlob</source>
        <translation>Zu viele Blobs: Das Ergebnis listet nur die ersten</translation>
    </message>
    <message>
        <source>m_Tooltip_FeatureCheckbox</source>
        <translation>Dieses Merkmal im Ergebnis anzeigen</translation>
    </message>
    <message>
        <source>m_Tooltip_MispositionedReferenceDetector</source>
        <translation>Der Referenzdetektor muss im Job vor diesem Detektor stehen</translation>
    </message>
    <message>
        <source>m_Tooltip_NoReferenceDetector</source>
        <translation>Kein Referenzdetektor gewählt</translation>
    </message>
    <message>
        <source>m_Tooltip_OneRoiWidth</source>
        <translation>Ein Bereich: die Breite zwischen zwei Kanten, von beiden Enden nach innen gesucht</translation>
    </message>
    <message>
        <source>m_Tooltip_OneRoiDistance</source>
        <translation>Ein Bereich: der Abstand vom Anfang des Bereichs bis zur ersten Kante</translation>
    </message>
    <message>
        <source>m_Tooltip_TwoRoiWidth</source>
        <translation>Zwei Bereiche einander zugewandt: die Breite zwischen ihren Kanten</translation>
    </message>
    <message>
        <source>m_Tooltip_TwoRoiDistance</source>
        <translation>Zwei Bereiche mit gleicher Suchrichtung: der Abstand zwischen ihren Kanten</translation>
    </message>
    <message>
        <source>m_Transition</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>m_Unselected pixels</source>
        <translation>Nicht ausgewählte Pixel</translation>
    </message>
    <message>
        <source>m_Ver. Position</source>
        <translation>Vertikale Position</translation>
    </message>
    <message>
        <source>m_Verify brightness in specified region</source>
        <translation>Helligkeit im Bereich prüfen</translation>
    </message>
    <message>
        <source>m_Verify contrast in specified region</source>
        <translation>Kontrast im Bereich prüfen</translation>
    </message>
    <message>
        <source>m_Verify grey level in specified region</source>
        <translation>Pixel eines Grauwertbereichs im Bereich zählen</translation>
    </message>
    <message>
        <source>m_Verify grey level in specified region.</source>
        <translation>Pixel eines Grauwertbereichs im Bereich zählen.</translation>
    </message>
    <message>
        <source>m_Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>m_Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>m_XYEllipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>m_XYRectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>m_px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>m_warning_job_with_invisible_blob_feature</source>
        <translation>Der Job verwendet Blob-Merkmale, die dieser Sensor nicht anbietet; sie bleiben erhalten, werden aber nicht angezeigt.</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
</context>
</TS>
