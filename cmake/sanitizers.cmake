# Instrumented builds, chosen with QUORVEX_SANITIZE:
#   address  AddressSanitizer with UndefinedBehaviorSanitizer: out-of-bounds
#            reads and writes, use after free, leaks, undefined behaviour;
#   thread   ThreadSanitizer: data races between the serial thread and the
#            GUI thread.
# QUORVEX_FUZZ (clang only) builds the fuzz targets as libFuzzer programs,
# with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any undefined behaviour stops the program, so a test cannot pass over it.
set(QUORVEX_SANITIZE "" CACHE STRING "Instrumented build: address, thread or empty")
option(QUORVEX_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(QUORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVEX_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(QUORVEX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(QUORVEX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QUORVEX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QUORVEX_SANITIZE is address, thread or empty, not '${QUORVEX_SANITIZE}'")
endif()
