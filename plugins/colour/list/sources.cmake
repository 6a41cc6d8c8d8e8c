# The colour list detector: info and tool entry.
target_sources(ZK PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CColorListDetector.h ${CMAKE_CURRENT_LIST_DIR}/CColorListDetector.cpp)
target_include_directories(ZK PUBLIC ${CMAKE_CURRENT_LIST_DIR})
