# Headers precompiled per target: most of a screen's or a test's compile time
# is spent parsing them again for every file.
set(QUORVEL_PCH_QT <QApplication> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout>
    <QWidget> <functional> <memory> <string> <vector>)
set(QUORVEL_PCH_TESTES <gtest/gtest.h> <gmock/gmock.h> <chrono> <filesystem> <fstream> <functional> <map>
    <memory> <sstream> <string> <thread> <vector>)

# Test code is compiled at -Og in the default build: the cases run for
# milliseconds, while -O2 cost them about half again as much compile time.
# The libraries they test keep -O2. Every test target and its shared header
# get the same level, or the compiler would refuse the precompiled header.
set(QUORVEL_OPCOES_TESTE $<$<CONFIG:RelWithDebInfo>:-Og>)

# One precompiled header per kind of target, built by a host target of its
# own and reused by the rest: a copy per target cost ~5 GB of disk.
#   quorvel_pch_host(kind) kind: qt (screen libraries), testes, testes_qt
function(quorvel_pch_host kind)
  set(host quorvel_pch_${kind})
  if(TARGET ${host})
    return()
  endif()
  set(vazio ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
  if(NOT EXISTS ${vazio})
    file(WRITE ${vazio} "// Compiles only the shared precompiled header.\n")
  endif()
  add_library(${host} OBJECT ${vazio})
  target_link_libraries(${host} PRIVATE project_options)
  # Most users get -pthread from a pkg-config package; the header must see it too.
  target_compile_options(${host} PRIVATE -pthread)
  if(kind STREQUAL "qt")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    target_precompile_headers(${host} PRIVATE ${QUORVEL_PCH_QT})
  elseif(kind STREQUAL "testes")
    target_compile_options(${host} PRIVATE ${QUORVEL_OPCOES_TESTE})
    target_link_libraries(${host} PRIVATE GTest::gmock GTest::gtest)
    target_precompile_headers(${host} PRIVATE ${QUORVEL_PCH_TESTES})
  else()
    target_compile_options(${host} PRIVATE ${QUORVEL_OPCOES_TESTE})
    target_link_libraries(${host} PRIVATE GTest::gmock GTest::gtest Qt6::Widgets Qt6::Test)
    target_precompile_headers(${host} PRIVATE ${QUORVEL_PCH_TESTES} ${QUORVEL_PCH_QT} <QTest>)
  endif()
endfunction()

# quorvel_use_pch(target kind): the target parses the shared header of its kind.
function(quorvel_use_pch target kind)
  quorvel_pch_host(${kind})
  target_precompile_headers(${target} REUSE_FROM quorvel_pch_${kind})
  target_compile_options(${target} PRIVATE -pthread)
endfunction()

# quorvel_library(name dir DEPS ... [QT] [EXCLUDE files...] [EXCLUDE_DIRS dirs...])
# A static library per folder, built from every .cpp below it; a folder with
# no sources yet gives an INTERFACE library so dependents still link.
function(quorvel_library name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${ex})
  endforeach()
  # A sub-folder that is a library of its own (screens over a Qt-free core).
  foreach(ex IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  set(target quorvel_${name})
  if(sources AND ARG_QT)
    # Listing the headers lets AUTOMOC see a new Q_OBJECT class in an existing build.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${headers})
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC project_options ${ARG_DEPS})
    # A library's files share most of their headers and instantiate the same
    # templates: compiled eight to a unit, each batch does that work once.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUORVEL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
    if(ARG_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON)
      # The widgets nearly every screen includes, parsed once per library.
      quorvel_use_pch(${target} qt)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE project_options ${ARG_DEPS})
  endif()
endfunction()

# quorvel_test(name dir DEPS ... [QT] [EXCLUDE_DIRS dirs...])
# One GoogleTest program per library folder under tests/, labelled with the
# library name so `ctest -L name` runs one slice.
function(quorvel_test name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  # Every test program gets a home folder of its own (tests/PastasDoTeste.cpp).
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/PastasDoTeste.cpp)
  target_link_libraries(${target} PRIVATE project_options quorvel_testsupport ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${QUORVEL_OPCOES_TESTE})
  # GoogleTest and the standard headers the cases share, parsed once per program.
  # Test files share most of their headers: compiled eight to a unit they
  # are parsed once per batch instead of once per file.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUORVEL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    quorvel_use_pch(${target} testes_qt)
  else()
    quorvel_use_pch(${target} testes)
  endif()
  # The tests' fixed environment travels through the launcher, since a list
  # value inside gtest_discover_tests' PROPERTIES is split apart.
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "/usr/bin/env;TZ=America/Sao_Paulo;QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${target} PROPERTIES LABELS ${name} DISCOVERY_TIMEOUT 60)
endfunction()
