# One place for compile settings: every target links project_options.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
configure_file(${CMAKE_SOURCE_DIR}/cmake/QuorvelCaminhos.h.in ${CMAKE_BINARY_DIR}/generated/QuorvelCaminhos.h @ONLY)
target_include_directories(project_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(project_options INTERFACE QUORVEL_VERSION="${PROJECT_VERSION}")
# Line tables only in the default build: backtraces and sanitizer reports
# keep file and line, while full debug information made the heaviest files
# compile up to twice as long and the objects several times the size. A
# Debug build keeps all of it.
target_compile_options(project_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)

if(QUORVEL_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUORVEL_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(project_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(QUORVEL_TSAN)
  target_compile_options(project_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=thread)
endif()

# LLVM's linker where the compiler can use it (Debian's lld): the test
# programs and the desktop programs link in a fraction of the default
# linker's time. Without it the default linker is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUORVEL_TEM_LLD)
if(QUORVEL_TEM_LLD)
  target_link_options(project_options INTERFACE -fuse-ld=lld)
endif()
