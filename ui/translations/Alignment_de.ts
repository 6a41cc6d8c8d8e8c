<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Zento</name>
    <message>
        <source>Pattern Matching Alignment Detector</source>
        <translation>Ausrichtung per Mustervergleich</translation>
    </message>
    <message>
        <source>Pattern matching</source>
        <translation>Mustervergleich (Ausrichtung)</translation>
    </message>
    <message>
        <source>m_ px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>m_%1: no straight %2 edge here, but a %3 one (%4)</source>
        <translation>%1: hier keine gerade Kante %2, aber eine %3 (%4)</translation>
    </message>
    <message>
        <source>m_%1: no edge above the threshold</source>
        <translation>%1: keine Kante über der Schwelle</translation>
    </message>
    <message>
        <source>m_%1: no straight edge across the rays</source>
        <translation>%1: keine gerade Kante über die Strahlen</translation>
    </message>
    <message>
        <source>m_%1: the region reaches out of the image</source>
        <translation>%1: der Bereich ragt aus dem Bild</translation>
    </message>
    <message>
        <source>m_The teach region reaches out of the image: not searched. Move it inside the image.</source>
        <translation>Der Einlernbereich ragt aus dem Bild: nicht gesucht. Ihn ins Bild schieben.</translation>
    </message>
    <message>
        <source>m_The teach region reaches out of the search region: not searched. Move it inside, or widen the search region.</source>
        <translation>Der Einlernbereich ragt aus dem Suchbereich: nicht gesucht. Ihn hineinschieben oder den Suchbereich vergrößern.</translation>
    </message>
    <message>
        <source>m_Only %1, the job&apos;s alignment, can move the other detectors; this one does not.</source>
        <translation>Nur %1, die Ausrichtung des Jobs, kann die anderen Detektoren verschieben; diese hier nicht.</translation>
    </message>
    <message>
        <source>m_%1 Files (*.%2)</source>
        <translation>%1-Dateien (*.%2)</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>m_AngleFromTo</source>
        <translation>Winkelbereich (von, bis)</translation>
    </message>
    <message>
        <source>m_AngleStep</source>
        <translation>Winkelschritt</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_BottomToTop</source>
        <translation>Unten nach oben</translation>
    </message>
    <message>
        <source>m_Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Kanal</translation>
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
        <source>m_Detector</source>
        <translation>Detektor</translation>
    </message>
    <message>
        <source>m_Edge Select</source>
        <translation>Kantenauswahl</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Maske bearbeiten</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Ausführungszeit</translation>
    </message>
    <message>
        <source>m_Hor. Position</source>
        <translation>Horizontale Position</translation>
    </message>
    <message>
        <source>m_Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>m_Horizontal and Vertical</source>
        <translation>Horizontal und vertikal</translation>
    </message>
    <message>
        <source>m_Horizontal.only</source>
        <translation>Nur horizontal</translation>
    </message>
    <message>
        <source>m_Not taught</source>
        <translation>Noch nicht eingelernt</translation>
    </message>
    <message>
        <source>m_Not taught: it moves no detector. Move its regions onto the part&apos;s edges to teach it.</source>
        <translation>Nicht eingelernt: Sie verschiebt keinen Detektor. Ihre Bereiche auf die Kanten des Teils schieben, um sie einzulernen.</translation>
    </message>
    <message>
        <source>m_Move the pattern region to teach a pattern</source>
        <translation>Musterbereich verschieben, um ein Muster einzulernen</translation>
    </message>
    <message>
        <source>m_Inavalid Pattern</source>
        <translation>Ungültiges Muster</translation>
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
        <source>m_LeftToRight</source>
        <translation>Links nach rechts</translation>
    </message>
    <message>
        <source>m_MinScore</source>
        <translation>Mindestbewertung</translation>
    </message>
    <message>
        <source>m_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_Num Level</source>
        <translation>Pyramidenstufen</translation>
    </message>
    <message>
        <source>m_NumRay</source>
        <translation>Strahlen</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Gesamtergebnis</translation>
    </message>
    <message>
        <source>m_Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>m_Pattern</source>
        <translation>Muster</translation>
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
        <source>m_PositionX</source>
        <translation>Position X</translation>
    </message>
    <message>
        <source>m_PositionY</source>
        <translation>Position Y</translation>
    </message>
    <message>
        <source>m_Result Horizontal</source>
        <translation>Horizontales Ergebnis</translation>
    </message>
    <message>
        <source>m_Result Vertical</source>
        <translation>Vertikales Ergebnis</translation>
    </message>
    <message>
        <source>m_RightToLeft</source>
        <translation>Rechts nach links</translation>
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
        <source>m_Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>m_Score Horizontal</source>
        <translation>Horizontale Bewertung</translation>
    </message>
    <message>
        <source>m_Score Vertical</source>
        <translation>Vertikale Bewertung</translation>
    </message>
    <message>
        <source>m_Score horz.</source>
        <translation>Horizontale Bewertung</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>m_Score vert.</source>
        <translation>Vertikale Bewertung</translation>
    </message>
    <message>
        <source>m_Search order</source>
        <translation>Suchreihenfolge</translation>
    </message>
    <message>
        <source>m_Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>m_StepPattern</source>
        <translation>Musterschrittweite</translation>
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
        <source>m_The pattern could not be saved: %1</source>
        <translation>Das Muster konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>m_Thershold</source>
        <translation>Schwelle</translation>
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
        <source>m_TopToBottom</source>
        <translation>Oben nach unten</translation>
    </message>
    <message>
        <source>m_Transition</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>m_Ver. Position</source>
        <translation>Vertikale Position</translation>
    </message>
    <message>
        <source>m_Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>m_Vertical.only</source>
        <translation>Nur vertikal</translation>
    </message>
    <message>
        <source>m_Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>m_dark/light</source>
        <translation>Dunkel/hell</translation>
    </message>
    <message>
        <source>m_light/dark</source>
        <translation>Hell/dunkel</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
</context>
</TS>
