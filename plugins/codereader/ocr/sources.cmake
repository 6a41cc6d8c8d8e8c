# The text reader (OCR): info, parameter blocks, overlay, tool entry, tab host, tabs and result widget.
target_sources(XW PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderInfo.h ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COPticalCharacterReaderBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterDetector.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharcaterReaderDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharcaterReaderDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationMethod.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationMethod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COCRSegmentationThresholding.h ${CMAKE_CURRENT_LIST_DIR}/COCRSegmentationThresholding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COCRSegmentationThresholding2.h ${CMAKE_CURRENT_LIST_DIR}/COCRSegmentationThresholding2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationTab1.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationTab1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationTab2.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderSegmentationTab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderClassificationTab.h ${CMAKE_CURRENT_LIST_DIR}/COpticalCharacterReaderClassificationTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COCRQualityTab.h ${CMAKE_CURRENT_LIST_DIR}/COCRQualityTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COCRResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/COCRResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OcrUiSupport.h)
target_include_directories(XW PUBLIC ${CMAKE_CURRENT_LIST_DIR})
