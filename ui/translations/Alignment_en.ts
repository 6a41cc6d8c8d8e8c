<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>Pattern Matching Alignment Detector</source>
        <translation>Pattern matching alignment</translation>
    </message>
    <message>
        <source>Pattern matching</source>
        <translation>Pattern matching (alignment)</translation>
    </message>
    <message>
        <source>m_ px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>m_%1: no straight %2 edge here, but a %3 one (%4)</source>
        <translation>%1: no straight %2 edge here, but a %3 one (%4)</translation>
    </message>
    <message>
        <source>m_%1: no edge above the threshold</source>
        <translation>%1: no edge above the threshold</translation>
    </message>
    <message>
        <source>m_%1: no straight edge across the rays</source>
        <translation>%1: no straight edge across the rays</translation>
    </message>
    <message>
        <source>m_%1: the region reaches out of the image</source>
        <translation>%1: the region reaches out of the image</translation>
    </message>
    <message>
        <source>m_The teach region reaches out of the image: not searched. Move it inside the image.</source>
        <translation>The teach region reaches out of the image: not searched. Move it inside the image.</translation>
    </message>
    <message>
        <source>m_The teach region reaches out of the search region: not searched. Move it inside, or widen the search region.</source>
        <translation>The teach region reaches out of the search region: not searched. Move it inside, or widen the search region.</translation>
    </message>
    <message>
        <source>m_Only %1, the job&apos;s alignment, can move the other detectors; this one does not.</source>
        <translation>Only %1, the job&apos;s alignment, can move the other detectors; this one does not.</translation>
    </message>
    <message>
        <source>m_%1 Files (*.%2)</source>
        <translation>%1 files (*.%2)</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>m_AngleFromTo</source>
        <translation>Angle range (from, to)</translation>
    </message>
    <message>
        <source>m_AngleStep</source>
        <translation>Angle step</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_BottomToTop</source>
        <translation>Bottom to top</translation>
    </message>
    <message>
        <source>m_Cannot write %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>m_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>m_Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>m_ContrastMin</source>
        <translation>Minimum contrast</translation>
    </message>
    <message>
        <source>m_Delta angle</source>
        <translation>Angle offset</translation>
    </message>
    <message>
        <source>m_Delta pos.X</source>
        <translation>X offset</translation>
    </message>
    <message>
        <source>m_Delta pos.Y</source>
        <translation>Y offset</translation>
    </message>
    <message>
        <source>m_DeltaAngle</source>
        <translation>Angle offset</translation>
    </message>
    <message>
        <source>m_DeltaPosX</source>
        <translation>X offset</translation>
    </message>
    <message>
        <source>m_DeltaPosY</source>
        <translation>Y offset</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>m_Edge Select</source>
        <translation>Edge selection</translation>
    </message>
    <message>
        <source>m_Edit mask</source>
        <translation>Edit mask</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Execution time</translation>
    </message>
    <message>
        <source>m_Hor. Position</source>
        <translation>Horizontal position</translation>
    </message>
    <message>
        <source>m_Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>m_Horizontal and Vertical</source>
        <translation>Horizontal and vertical</translation>
    </message>
    <message>
        <source>m_Horizontal.only</source>
        <translation>Horizontal only</translation>
    </message>
    <message>
        <source>m_Not taught</source>
        <translation>Not taught</translation>
    </message>
    <message>
        <source>m_Not taught: it moves no detector. Move its regions onto the part&apos;s edges to teach it.</source>
        <translation>Not taught: it moves no detector. Move its regions onto the part&apos;s edges to teach it.</translation>
    </message>
    <message>
        <source>m_Move the pattern region to teach a pattern</source>
        <translation>Move the pattern region to teach a pattern</translation>
    </message>
    <message>
        <source>m_Inavalid Pattern</source>
        <translation>Invalid pattern</translation>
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
        <source>m_LeftToRight</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <source>m_MinScore</source>
        <translation>Minimum score</translation>
    </message>
    <message>
        <source>m_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>m_Num Level</source>
        <translation>Pyramid levels</translation>
    </message>
    <message>
        <source>m_NumRay</source>
        <translation>Number of rays</translation>
    </message>
    <message>
        <source>m_Overall result</source>
        <translation>Overall result</translation>
    </message>
    <message>
        <source>m_Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>m_Pattern</source>
        <translation>Pattern</translation>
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
        <translation>Horizontal result</translation>
    </message>
    <message>
        <source>m_Result Vertical</source>
        <translation>Vertical result</translation>
    </message>
    <message>
        <source>m_RightToLeft</source>
        <translation>Right to left</translation>
    </message>
    <message>
        <source>m_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>m_Save As</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>m_Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>m_Score Horizontal</source>
        <translation>Horizontal score</translation>
    </message>
    <message>
        <source>m_Score Vertical</source>
        <translation>Vertical score</translation>
    </message>
    <message>
        <source>m_Score horz.</source>
        <translation>Horizontal score</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>m_Score vert.</source>
        <translation>Vertical score</translation>
    </message>
    <message>
        <source>m_Search order</source>
        <translation>Search order</translation>
    </message>
    <message>
        <source>m_Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>m_StepPattern</source>
        <translation>Pattern step</translation>
    </message>
    <message>
        <source>m_The parameter settings may cause longer execution time!</source>
        <translation>These settings may make the execution time longer!</translation>
    </message>
    <message>
        <source>m_The parameter settings may cause longer execution time! The previous value is set</source>
        <translation>These settings would make the execution time too long! The previous value was restored.</translation>
    </message>
    <message>
        <source>m_The pattern could not be saved: %1</source>
        <translation>The pattern could not be saved: %1</translation>
    </message>
    <message>
        <source>m_Thershold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>m_This File is write-protected.Do you want to overwrite it?</source>
        <translation>This file is write-protected. Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>m_Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>m_TopToBottom</source>
        <translation>Top to bottom</translation>
    </message>
    <message>
        <source>m_Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>m_Ver. Position</source>
        <translation>Vertical position</translation>
    </message>
    <message>
        <source>m_Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>m_Vertical.only</source>
        <translation>Vertical only</translation>
    </message>
    <message>
        <source>m_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>m_dark/light</source>
        <translation>Dark/light</translation>
    </message>
    <message>
        <source>m_light/dark</source>
        <translation>Light/dark</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
</context>
</TS>
