# Grey-level and caliper detectors of the object plug-in.
target_sources(QJ PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CaliperProbeImageData.h
  ${CMAKE_CURRENT_LIST_DIR}/CaliperResultSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CaliperUiSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetector.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorDistanceTab.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorDistanceTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorProbeTab.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorProbeTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperProjectionWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperProjectionWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialog.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogEdgeStrengthWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogEdgeStrengthWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogImageWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogImageWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogProbeWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultDialogProbeWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperResultWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCaliperSearchDirectionWidget.h ${CMAKE_CURRENT_LIST_DIR}/CCaliperSearchDirectionWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetector.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorWidget.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorParamTab.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorParamTab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyImageWidgetOverlay.h ${CMAKE_CURRENT_LIST_DIR}/CGreyImageWidgetOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorInfo.h ${CMAKE_CURRENT_LIST_DIR}/CGreyDetectorInfo.cpp)
target_include_directories(QJ PUBLIC ${CMAKE_CURRENT_LIST_DIR})
