# Build time: most of a first build is the compiler reading the same Qt, OpenCV and
# standard headers again for every source. Two precompiled headers are therefore built once
# each and reused by every library of their kind, and the libraries compile in unity batches
# (several sources in one compiler run). Symbols keep their visibility: a batch belongs to
# one target, with that target's flags, definitions and hidden visibility.
option(ZENTO_FAST_BUILD "Shared precompiled headers and unity batches for the libraries" ON)
# A unity batch lets a source use what an earlier source of its batch included: a build that
# checks that every source compiles on its own turns the batches off.
option(ZENTO_UNITY_BUILD "Unity batches (only with ZENTO_FAST_BUILD)" ON)

# ccache and precompiled headers: the time macros and defines ahead of the header cannot be
# seen through a precompiled header, and the header is newer than the compile that uses it.
if(ZENTO_CCACHE)
  set(_zento_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZENTO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zento_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zento_ccache})
endif()

# The headers nearly every source of the libraries with Qt code reads.
set(ZENTO_PCH_QT
  <algorithm> <cmath> <functional> <map> <memory> <vector>
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QVector>
  <QtCore/QMap> <QtCore/QHash> <QtCore/QVariant> <QtCore/QDebug> <QtCore/QCoreApplication>
  <QtCore/QTimer> <QtCore/QPointer> <QtCore/QByteArray>
  <QtGui/QImage> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QColor> <QtGui/QFont>
  <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QGridLayout> <QtWidgets/QBoxLayout>
  <QtWidgets/QComboBox> <QtWidgets/QCheckBox> <QtWidgets/QLineEdit> <QtWidgets/QPushButton>
  <QtWidgets/QSpinBox> <QtWidgets/QGroupBox> <QtWidgets/QDialog> <QtWidgets/QMainWindow>)
# The vision libraries (machine-vision library and algorithms): OpenCV's core and image
# processing. They never see Qt's headers, whose keywords (emit, slots) are macros that
# would turn their names of the same spelling into something else without a word.
set(ZENTO_PCH_CV
  <algorithm> <array> <cmath> <cstdint> <cstring> <limits> <map> <memory> <mutex> <new>
  <string> <vector>
  <opencv2/core.hpp> <opencv2/imgproc.hpp>)

# A precompiled header is used only by compiles with the flags it was made with and every
# name it was made with defined the same way (otherwise gcc warns, -Winvalid-pch, an error
# with -Werror, and reads the headers instead): each is made by a holder target with the
# project's flags and definitions and the include paths of the libraries it stands for, and
# its users are libraries (position-independent, as the holder) that add no compile options
# of their own.
if(ZENTO_FAST_BUILD)
  set(_zento_pch_stub ${CMAKE_BINARY_DIR}/zento_pch/stub.cpp)
  file(CONFIGURE OUTPUT ${_zento_pch_stub} CONTENT "// holds a precompiled header\n")
  # Qt's headers and its definition of a release build, but not the QT_<module>_LIB names:
  # gcc takes a header only where every name defined for it is defined again, and a library
  # without widgets has no QT_WIDGETS_LIB.
  add_library(zento_pch_qt OBJECT ${_zento_pch_stub})
  foreach(_m Core Gui Widgets)
    target_include_directories(zento_pch_qt SYSTEM PRIVATE $<TARGET_PROPERTY:Qt5::${_m},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_definitions(zento_pch_qt PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  target_compile_options(zento_pch_qt PRIVATE $<TARGET_PROPERTY:Qt5::Core,INTERFACE_COMPILE_OPTIONS>)
  target_precompile_headers(zento_pch_qt PRIVATE ${ZENTO_PCH_QT})
  find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc)
  add_library(zento_pch_cv OBJECT ${_zento_pch_stub})
  target_link_libraries(zento_pch_cv PRIVATE opencv_core opencv_imgproc)
  target_precompile_headers(zento_pch_cv PRIVATE ${ZENTO_PCH_CV})
  foreach(_holder zento_pch_qt zento_pch_cv)
    set_target_properties(${_holder} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
    if(ZENTO_CLANG AND ZENTO_CCACHE)
      # ccache caches clang's users of a precompiled header only without its time stamp
      target_compile_options(${_holder} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endforeach()
endif()

# zento_fast_build(<target> [PCH QT|CV] [UNITY <batch size>] [SPLIT_MOC]): the shared
# precompiled header of that kind and unity batches for one library, when ZENTO_FAST_BUILD
# is on. A source that cannot share a batch (file-local names that clash) sets
# SKIP_UNITY_BUILD_INCLUSION.
# SPLIT_MOC: the meta-object code of each header compiles as a source of its own (and so
# joins the unity batches) instead of in the one combined file that automatic moc makes,
# which alone took longer than any other step of a large plug-in. Only for targets whose
# .cpp files hold no Q_OBJECT class and include no moc file.
function(zento_fast_build target)
  cmake_parse_arguments(F "SPLIT_MOC" "UNITY" "PCH" ${ARGN})
  if(NOT ZENTO_FAST_BUILD)
    return()
  endif()
  if(F_SPLIT_MOC)
    get_target_property(_srcs ${target} SOURCES)
    set(_headers)
    foreach(_src ${_srcs})
      if(_src MATCHES "\\.h$")
        get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(STRINGS ${_abs} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(_meta)
          list(APPEND _headers ${_abs})
        else()
          # a header that gains a meta-object class is seen on the next build
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_abs})
        endif()
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    qt5_wrap_cpp(_mocs ${_headers} TARGET ${target})
    target_sources(${target} PRIVATE ${_mocs})
  endif()
  list(LENGTH F_PCH _n)
  if(_n GREATER 1)
    # a header list of the target's own
    target_precompile_headers(${target} PRIVATE ${F_PCH})
  elseif(F_PCH)
    string(TOLOWER ${F_PCH} _kind)
    if(NOT TARGET zento_pch_${_kind})
      message(FATAL_ERROR "zento_fast_build(${target}): no precompiled header of kind ${F_PCH} (QT or CV)")
    endif()
    get_target_property(_type ${target} TYPE)
    if(NOT _type MATCHES "^(SHARED|STATIC|OBJECT)_LIBRARY$")
      # a program compiles position-independent for an executable, not as the holder does
      message(FATAL_ERROR "zento_fast_build(${target}): the shared precompiled headers are for libraries")
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(${target} REUSE_FROM zento_pch_${_kind})
  endif()
  if(F_UNITY AND ZENTO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${F_UNITY})
  endif()
endfunction()
