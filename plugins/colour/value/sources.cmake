# The colour value detector: instance, overlay, tool entry, its tab host and tab, and result view.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorValueResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CColorValueResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CChannelWidget.h ${CMAKE_CURRENT_LIST_DIR}/CChannelWidget.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
