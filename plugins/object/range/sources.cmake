# The brightness and contrast (grey-value range) detectors: infos, instances and UI.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CBrightnessDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBrightnessImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CBrightnessImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContrastDetector.h ${CMAKE_CURRENT_LIST_DIR}/CContrastDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CContrastDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContrastImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CContrastImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRangeDetector.h ${CMAKE_CURRENT_LIST_DIR}/CRangeDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRangeDetectorWords.h
  ${CMAKE_CURRENT_LIST_DIR}/CRangeImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CRangeImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RangeUiSupport.h)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
