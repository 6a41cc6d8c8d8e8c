# Contour alignment: info, overlay, parameter tab, tool entry, tab host and result view.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentWidget.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentResultUI.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentResultUI.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
