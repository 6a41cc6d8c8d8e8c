# The data code reader: info, tool entry, tab host and tabs.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDataCodeTabs.h ${CMAKE_CURRENT_LIST_DIR}/CDataCodeTabs.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
