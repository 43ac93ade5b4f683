# Configures one fixture tree of modules in a fresh folder (cmake -P).
#   FIXTURE        the tree
#   BINARY         the folder it is configured in
#   MODULE_LAYERS  the layer check the tree includes
#   EXPECT         pass: the configuration must succeed; fail: it must fail
#   MATCH          with fail: a regular expression its output must match
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${BINARY} -DMODULE_LAYERS=${MODULE_LAYERS}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
# CMake breaks long messages into lines; the match reads them as one.
string(REGEX REPLACE "\n +" " " joined "${output}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layered fixture ${FIXTURE} was refused:\n${output}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "The fixture ${FIXTURE} was accepted:\n${output}")
  endif()
  if(NOT joined MATCHES "${MATCH}")
    message(FATAL_ERROR "The refusal of ${FIXTURE} does not name \"${MATCH}\":\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECT is pass or fail, not \"${EXPECT}\"")
endif()
