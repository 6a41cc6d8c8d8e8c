# Contour (shape-matching) and pattern-matching (correlation) detectors.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CContourDetector.h
  ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CContourImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourResultWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/CCountourDetectorParamTab.h
  ${CMAKE_CURRENT_LIST_DIR}/CCountourDetectorParamTab1.h
  ${CMAKE_CURRENT_LIST_DIR}/CCountourDetectorParamTab2.h ${CMAKE_CURRENT_LIST_DIR}/CCountourDetectorParamTab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingAngleTab.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingAngleTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetector.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingInspectionTab.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingInspectionTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetector.h
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingParamTab.h
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingParamTab2.h
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingResultWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/MatchingUiSupport.h)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
