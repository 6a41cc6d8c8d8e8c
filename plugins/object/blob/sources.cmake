# The blob detector: instance, parameter forms, feature catalogue and UI.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlobCatalogue.h ${CMAKE_CURRENT_LIST_DIR}/BlobCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlobShapeFitSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/BlobSortingSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/BlobUiSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBandTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBandTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBinarizationTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorBinarizationTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorCircle1Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorDent1Tab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorDent1Tab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorEllipse2Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorFilterTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorFilterTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorInfoData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangle2Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangle3Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangle5Tab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangle5Tab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangleTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorRectangleTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorSortingTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorSortingTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorTest1Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorTest2Tab.h
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorTestTab.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorTestTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBlobDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CBlobImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlobResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBlobResultWidget.cpp)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
