# Precompiled headers for the heavy outside headers nearly every file pays
# for: the standard library, Qt and GoogleTest. Each kind is compiled once, in
# a small holder target, and every target of that kind reuses it (REUSE_FROM),
# so a clean build parses them a handful of times instead of once per file.
#
# GCC takes a precompiled header only when the file's -D set holds the one the
# header was made with and the PIC setting matches. The holders therefore link
# the least of what their users link (the Qt and GoogleTest targets bring their
# defines), and are built position independent like every library here. A
# header that cannot be taken is reported (-Winvalid-pch) and the compiler
# reads the headers as text: a mismatch costs time, never a wrong build.
#
# Only GCC builds use them; the clang builds (make sanitize, make fuzz) are
# left as they were.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VANTREL_SANITIZE AND NOT VANTREL_FUZZ)
  set(vantrel_pch_default ON)
else()
  set(vantrel_pch_default OFF)
endif()
option(VANTREL_PCH "Precompiled headers for the standard library, Qt and GoogleTest"
       ${vantrel_pch_default})

# Headers by kind. A header costs every file that takes it the time to load
# it, so each kind holds only what most files of that kind include anyway (as
# counted from the sources' include trees), not whole modules. No <iostream>:
# it would add a static initialiser to every file.
set(vantrel_pch_std
  <algorithm> <cmath> <cstdint> <cstdio> <cstring> <ctime> <deque> <limits> <optional>
  <string> <utility> <vector>)
set(vantrel_pch_core_std
  <algorithm> <cmath> <cstdio> <ctime> <deque> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <vector>)
set(vantrel_pch_qtcore
  <QByteArray> <QDateTime> <QDir> <QFile> <QString> <QStringList> <QVariant>)
set(vantrel_pch_qtgui <QColor> <QImage> <QRect>)
set(vantrel_pch_qtwidgets
  <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QLabel> <QLineEdit> <QMdiSubWindow> <QPointer> <QPushButton> <QTableView>
  <QVBoxLayout> <QWidget>)
set(vantrel_pch_gtest <gtest/gtest.h> <QFileInfo> <QTemporaryDir>)

# A holder: an object library of one empty file that makes the header and
# carries the usage requirements (defines, include folders) of its kind.
function(vantrel_pch_holder name)
  cmake_parse_arguments(arg "" "" "LINKS;HEADERS" ${ARGN})
  set(stub ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Holds the precompiled header ${name}.\n")
  endif()
  add_library(${name} OBJECT ${stub})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

if(VANTREL_PCH)
  set(core_headers ${vantrel_pch_core_std} ${vantrel_pch_qtcore})
  set(gui_headers ${core_headers} ${vantrel_pch_qtgui})
  set(widget_headers ${gui_headers} ${vantrel_pch_qtwidgets})
  vantrel_pch_holder(vantrel_pch_std HEADERS ${vantrel_pch_std})
  vantrel_pch_holder(vantrel_pch_core LINKS Qt6::Core HEADERS ${core_headers})
  vantrel_pch_holder(vantrel_pch_gui LINKS Qt6::Gui HEADERS ${gui_headers})
  vantrel_pch_holder(vantrel_pch_widgets LINKS Qt6::Widgets HEADERS ${widget_headers})
  vantrel_pch_holder(vantrel_pch_test_core LINKS Qt6::Core GTest::gtest
    HEADERS ${vantrel_pch_std} <QString> ${vantrel_pch_gtest})
  vantrel_pch_holder(vantrel_pch_test_gui LINKS Qt6::Gui GTest::gtest
    HEADERS ${gui_headers} ${vantrel_pch_gtest})
  vantrel_pch_holder(vantrel_pch_test_widgets LINKS Qt6::Widgets GTest::gtest
    HEADERS ${widget_headers} ${vantrel_pch_gtest} <QApplication>)
endif()

# vantrel_use_pch(target kind): the target takes the header of that kind
# (std, core, gui, widgets, test_core, test_gui, test_widgets). The kind must
# not hold more than the target links: core code gets no widget headers.
function(vantrel_use_pch target kind)
  if(VANTREL_PCH)
    target_precompile_headers(${target} REUSE_FROM vantrel_pch_${kind})
  endif()
endfunction()

# For a test program, from what it links: the widest Qt module among its
# libraries, with GoogleTest. A program built without position independent
# code (no Qt in it) cannot take a shared header and makes its own.
function(vantrel_use_test_pch target)
  if(NOT VANTREL_PCH)
    return()
  endif()
  set(widgets vantrel_app vantrel_gui vantrel_controls ketrion2_lib support_qt)
  set(gui vantrel_core)
  set(core vantrel_common vantrel_models)
  foreach(kind widgets gui core)
    foreach(lib IN LISTS ${kind})
      if(lib IN_LIST ARGN)
        vantrel_use_pch(${target} test_${kind})
        return()
      endif()
    endforeach()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${vantrel_pch_std} <gtest/gtest.h>)
endfunction()
