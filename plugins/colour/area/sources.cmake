# The colour area detector: instance, overlay, tool entry, its tab host and tabs.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorSelectTab.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorSelectTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorBasicTab.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorBasicTab.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
