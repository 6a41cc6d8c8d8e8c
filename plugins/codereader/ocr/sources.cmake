# The text reader (OCR): info, parameter blocks, overlay, tool entry, tabs and result widget.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderInfo.h ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrDetector.h ${CMAKE_CURRENT_LIST_DIR}/COcrDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/COcrQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/COcrResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrThresholdingTabs.h ${CMAKE_CURRENT_LIST_DIR}/COcrThresholdingTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrTextModelTabs.h ${CMAKE_CURRENT_LIST_DIR}/COcrTextModelTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COcrClassificationTab.h ${CMAKE_CURRENT_LIST_DIR}/COcrClassificationTab.cpp)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
