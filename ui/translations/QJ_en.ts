<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Zento</name>
    <message>
        <source>m_%1 Files (*.%2)</source>
        <translation>%1 files (*.%2)</translation>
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
        <translation>Absolute threshold</translation>
    </message>
    <message>
        <source>m_Absolute threshold_Label</source>
        <translation>Threshold (grey value)</translation>
    </message>
    <message>
        <source>m_Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>m_AngleSmoothing</source>
        <translation>Angle smoothing</translation>
    </message>
    <message>
        <source>m_AngleStartAngleExtent</source>
        <translation>Angle range (from, to)</translation>
    </message>
    <message>
        <source>m_AngleStep</source>
        <translation>Angle step</translation>
    </message>
    <message>
        <source>m_AngleTolerance</source>
        <translation>Angle tolerance</translation>
    </message>
    <message>
        <source>m_Area</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>m_AreaIncludingHoles</source>
        <translation>Area including holes</translation>
    </message>
    <message>
        <source>m_Ascending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>m_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>m_Average</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>m_Binarization</source>
        <translation>Binarization</translation>
    </message>
    <message>
        <source>m_Blob contour</source>
        <translation>Blob contour</translation>
    </message>
    <message>
        <source>m_BlobOverlay_SwitchToContourOverlay</source>
        <translation>Show blob contours</translation>
    </message>
    <message>
        <source>m_Blobs</source>
        <translation>Blobs</translation>
    </message>
    <message>
        <source>m_Boundary Blobs</source>
        <translation>Blobs at the border</translation>
    </message>
    <message>
        <source>m_Bright</source>
        <translation>Bright</translation>
    </message>
    <message>
        <source>m_Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>m_Caliper</source>
        <translation>Caliper</translation>
    </message>
    <message>
        <source>m_Caliper results</source>
        <translation>Caliper results</translation>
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
        <source>m_Circle1</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>m_Circle1_Abbreviation</source>
        <translation>Circ</translation>
    </message>
    <message>
        <source>m_Circumference</source>
        <translation>Circumference</translation>
    </message>
    <message>
        <source>m_ColCenter</source>
        <translation>Centre column</translation>
    </message>
    <message>
        <source>m_ColCenterOfGravity</source>
        <translation>Centre of gravity column</translation>
    </message>
    <message>
        <source>m_Compactness</source>
        <translation>Compactness</translation>
    </message>
    <message>
        <source>m_Contour</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>m_ContourLength</source>
        <translation>Contour length</translation>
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
        <source>m_CurveLeftMax</source>
        <translation>Maximum left curvature</translation>
    </message>
    <message>
        <source>m_CurveRightMax</source>
        <translation>Maximum right curvature</translation>
    </message>
    <message>
        <source>m_Dark</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>m_Dark-&gt;light</source>
        <translation>Dark -&gt; light</translation>
    </message>
    <message>
        <source>m_DefectCol</source>
        <translation>Defect column</translation>
    </message>
    <message>
        <source>m_DefectNumber</source>
        <translation>Number of defects</translation>
    </message>
    <message>
        <source>m_DefectRow</source>
        <translation>Defect row</translation>
    </message>
    <message>
        <source>m_DefectSize</source>
        <translation>Defect size</translation>
    </message>
    <message>
        <source>m_DefectSizeMin</source>
        <translation>Minimum defect size</translation>
    </message>
    <message>
        <source>m_DefectTotalSize</source>
        <translation>Total defect size</translation>
    </message>
    <message>
        <source>m_Delta Positions</source>
        <translation>Position offsets</translation>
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
        <source>m_Dent1</source>
        <translation>Dent</translation>
    </message>
    <message>
        <source>m_Dent1_Abbreviation</source>
        <translation>Dent</translation>
    </message>
    <message>
        <source>m_DentInwardMax</source>
        <translation>Maximum inward dent</translation>
    </message>
    <message>
        <source>m_DentOutwardMax</source>
        <translation>Maximum outward dent</translation>
    </message>
    <message>
        <source>m_Descending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>m_Detector</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>m_DeviationAbsMax</source>
        <translation>Maximum absolute deviation</translation>
    </message>
    <message>
        <source>m_DeviationAbsMean</source>
        <translation>Mean absolute deviation</translation>
    </message>
    <message>
        <source>m_DeviationAbsStddev</source>
        <translation>Standard deviation of absolute deviation</translation>
    </message>
    <message>
        <source>m_DeviationMax</source>
        <translation>Maximum deviation</translation>
    </message>
    <message>
        <source>m_DeviationMin</source>
        <translation>Minimum deviation</translation>
    </message>
    <message>
        <source>m_Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>m_Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>m_Distance mode</source>
        <translation>Distance mode</translation>
    </message>
    <message>
        <source>m_Dynamic threshold</source>
        <translation>Dynamic threshold</translation>
    </message>
    <message>
        <source>m_Eccentricity</source>
        <translation>Eccentricity</translation>
    </message>
    <message>
        <source>m_Edge strength</source>
        <translation>Edge strength</translation>
    </message>
    <message>
        <source>m_Edge1 pos. X</source>
        <translation>Edge 1 position X</translation>
    </message>
    <message>
        <source>m_Edge1 pos. Y</source>
        <translation>Edge 1 position Y</translation>
    </message>
    <message>
        <source>m_Edge1 score</source>
        <translation>Edge 1 score</translation>
    </message>
    <message>
        <source>m_Edge2 pos. X</source>
        <translation>Edge 2 position X</translation>
    </message>
    <message>
        <source>m_Edge2 pos. Y</source>
        <translation>Edge 2 position Y</translation>
    </message>
    <message>
        <source>m_Edge2 score</source>
        <translation>Edge 2 score</translation>
    </message>
    <message>
        <source>m_EdgeletRadius</source>
        <translation>Edgelet radius</translation>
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
        <source>m_Ellipse1</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>m_Ellipse1_Abbreviation</source>
        <translation>Ell</translation>
    </message>
    <message>
        <source>m_Ellipse2</source>
        <translation>Ellipse (fitted)</translation>
    </message>
    <message>
        <source>m_Ellipse2_Abbreviation</source>
        <translation>Ell2</translation>
    </message>
    <message>
        <source>m_Execution time</source>
        <translation>Execution time</translation>
    </message>
    <message>
        <source>m_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>m_Fit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>m_Free shape</source>
        <translation>Free shape</translation>
    </message>
    <message>
        <source>m_Greediness</source>
        <translation>Greediness</translation>
    </message>
    <message>
        <source>m_GreyLevelMinMax</source>
        <translation>Grey level (min., max.)</translation>
    </message>
    <message>
        <source>m_HeadTail_Area</source>
        <translation>Head/tail area</translation>
    </message>
    <message>
        <source>m_HeadTail_AreaNorm</source>
        <translation>Head/tail area (normalised)</translation>
    </message>
    <message>
        <source>m_HeadTail_Contour</source>
        <translation>Head/tail contour</translation>
    </message>
    <message>
        <source>m_HeadTail_ContourNorm</source>
        <translation>Head/tail contour (normalised)</translation>
    </message>
    <message>
        <source>m_Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>m_Histogram</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>m_Hor. Position</source>
        <translation>Horizontal position</translation>
    </message>
    <message>
        <source>m_Inavalid Pattern</source>
        <translation>Invalid pattern</translation>
    </message>
    <message>
        <source>m_Inside</source>
        <translation>Inside</translation>
    </message>
    <message>
        <source>m_Inspection</source>
        <translation>Inspection</translation>
    </message>
    <message>
        <source>m_Interpolation</source>
        <translation>Interpolation</translation>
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
        <source>m_InverseAnisometry</source>
        <translation>Inverse anisometry</translation>
    </message>
    <message>
        <source>m_Light-&gt;dark</source>
        <translation>Light -&gt; dark</translation>
    </message>
    <message>
        <source>m_Locate object by greyscale pattern</source>
        <translation>Locate an object by its grey-value pattern</translation>
    </message>
    <message>
        <source>m_Locate object by object contours</source>
        <translation>Locate an object by its contours</translation>
    </message>
    <message>
        <source>m_Mask overlay</source>
        <translation>Mask overlay</translation>
    </message>
    <message>
        <source>m_MaxOverlap</source>
        <translation>Maximum overlap</translation>
    </message>
    <message>
        <source>m_Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>m_Measure blob properties in the captured image</source>
        <translation>Measure blob properties in the captured image</translation>
    </message>
    <message>
        <source>m_Measure geometric properties in the captured image</source>
        <translation>Measure distances and widths between edges in the captured image</translation>
    </message>
    <message>
        <source>m_Median</source>
        <translation>Median</translation>
    </message>
    <message>
        <source>m_MinScore</source>
        <translation>Minimum score</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>m_Not selected</source>
        <translation>Not selected</translation>
    </message>
    <message>
        <source>m_NotSelected</source>
        <translation>Not selected</translation>
    </message>
    <message>
        <source>m_Num Level</source>
        <translation>Pyramid levels</translation>
    </message>
    <message>
        <source>m_NumBlob</source>
        <translation>Number of blobs</translation>
    </message>
    <message>
        <source>m_NumLevels</source>
        <translation>Pyramid levels</translation>
    </message>
    <message>
        <source>m_Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>m_Number of blobs</source>
        <translation>Number of blobs</translation>
    </message>
    <message>
        <source>m_The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</source>
        <translation>The search region reaches beyond the image: nothing was searched. Move it into the image or make it smaller.</translation>
    </message>
    <message>
        <source>m_The pattern region reaches out of the search region: not searched. Move it inside, or widen the search region.</source>
        <translation>The pattern region reaches out of the search region: not searched. Move it inside, or widen the search region.</translation>
    </message>
    <message>
        <source>m_Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>m_Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>m_Orientation180</source>
        <translation>Orientation (180°)</translation>
    </message>
    <message>
        <source>m_Orientation360</source>
        <translation>Orientation (360°)</translation>
    </message>
    <message>
        <source>m_Output Data</source>
        <translation>Output data</translation>
    </message>
    <message>
        <source>m_Outside</source>
        <translation>Outside</translation>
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
        <source>m_Pattern</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>m_PatternMatching</source>
        <translation>Pattern matching</translation>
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
        <translation>Position control</translation>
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
        <translation>Position control</translation>
    </message>
    <message>
        <source>m_PositionSmoothing</source>
        <translation>Position smoothing</translation>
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
        <translation>Primary</translation>
    </message>
    <message>
        <source>m_Primary AND Secondary</source>
        <translation>Primary AND secondary</translation>
    </message>
    <message>
        <source>m_Probe</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>m_Probe %1</source>
        <translation>Probe %1</translation>
    </message>
    <message>
        <source>m_Probe type</source>
        <translation>Probe type</translation>
    </message>
    <message>
        <source>m_Probe1Setting</source>
        <translation>Probe 1 settings</translation>
    </message>
    <message>
        <source>m_Probe2Setting</source>
        <translation>Probe 2 settings</translation>
    </message>
    <message>
        <source>m_ProbeSetting</source>
        <translation>Probe settings</translation>
    </message>
    <message>
        <source>m_Processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>m_Processing I</source>
        <translation>Processing I</translation>
    </message>
    <message>
        <source>m_Processing II</source>
        <translation>Processing II</translation>
    </message>
    <message>
        <source>m_ROI Type</source>
        <translation>Region type</translation>
    </message>
    <message>
        <source>m_Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>m_Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>m_Rectangle1</source>
        <translation>Rectangle (axis-parallel)</translation>
    </message>
    <message>
        <source>m_Rectangle1_Abbreviation</source>
        <translation>Rect1</translation>
    </message>
    <message>
        <source>m_Rectangle2</source>
        <translation>Rectangle (oriented)</translation>
    </message>
    <message>
        <source>m_Rectangle2_Abbreviation</source>
        <translation>Rect2</translation>
    </message>
    <message>
        <source>m_Rectangle3</source>
        <translation>Rectangle (convex hull)</translation>
    </message>
    <message>
        <source>m_Rectangle3_Abbreviation</source>
        <translation>Rect3</translation>
    </message>
    <message>
        <source>m_Rectangle5</source>
        <translation>Rectangle (inner)</translation>
    </message>
    <message>
        <source>m_Rectangle5_Abbreviation</source>
        <translation>Rect5</translation>
    </message>
    <message>
        <source>m_Reference detector</source>
        <translation>Reference detector</translation>
    </message>
    <message>
        <source>m_Reference value</source>
        <translation>Reference value</translation>
    </message>
    <message>
        <source>m_Relative scaling</source>
        <translation>Relative scaling</translation>
    </message>
    <message>
        <source>m_Relative threshold</source>
        <translation>Relative threshold</translation>
    </message>
    <message>
        <source>m_Relative threshold_Label</source>
        <translation>Threshold (relative to the reference)</translation>
    </message>
    <message>
        <source>m_Result for Logical Conjunction</source>
        <translation>Result for the logical combination</translation>
    </message>
    <message>
        <source>m_RowCenter</source>
        <translation>Centre row</translation>
    </message>
    <message>
        <source>m_RowCenterOfGravity</source>
        <translation>Centre of gravity row</translation>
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
        <source>m_Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>m_ScaleMinMax</source>
        <translation>Scale (min., max.)</translation>
    </message>
    <message>
        <source>m_ScaleStep</source>
        <translation>Scale step</translation>
    </message>
    <message>
        <source>m_Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>m_Score %1</source>
        <translation>Score %1</translation>
    </message>
    <message>
        <source>m_Score value</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>m_Search Region</source>
        <translation>Search region</translation>
    </message>
    <message>
        <source>m_Search ray</source>
        <translation>Search ray</translation>
    </message>
    <message>
        <source>m_Search rays</source>
        <translation>Search rays</translation>
    </message>
    <message>
        <source>m_Search region</source>
        <translation>Search region</translation>
    </message>
    <message>
        <source>m_SearchRadius</source>
        <translation>Search radius</translation>
    </message>
    <message>
        <source>m_Secondary</source>
        <translation>Secondary</translation>
    </message>
    <message>
        <source>m_Selected pixels</source>
        <translation>Selected pixels</translation>
    </message>
    <message>
        <source>m_Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>m_Sortiing order</source>
        <translation>Sorting order</translation>
    </message>
    <message>
        <source>m_Sorting</source>
        <translation>Sorting</translation>
    </message>
    <message>
        <source>m_Sorting criteria</source>
        <translation>Sorting criterion</translation>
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
        <translation>Test 1 parameter 1</translation>
    </message>
    <message>
        <source>m_Test1_Param2</source>
        <translation>Test 1 parameter 2</translation>
    </message>
    <message>
        <source>m_Test2</source>
        <translation>Test 2</translation>
    </message>
    <message>
        <source>m_Test2_Param1</source>
        <translation>Test 2 parameter 1</translation>
    </message>
    <message>
        <source>m_Test2_Param2</source>
        <translation>Test 2 parameter 2</translation>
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
        <source>m_The pattern could not be saved as %1:</source>
        <translation>The pattern could not be saved as %1:</translation>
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
        <source>m_Threshold correction factor</source>
        <translation>Threshold correction factor</translation>
    </message>
    <message>
        <source>m_ThresholdCurveRight</source>
        <translation>Right curvature threshold</translation>
    </message>
    <message>
        <source>m_ThresholdDentInward</source>
        <translation>Inward dent threshold</translation>
    </message>
    <message>
        <source>m_ThresholdDentOutward</source>
        <translation>Outward dent threshold</translation>
    </message>
    <message>
        <source>m_ThresholdDeviation</source>
        <translation>Deviation threshold</translation>
    </message>
    <message>
        <source>m_ThresholdInvert</source>
        <translation>Invert threshold</translation>
    </message>
    <message>
        <source>m_ThresholdMax</source>
        <translation>Maximum threshold</translation>
    </message>
    <message>
        <source>m_ThresholdMin</source>
        <translation>Minimum threshold</translation>
    </message>
    <message>
        <source>m_ThresholdMinMax</source>
        <translation>Threshold (min., max.)</translation>
    </message>
    <message>
        <source>m_Threshold_CurveLeft</source>
        <translation>Left curvature threshold</translation>
    </message>
    <message>
        <source>m_TooManyBlob</source>
        <translation>Too many blobs: the result lists only the first ones</translation>
    </message>
    <message>
        <source>m_Tooltip_FeatureCheckbox</source>
        <translation>Show this feature in the result</translation>
    </message>
    <message>
        <source>m_Tooltip_MispositionedReferenceDetector</source>
        <translation>The reference detector must come before this detector in the job</translation>
    </message>
    <message>
        <source>m_Tooltip_NoReferenceDetector</source>
        <translation>No reference detector is chosen</translation>
    </message>
    <message>
        <source>m_Tooltip_OneRoiWidth</source>
        <translation>One region: the width between two edges, searched from both ends inwards</translation>
    </message>
    <message>
        <source>m_Tooltip_OneRoiDistance</source>
        <translation>One region: the distance from the region's start to the first edge</translation>
    </message>
    <message>
        <source>m_Tooltip_TwoRoiWidth</source>
        <translation>Two regions facing each other: the width between their edges</translation>
    </message>
    <message>
        <source>m_Tooltip_TwoRoiDistance</source>
        <translation>Two regions searching the same way: the distance between their edges</translation>
    </message>
    <message>
        <source>m_Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>m_Unselected pixels</source>
        <translation>Unselected pixels</translation>
    </message>
    <message>
        <source>m_Ver. Position</source>
        <translation>Vertical position</translation>
    </message>
    <message>
        <source>m_Verify brightness in specified region</source>
        <translation>Check the brightness in the region</translation>
    </message>
    <message>
        <source>m_Verify contrast in specified region</source>
        <translation>Check the contrast in the region</translation>
    </message>
    <message>
        <source>m_Verify grey level in specified region</source>
        <translation>Count pixels in a grey-level range in the region</translation>
    </message>
    <message>
        <source>m_Verify grey level in specified region.</source>
        <translation>Count pixels in a grey-level range in the region.</translation>
    </message>
    <message>
        <source>m_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>m_Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>m_XYEllipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>m_XYRectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>m_n/a</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>m_px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>m_warning_job_with_invisible_blob_feature</source>
        <translation>The job uses blob features this sensor does not offer; they are kept but not shown.</translation>
    </message>
    <message>
        <source>m_°</source>
        <translation>°</translation>
    </message>
</context>
</TS>
