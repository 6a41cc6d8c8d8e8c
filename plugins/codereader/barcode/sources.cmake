# The barcode reader: info, tool entry, tab host, tabs, result view and overlay.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BarCodeUiSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarcodeRefStringParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CBarcodeRefStringParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarcodeQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/CBarcodeQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorParamTab1.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorParamTab1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorStructureTab.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorStructureTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderResultWidget.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
