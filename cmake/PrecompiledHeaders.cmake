# Precompiled headers. Nearly every source file of the program, its tests and
# benchmarks includes the same Qt headers (and the tests the test framework's),
# and parsing them is most of a file's compile time. Each kind of target reuses
# one precompiled header, built once by a small target of its own:
#   melix-pch-qt       the Qt libraries, the program and the benchmarks;
#   melix-pch-qt-test  the Qt test programs (also GoogleTest);
#   melix-pch-test     the other test programs (GoogleTest and the standard library).
# A target whose compile definitions differ from the header's still builds
# correctly: the compiler then parses the headers itself (-Winvalid-pch says so).

option(MELIX_PCH "Build with precompiled headers" ON)

set(MELIX_PCH_STD <algorithm> <functional> <map> <memory> <string> <vector>)
set(MELIX_PCH_QT
  <QObject> <QString> <QStringList> <QByteArray> <QList> <QVector> <QMap> <QHash> <QSet>
  <QVariant> <QPointer> <QTimer> <QDateTime> <QSettings> <QDebug> <QEvent>
  <QColor> <QFont> <QPainter> <QPalette> <QIcon>
  <QApplication> <QWidget> <QMainWindow> <QDialog> <QMessageBox> <QLabel> <QPushButton>
  <QToolButton> <QCheckBox> <QComboBox> <QSpinBox> <QDoubleSpinBox> <QLineEdit> <QGroupBox>
  <QTabWidget> <QBoxLayout> <QGridLayout> <QFormLayout> <QStackedWidget> <QScrollArea>
  <QMenu> <QAction>)
set(MELIX_PCH_TEST <gtest/gtest.h>)

# Every build-system target defined in dir and the folders below it.
function(melix_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    melix_collect_targets(${sub} subtargets)
    list(APPEND targets ${subtargets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether target links Qt, directly or through the project's own libraries.
function(melix_links_qt target out)
  get_property(known GLOBAL PROPERTY MELIX_LINKS_QT_${target} SET)
  if(known)
    get_property(result GLOBAL PROPERTY MELIX_LINKS_QT_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result FALSE)
  get_target_property(imported ${target} IMPORTED)
  if(NOT imported)
    get_target_property(type ${target} TYPE)
    set(libraries "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND libraries ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libraries ${interface})
    endif()
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(library MATCHES "^Qt5::")
        set(result TRUE)
        break()
      endif()
      if(TARGET ${library})
        melix_links_qt(${library} linked)
        if(linked)
          set(result TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY MELIX_LINKS_QT_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A small target that only compiles the precompiled header: a library, or a
# program for headers that programs use (they are compiled as position-
# independent executables, which the header must be built as too).
function(melix_add_pch_target name)
  cmake_parse_arguments(_pch "PROGRAM" "" "HEADERS;LIBRARIES" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Compiles the precompiled header of ${name}.\nint main() { return 0; }\n")
  endif()
  if(_pch_PROGRAM)
    add_executable(${name} ${source})
  else()
    add_library(${name} STATIC ${source})
  endif()
  target_link_libraries(${name} PRIVATE ${_pch_LIBRARIES})
  target_precompile_headers(${name} PRIVATE ${_pch_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# A precompiled header is used only where the compile definitions it was built
# with are defined alike: a target that needs fewer Qt modules than its header
# holds is compiled as if it used them too (their definitions and header
# folders; nothing more is linked).
function(melix_see_modules target)
  foreach(module IN LISTS ARGN)
    string(TOUPPER ${module} upper)
    target_compile_definitions(${target} PRIVATE QT_${upper}_LIB)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt5::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

function(melix_use_precompiled_headers)
  if(NOT MELIX_PCH)
    return()
  endif()
  set(have_qt FALSE)
  if(TARGET Qt5::Widgets)
    set(have_qt TRUE)
    melix_add_pch_target(melix-pch-qt
      HEADERS ${MELIX_PCH_STD} ${MELIX_PCH_QT}
      LIBRARIES Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network)
  endif()
  set(have_test FALSE)
  if(TARGET GTest::gtest)
    set(have_test TRUE)
    melix_add_pch_target(melix-pch-test PROGRAM
      HEADERS ${MELIX_PCH_STD} ${MELIX_PCH_TEST}
      LIBRARIES GTest::gtest Threads::Threads)
    # Built as the test programs are (a header is used only with the
    # optimisation level it was made with).
    target_compile_options(melix-pch-test PRIVATE ${MELIX_TEST_COMPILE_OPTIONS})
    if(have_qt)
      melix_add_pch_target(melix-pch-qt-test
        HEADERS ${MELIX_PCH_STD} ${MELIX_PCH_QT} ${MELIX_PCH_TEST}
        LIBRARIES Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network GTest::gtest Threads::Threads)
      target_compile_options(melix-pch-qt-test PRIVATE ${MELIX_TEST_COMPILE_OPTIONS})
    endif()
  endif()

  melix_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^melix-pch-")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(cxx FALSE)
    set(c FALSE)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|cc|cxx)$")
        set(cxx TRUE)
      elseif(source MATCHES "\\.c$")
        set(c TRUE)
      endif()
    endforeach()
    # C sources would take the C++ header too; such targets go without.
    if(NOT cxx OR c)
      continue()
    endif()
    melix_links_qt(${target} qt)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(test FALSE)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^(GTest::|gtest|product-test|melix-test)")
        set(test TRUE)
      endif()
    endforeach()
    if(qt AND test AND TARGET melix-pch-qt-test)
      melix_see_modules(${target} Gui Widgets Network)
      target_precompile_headers(${target} REUSE_FROM melix-pch-qt-test)
    elseif(qt AND NOT test AND TARGET melix-pch-qt)
      melix_see_modules(${target} Gui Widgets Network)
      target_precompile_headers(${target} REUSE_FROM melix-pch-qt)
    elseif(test AND NOT qt AND TARGET melix-pch-test)
      target_precompile_headers(${target} REUSE_FROM melix-pch-test)
    endif()
  endforeach()
endfunction()
