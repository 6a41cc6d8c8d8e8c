# The colour value detector: info, overlay and tool entry.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueImageWidgetOverlay.h
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetector.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
