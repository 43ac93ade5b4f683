# Sanitizer runtime defaults for every program of a MELIX_SANITIZE build.
# Each executable links a small object that answers the runtimes' questions
# for default options (cmake/sanitizers/defaultoptions.cpp): leaks are
# detected with the repository's suppression file for Qt's own leaks, and
# undefined behaviour prints a stack and ends the program. So a test, a test
# peer or the program reports the same way whether ctest, the build's test
# discovery or a developer's shell starts it.

function(melix_apply_sanitizer_defaults)
  if(NOT MELIX_SANITIZE)
    return()
  endif()
  add_library(melix-sanitizer-defaults OBJECT ${CMAKE_SOURCE_DIR}/cmake/sanitizers/defaultoptions.cpp)
  target_compile_definitions(melix-sanitizer-defaults PRIVATE
    MELIX_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/cmake/sanitizers/lsan.supp")
  set_target_properties(melix-sanitizer-defaults PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

  melix_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported AND NOT target MATCHES "^melix-pch-")
      target_link_libraries(${target} PRIVATE melix-sanitizer-defaults)
    endif()
  endforeach()
endfunction()
