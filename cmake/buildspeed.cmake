# Build speed: precompiled headers and unity builds.
#
# The core layers share one precompiled header of the Qt and standard headers their sources use
# most, and the window library has one of its own; the program and the data builder reuse one
# instead of making their own. Unity builds put a few sources of a library into one compilation.
# A source whose file-local names clash with another's in the same batch (or whose classes hold
# file-local types, which gcc warns about once the source is part of a batch) is listed in
# OSTREL_UNITY_SKIP and compiled on its own; the list also holds the sources that share a
# file-local name with another of their folder, so that a new source moving the batches seldom
# brings a clash. When one does, the error names the source to add here. Configure with
# -DOSTREL_UNITY_BUILD=OFF to compile every source on its own (for example to find an include a
# source lacks).
#
# The program's own targets carry line tables and function names only (-g1) in RelWithDebInfo:
# backtraces still name the function, file and line, and the compiler skips the costly tracking of
# local variables. -DOSTREL_FULL_DEBUG_INFO=ON gives them full debug information again.

option(OSTREL_PRECOMPILED_HEADERS "Precompile the Qt and standard headers" ON)
option(OSTREL_UNITY_BUILD "Compile the libraries' sources in batches" ON)
option(OSTREL_FULL_DEBUG_INFO "Full debug information for the program's targets in RelWithDebInfo" OFF)
set(OSTREL_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
set(OSTREL_UNITY_SKIP
  src/calc/expression/expressionparser.cpp src/calc/expression/graphicformula.cpp
  src/calc/feeprogram/feeformula.cpp src/calc/feetables/feetablecalc.cpp
  src/calc/prices/materialcalc.cpp src/calc/prices/pricefile.cpp src/calc/rates/feeratesderive.cpp
  src/calc/rates/feeratesload.cpp src/calc/references/templateapply.cpp src/calc/summary/rcj.cpp
  src/calc/ui/feetablepage.cpp src/calc/ui/resourcepage.cpp src/calc/variables/summaryvars.cpp
  src/content/ui/aggregateswapdialog.cpp src/content/ui/quantityadjustdialog.cpp
  src/exchange/import/xlsxreader.cpp src/exchange/wct/lxbfile.cpp src/exchange/wct/wctexport.cpp
  src/library/materials/usermaterials.cpp src/library/prices/pricefileedit.cpp
  src/library/ui/billrulewindow.cpp src/library/ui/handbooks/budgethandbookwindow.cpp
  src/library/ui/materials/materialpicker.cpp src/library/ui/materials/pricelibrarywindow.cpp
  src/library/ui/quotalibrarywindow.cpp src/report/data/recordfetch.cpp
  src/report/forms/detailrows.cpp src/report/layout/layout.cpp src/report/template/template.cpp
  src/report/template/templatejson.cpp src/report/ui/reporttab.cpp src/report/ui/richpageeditor.cpp
  src/sheet/editing/feelines.cpp src/sheet/grids/estimatetree.cpp src/sheet/grids/sheetlayout.cpp
  src/sheet/lowerpane/detail.cpp src/sheet/lowerpane/detailedit.cpp
  src/sheet/quantities/quantity.cpp src/sheet/rows/rowlinks.cpp
  src/sheet/settings/projectsettings.cpp
  src/sheet/ui/graphicformulawindow.cpp src/sheet/ui/infopage.cpp
  src/sheet/ui/lowerpane/lowerpane.cpp src/sheet/ui/lowerpane/paneediting.cpp
  src/sheet/ui/resourcepick.cpp src/sheet/ui/sheetediting.cpp src/sheet/ui/symboldialog.cpp
  src/shell/ui/commands/documentcommands.cpp src/shell/ui/commands/importcommands.cpp
  src/shell/ui/commands/sheetcommands.cpp src/shell/ui/documentwindow/documentwindowfiles.cpp
  src/shell/ui/documentwindow/documentwindowsheet.cpp src/shell/ui/mainwindow.cpp
  src/shell/ui/projectmanager/projectmanagerfiles.cpp
  src/shell/ui/projectmanager/projectmanagerwizard.cpp src/shell/ui/updater.cpp)

set(OSTREL_STD_HEADERS
  <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <utility> <vector>)
set(OSTREL_CORE_HEADERS ${OSTREL_STD_HEADERS}
  <QAbstractItemModel> <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>)
set(OSTREL_UI_HEADERS ${OSTREL_CORE_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMessageBox>
  <QPushButton> <QSplitter> <QTabWidget> <QToolBar> <QTreeWidget> <QVBoxLayout>
  <QWidget>)

# Gives TARGET a precompiled header of HEADERS, or reuses FROM's when FROM is given.
function(ostrel_precompile target)
  cmake_parse_arguments(arg "" "FROM" "HEADERS" ${ARGN})
  if(NOT OSTREL_PRECOMPILED_HEADERS)
    return()
  endif()
  # gcc names the precompiled header in its preprocessed output, where ccache finds it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
  if(arg_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  endif()
endfunction()

# Compiles TARGET's sources in batches, each source of OSTREL_UNITY_SKIP on its own.
function(ostrel_unity target)
  if(NOT OSTREL_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OSTREL_UNITY_BATCH_SIZE})
  foreach(f ${OSTREL_UNITY_SKIP})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Gives TARGET line tables and function names only in RelWithDebInfo, unless full debug information
# is asked for. A target that reuses another's precompiled header needs the same level as that one.
function(ostrel_light_debug_info target)
  if(NOT OSTREL_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
endfunction()

# Every program links with lld where the compiler can use it: it links the statically linked core
# and its compressed debug information in well under the time of the default linker.
option(OSTREL_LLD "Link with lld when it is installed" ON)
if(OSTREL_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" OSTREL_HAS_LLD)
  if(OSTREL_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# moc reads every header a class header includes, Qt's own too, to learn their macros: for each
# class header of the libraries that is most of its time, and it needs none of Qt's to write the same
# code. The libraries' moc runs through a wrapper that hands it the project's include folders
# only. -DOSTREL_MOC_OWN_HEADERS=OFF gives moc every include folder again.
option(OSTREL_MOC_OWN_HEADERS "Let moc follow the project's own headers only" ON)
function(ostrel_moc_own_headers target)
  if(NOT OSTREL_MOC_OWN_HEADERS)
    return()
  endif()
  get_target_property(OSTREL_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-own-headers.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-own-headers.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
endfunction()
