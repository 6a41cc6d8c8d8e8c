# Build time: most of a first build is the compiler reading the same Qt, OpenCV and
# framework headers again for every source. The large targets therefore precompile those
# headers once per target, and the libraries whose sources keep their file-local names
# apart compile in unity batches (several sources in one compiler run). Symbols keep their
# visibility: a batch belongs to one target, with that target's flags, definitions and
# hidden visibility.
option(ZENTO_FAST_BUILD "Precompiled headers and unity batches for the large targets" ON)

# ccache and precompiled headers: the time macros and defines ahead of the header cannot be
# seen through a precompiled header, and the header is newer than the compile that uses it.
if(ZENTO_CCACHE)
  set(_zento_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZENTO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zento_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zento_ccache})
endif()

# Headers nearly every widget source of the framework, the plug-ins and the programs reads.
set(ZENTO_PCH_QT
  <algorithm> <cmath> <functional> <map> <memory> <vector>
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QVector>
  <QtCore/QMap> <QtCore/QHash> <QtCore/QVariant> <QtCore/QDebug> <QtCore/QCoreApplication>
  <QtCore/QTimer> <QtCore/QPointer>
  <QtGui/QImage> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QColor> <QtGui/QFont>
  <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QGridLayout> <QtWidgets/QBoxLayout>
  <QtWidgets/QComboBox> <QtWidgets/QCheckBox> <QtWidgets/QLineEdit> <QtWidgets/QPushButton>
  <QtWidgets/QSpinBox> <QtWidgets/QGroupBox> <QtWidgets/QDialog> <QtWidgets/QMainWindow>)
# The libraries below the widgets.
set(ZENTO_PCH_QTCORE
  <algorithm> <functional> <map> <memory> <vector>
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QVector>
  <QtCore/QMap> <QtCore/QHash> <QtCore/QVariant> <QtCore/QDebug> <QtCore/QByteArray>)
# The machine-vision sources: OpenCV's core and image processing.
set(ZENTO_PCH_CV
  <algorithm> <cmath> <cstdint> <cstring> <map> <memory> <mutex> <string> <vector>
  <opencv2/core.hpp> <opencv2/imgproc.hpp>)

# zento_fast_build(<target> [PCH <headers...>] [UNITY <batch size>] [SPLIT_MOC]): precompiled
# headers and unity batches for one target, when ZENTO_FAST_BUILD is on. A source that
# cannot share a batch (file-local names that clash) sets SKIP_UNITY_BUILD_INCLUSION.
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
  if(F_PCH)
    target_precompile_headers(${target} PRIVATE ${F_PCH})
    if(ZENTO_CLANG AND ZENTO_CCACHE)
      # ccache caches clang's users of a precompiled header only without its time stamp
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  if(F_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${F_UNITY})
  endif()
endfunction()
