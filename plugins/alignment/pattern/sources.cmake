# Pattern-matching alignment: info, overlay, parameter tab and tool entry.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CPatternAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignment.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
