# Edge alignment: info, overlay, tool entry, tab host, parameter tab and result view.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentWidget.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentResultUI.h ${CMAKE_CURRENT_LIST_DIR}/CEdgeAlignmentResultUI.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
