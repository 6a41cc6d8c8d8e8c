# The configuration UI of the code readers: tool entries, tab hosts, tabs and result widgets.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodeReaderUi.h
  ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderDetector.h ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderTabs.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderRefStringTab.h ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderRefStringTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeTabs.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderResultWidgets.h ${CMAKE_CURRENT_LIST_DIR}/CCodeReaderResultWidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrDetector.h ${CMAKE_CURRENT_LIST_DIR}/COcrDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/COcrQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/COcrResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrThresholdingTabs.h ${CMAKE_CURRENT_LIST_DIR}/COcrThresholdingTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrTextModelTabs.h ${CMAKE_CURRENT_LIST_DIR}/COcrTextModelTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrClassificationTab.h ${CMAKE_CURRENT_LIST_DIR}/COcrClassificationTab.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
