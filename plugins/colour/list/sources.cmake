# The colour list detector: instance, overlay, tool entry, its tab host, select tab with its cell delegate, and result view.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CColorListImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorSelectTab.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorSelectTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorDetectorTabDelegate.h ${CMAKE_CURRENT_LIST_DIR}/CColorDetectorTabDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CColorListResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CListChannelWidget.h ${CMAKE_CURRENT_LIST_DIR}/CListChannelWidget.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
