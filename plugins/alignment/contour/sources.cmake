# Contour alignment: info, overlay, parameter tab and tool entry.
target_sources(Alignment PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentInfo.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignmentParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CContourAlignment.h ${CMAKE_CURRENT_LIST_DIR}/CContourAlignment.cpp)
target_include_directories(Alignment PUBLIC ${CMAKE_CURRENT_LIST_DIR})
