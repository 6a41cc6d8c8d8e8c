# Pattern-matching alignment: info, overlay, parameter tab, tool entry, tab host and result view.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CPatternAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentWidget.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentResultUI.h ${CMAKE_CURRENT_LIST_DIR}/CPatternMatchingAlignmentResultUI.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
