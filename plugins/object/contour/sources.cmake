# Contour (shape-matching) and pattern-matching (correlation) detectors.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CContourDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingDetectorInfo.cpp)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorUI.h ${CMAKE_CURRENT_LIST_DIR}/CMatchingDetectorUI.cpp)
