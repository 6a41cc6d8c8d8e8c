# Grey-level and caliper detectors of the object plug-in.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetector.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorUI.cpp)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorInfo.cpp)
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialog.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialog.cpp)
target_sources(QJ PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetector.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetector.cpp)
