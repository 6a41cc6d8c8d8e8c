# The blob detector: instance, parameter forms, feature catalogue and UI.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlobCatalogue.h ${CMAKE_CURRENT_LIST_DIR}/BlobCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlobUiSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBinarizationTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBinarizationTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorFilterTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorFilterTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfoData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CBlobImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBlobResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobShapeFitTabs.h ${CMAKE_CURRENT_LIST_DIR}/CBlobShapeFitTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobSortingTabs.h ${CMAKE_CURRENT_LIST_DIR}/CBlobSortingTabs.cpp)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
