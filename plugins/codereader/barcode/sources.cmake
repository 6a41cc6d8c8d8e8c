# The barcode reader: info, tool entry, tab host and tabs.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderTabs.h ${CMAKE_CURRENT_LIST_DIR}/CBarCodeReaderTabs.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
