# The data code reader: info, tool entry, tab host, tabs, result view and overlay.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataCodeUiSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeGeneralTab.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeGeneralTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeRefStringTab.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeRefStringTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab1.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab2.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab3.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab4.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeAdvanceTab4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeResultWidget.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
