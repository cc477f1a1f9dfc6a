# Shared target conventions. Every target of ours goes through bv_target_defaults.

function(bv_target_defaults target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wno-unused-parameter>)
  if(BV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(BV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# Precompiled headers: one per kind of module, made once by a host target and reused by the
# others (REUSE_FROM). A reused header is only valid when the compile flags match, so every
# user links the same Qt set as its host and gets its flags from bv_target_defaults; extra
# definitions of the user (QT_SVG_LIB, its own macros) are allowed by gcc and clang alike.
#   bv_pch_core     QtCore only: modules without widgets (CORE modules of bv_app_module)
#   bv_pch_widgets  QtCore, QtGui, QtWidgets: the other modules and the Qt test executables
set(BV_APP_QT_CORE Qt5::Core Qt5::Gui Qt5::Network Qt5::Sql Qt5::Xml)
set(BV_APP_QT_WIDGETS ${BV_APP_QT_CORE} Qt5::Widgets)
function(bv_pch_hosts)
  set(src ${CMAKE_BINARY_DIR}/gen/bv_pch_host.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Host of a shared precompiled header.\n")
  add_library(bv_pch_core STATIC ${src})
  target_link_libraries(bv_pch_core PUBLIC ${BV_APP_QT_CORE})
  target_precompile_headers(bv_pch_core PRIVATE <QtCore/QtCore>)
  bv_target_defaults(bv_pch_core)
  add_library(bv_pch_widgets STATIC ${src})
  target_link_libraries(bv_pch_widgets PUBLIC ${BV_APP_QT_WIDGETS})
  target_precompile_headers(bv_pch_widgets PRIVATE <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
  bv_target_defaults(bv_pch_widgets)
endfunction()

# bv_qt_pch(<name> <libs>): an executable that stands on Qt (a fuzz target, a benchmark) reuses the
# modules' precompiled Qt header: the widgets one when Qt Widgets is among its libraries, else the
# Qt Core one. Parsing Qt again was most of such a target's compile. Reuse needs the host's Qt
# definitions, so the target links the host's Qt set (--as-needed drops what it does not use).
# The header is made with the build's own flags, so a fuzz target keeps its coverage. Targets
# without Qt (the network SDK's readers) stay without it.
function(bv_qt_pch name)
  set(todo ${ARGN})
  set(seen "")
  set(qt OFF)
  set(widgets OFF)
  while(todo)
    list(POP_FRONT todo lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt5::")
      set(qt ON)
      if(lib STREQUAL "Qt5::Widgets")
        set(widgets ON)
      endif()
      continue()
    endif()
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(APPEND todo ${deps})
      endif()
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(deps ${lib} LINK_LIBRARIES)
        if(deps)
          list(APPEND todo ${deps})
        endif()
      endif()
    endif()
  endwhile()
  if(NOT qt)
    return()
  endif()
  if(widgets)
    target_link_libraries(${name} PRIVATE ${BV_APP_QT_WIDGETS})
    target_precompile_headers(${name} REUSE_FROM bv_pch_widgets)
  else()
    target_link_libraries(${name} PRIVATE ${BV_APP_QT_CORE})
    target_precompile_headers(${name} REUSE_FROM bv_pch_core)
  endif()
  # The moc file of a target is nearly always empty: no header to load for it.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(bv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# One static library per folder of app/: bv_app_module(<name> [CORE] [PAGE] [DEPS targets...] [SOURCES extra...])
# Sources are every .cpp/.h/.ui below the folder. The module links its DEPS (PUBLIC), so whoever
# links it gets what it stands on; the shell stands on every other module.
# CORE: the module uses no widgets; it links Qt without QtWidgets and shares the QtCore-only
# precompiled header. Other modules named in DEPS must be allowed by cmake/layers.txt (checked at
# the end of configure, bv_layer_check_links).
# PAGE: a page module of the main window; it defines `BvPageList bvPages_<name>()`
# (base/BvPageDescriptor.h), which bv_app_pages lists for the shell.
function(bv_app_module name)
  cmake_parse_arguments(A "CORE;PAGE" "" "DEPS;SOURCES" ${ARGN})
  if(A_PAGE)
    set_property(GLOBAL APPEND PROPERTY BV_PAGE_MODULES ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(bvapp_${name} STATIC ${srcs} ${A_SOURCES})
  set_target_properties(bvapp_${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_include_directories(bvapp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  if(A_CORE)
    target_link_libraries(bvapp_${name} PUBLIC ${BV_APP_QT_CORE} ${A_DEPS})
    target_precompile_headers(bvapp_${name} REUSE_FROM bv_pch_core)
  else()
    target_link_libraries(bvapp_${name} PUBLIC ${BV_APP_QT_WIDGETS} ${A_DEPS})
    target_precompile_headers(bvapp_${name} REUSE_FROM bv_pch_widgets)
  endif()
  bv_target_defaults(bvapp_${name})
endfunction()

# The page modules' descriptors for the shell: gen/PageModules.cpp calls every bvPages_<module>()
# of the PAGE modules, and the shell links those modules. Called once every module is added.
function(bv_app_pages shell)
  get_property(pages GLOBAL PROPERTY BV_PAGE_MODULES)
  list(SORT pages)
  set(decls "")
  set(calls "")
  foreach(page ${pages})
    string(APPEND decls "BvPageList bvPages_${page}();\n")
    string(APPEND calls "    for (const BvPageDescriptor &d : bvPages_${page}())\n        all.push_back(d);\n")
    target_link_libraries(${shell} PUBLIC bvapp_${page})
  endforeach()
  file(CONFIGURE OUTPUT ${BV_GEN_DIR}/PageModules.cpp CONTENT
"// Made by bv_app_pages (cmake/BvHelpers.cmake): the descriptors of every page module.
#include \"base/BvPageDescriptor.h\"

${decls}
BvPageList bvPageModules()
{
    BvPageList all;
${calls}    return all;
}
")
  target_sources(${shell} PRIVATE ${BV_GEN_DIR}/PageModules.cpp)
endfunction()

# The layer check of the links (cmake/layers.txt, tools/layercheck): at the end of configure every
# link between two targets of ours that CMake made, however it was declared (bv_app_module DEPS,
# target_link_libraries, a test's LIBS), goes through the same rules as the includes; an upward
# link fails the configure step.
function(_bv_layer_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _bv_layer_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(bv_layer_check_links)
  _bv_layer_targets(${PROJECT_SOURCE_DIR} targets)
  set(rows "")
  foreach(owner ${targets})
    get_target_property(owner_dir ${owner} SOURCE_DIR)
    file(RELATIVE_PATH owner_rel ${PROJECT_SOURCE_DIR} ${owner_dir})
    get_target_property(direct ${owner} LINK_LIBRARIES)
    get_target_property(iface ${owner} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS direct iface)
      # A static library's private links are kept as $<LINK_ONLY:...> for its users.
      if(dep MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(dep ${CMAKE_MATCH_1})
      endif()
      if(dep MATCHES "^(::@|\\$<)" OR NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(imported ${dep} IMPORTED)
      get_target_property(aliased ${dep} ALIASED_TARGET)
      if(imported OR aliased)
        continue()
      endif()
      get_target_property(dep_dir ${dep} SOURCE_DIR)
      file(RELATIVE_PATH dep_rel ${PROJECT_SOURCE_DIR} ${dep_dir})
      string(APPEND rows "${owner_rel}\t${owner}\t${dep_rel}\t${dep}\n")
    endforeach()
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/layer-links.tsv)
  file(WRITE ${list} "${rows}")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/layercheck/check_layers.py
            --root ${PROJECT_SOURCE_DIR} --cmake-links ${list}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "layer check of the links (cmake/layers.txt):\n${err}")
  elseif(err)
    message(STATUS "${err}")
  endif()
endfunction()

# A GoogleTest executable:
#   bv_add_gtest(<name> SOURCES ... [LIBS ...] [QT] LABELS <kind> [SPLIT <kind> <gtest filter> ...])
# Every test process runs in a home of its own (tests/common/TestMain.cpp, QtTestMain.cpp).
# QT: the test's main boots one QApplication on the "offscreen" platform; the executable shares
# the Qt and GoogleTest precompiled header (bv_pch_test_widgets), the others GoogleTest's alone
# (bv_pch_test; both in tests/CMakeLists.txt). LABELS: the kind of every test of the executable, one of
# unit, widget, simulator, process (`ctest -L <kind>`). SPLIT: tests matching a filter (e.g.
# "Splash.*:Dock*") are of another kind.
set(BV_TEST_KINDS unit widget simulator process)
function(bv_add_gtest name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS;LABELS;SPLIT" ${ARGN})
  foreach(kind ${A_LABELS})
    if(NOT kind IN_LIST BV_TEST_KINDS)
      message(FATAL_ERROR "bv_add_gtest(${name}): LABELS ${kind} is not one of ${BV_TEST_KINDS}")
    endif()
  endforeach()
  if(NOT A_LABELS)
    message(FATAL_ERROR "bv_add_gtest(${name}): LABELS missing (one of ${BV_TEST_KINDS})")
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${BV_TESTS_DIR} AUTOMOC ON AUTORCC ON)
  if(A_QT)
    target_link_libraries(${name} PRIVATE bvtest_qtmain ${BV_APP_QT_WIDGETS})
    target_precompile_headers(${name} REUSE_FROM bv_pch_test_widgets)
    # A test's moc file is nearly always empty (its Q_OBJECT classes live in .cpp files, whose
    # moc output the .cpp includes): loading the 200 MB header for it costs seconds for nothing.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  else()
    target_link_libraries(${name} PRIVATE bvtest_main)
    target_precompile_headers(${name} REUSE_FROM bv_pch_test)
  endif()
  target_link_libraries(${name} PRIVATE bvtest GTest::gtest GTest::gmock ${A_LIBS})
  bv_target_defaults(${name})
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  set(rest "")
  set(split ${A_SPLIT})
  while(split)
    list(POP_FRONT split kind filter)
    if(NOT kind IN_LIST BV_TEST_KINDS OR NOT filter)
      message(FATAL_ERROR "bv_add_gtest(${name}): SPLIT takes pairs <kind> <gtest filter>")
    endif()
    bv_discover_tests(${name} "${kind}" "${filter}" "${props}")
    string(APPEND rest ":${filter}")
  endwhile()
  if(rest)
    string(SUBSTRING "${rest}" 1 -1 rest)
    set(filter "-${rest}")
  else()
    set(filter "")
  endif()
  bv_discover_tests(${name} "${A_LABELS}" "${filter}" "${props}")
endfunction()

# Registers the tests of `name` that `filter` selects (all when empty) as kind `kinds`. Unit and
# widget tests run a GoogleTest suite per process (cmake/BvGtestSuites.cmake: starting a test
# process costs more than most of these tests); simulator and process tests, which start servers,
# children and files of their own, keep one process per test.
set(BV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BvGtestSuites.cmake)
function(bv_discover_tests name kinds filter props)
  list(GET kinds 0 kind)
  if(kind STREQUAL "unit" OR kind STREQUAL "widget")
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}[${kind}-suites]")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  if(NOT EXISTS [==[${base}_tests.cmake]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${BV_GTEST_SUITES_SCRIPT}]==])
    bv_write_suite_tests(EXE [==[$<TARGET_FILE:${name}>]==] OUT [==[${base}_tests.cmake]==]
      KIND ${kind} FILTER [==[${filter}]==] TIMEOUT 300 WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  endif()
  include([==[${base}_tests.cmake]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
  else()
    if(filter)
      set(filter TEST_FILTER "${filter}")
    endif()
    # Listing a sanitizer build's tests on a loaded machine can take longer than CMake's 5 s.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
      PROPERTIES ${props} LABELS "${kinds}")
  endif()
endfunction()

# A Google Benchmark executable under bench/ (built, not run by CI).
function(bv_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/bench/common/BenchHome.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC ON)
  target_link_libraries(${name} PRIVATE benchmark::benchmark bv_processhome ${A_LIBS})
  target_include_directories(${name} PRIVATE ${BV_GEN_DIR}/paths)
  bv_target_defaults(${name})
  bv_qt_pch(${name} ${A_LIBS})
endfunction()
