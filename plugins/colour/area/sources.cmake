# The colour area detector: info and tool entry.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorAreaDetector.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
