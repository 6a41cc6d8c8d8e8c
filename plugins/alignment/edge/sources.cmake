# Edge alignment: info, overlay and tool entry.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignment.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
