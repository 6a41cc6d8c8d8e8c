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

# zento_fast_build(<target> [PCH <headers...>] [UNITY <batch size>]): precompiled headers
# and unity batches for one target, when ZENTO_FAST_BUILD is on. A source that cannot share
# a batch (file-local names that clash) sets SKIP_UNITY_BUILD_INCLUSION.
function(zento_fast_build target)
  cmake_parse_arguments(F "" "UNITY" "PCH" ${ARGN})
  if(NOT ZENTO_FAST_BUILD)
    return()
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
