# Shared target conventions. Every target of ours goes through bv_target_defaults.

function(bv_target_defaults target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wno-unused-parameter>)
  if(BV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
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

# One static library per folder of app/: bv_app_module(<name> [DEPS targets...] [SOURCES extra...])
# Sources are every .cpp/.h/.ui below the folder. The module joins the executable.
function(bv_app_module name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(bvapp_${name} STATIC ${srcs} ${A_SOURCES})
  set_target_properties(bvapp_${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_include_directories(bvapp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(bvapp_${name} PUBLIC
    Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Sql Qt5::Xml ${A_DEPS})
  target_precompile_headers(bvapp_${name} PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
  bv_target_defaults(bvapp_${name})
  set_property(GLOBAL APPEND PROPERTY BV_APP_MODULES bvapp_${name})
endfunction()

# The app modules as one link item that resolves references between them in any order.
function(bv_app_link_group out)
  get_property(mods GLOBAL PROPERTY BV_APP_MODULES)
  if(mods)
    string(REPLACE ";" "," joined "${mods}")
    set(${out} "$<LINK_GROUP:RESCAN,${joined}>" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# A GoogleTest executable: bv_add_gtest(<name> SOURCES ... [LIBS ...] [QT])
# QT: the test's main boots one QApplication on the "offscreen" platform.
function(bv_add_gtest name)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${BV_TESTS_DIR} AUTOMOC ON AUTORCC ON)
  if(A_QT)
    target_link_libraries(${name} PRIVATE bvtest_qtmain)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE bvtest GTest::gtest GTest::gmock ${A_LIBS})
  bv_target_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# A Google Benchmark executable under bench/ (built, not run by CI).
function(bv_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC ON)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    BV_RUN_DIR="${BV_RUN_DIR}" BV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BV_TOOLS_DIR="${BV_TOOLS_DIR}")
  bv_target_defaults(${name})
endfunction()
