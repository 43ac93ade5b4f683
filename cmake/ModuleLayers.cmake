# The layer rule of the product modules, checked when the build is configured.
#
# A module is a folder <root>/<name> with a CMakeLists.txt that defines the
# target <prefix><name>; the headers it offers lie in <root>/<name>/include/<Dir>/
# and are included as <Dir/header.h>. A module may include the headers of
# the modules its target links (PUBLIC, PRIVATE or INTERFACE), directly or
# through their links in turn, and its own; the links between the modules
# form no circle. Anything else stops the configuration with a list of the
# offending includes and circles.
#
#   melix_check_module_layers(ROOT <dir> PREFIX <target prefix>)
#
# Call it after every module's folder has been added.

# The modules <prefix><name> that target links directly.
function(_melix_module_links target prefix out)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(values ${target} ${property})
    if(values)
      list(APPEND links ${values})
    endif()
  endforeach()
  set(modules)
  string(LENGTH "${prefix}" prefix_length)
  foreach(link IN LISTS links)
    string(FIND "${link}" "${prefix}" at)
    if(at EQUAL 0 AND TARGET ${link})
      string(SUBSTRING "${link}" ${prefix_length} -1 name)
      list(APPEND modules ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  set(${out} "${modules}" PARENT_SCOPE)
endfunction()

function(melix_check_module_layers)
  cmake_parse_arguments(ARG "" "ROOT;PREFIX" "" ${ARGN})
  if(NOT ARG_ROOT OR NOT ARG_PREFIX)
    message(FATAL_ERROR "melix_check_module_layers: ROOT and PREFIX are required")
  endif()

  # The modules, their links and the include folders they own.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${ARG_ROOT} ${ARG_ROOT}/*)
  list(SORT entries)
  set(modules)
  foreach(name IN LISTS entries)
    if(IS_DIRECTORY ${ARG_ROOT}/${name} AND EXISTS ${ARG_ROOT}/${name}/CMakeLists.txt
       AND TARGET ${ARG_PREFIX}${name})
      list(APPEND modules ${name})
      _melix_module_links(${ARG_PREFIX}${name} ${ARG_PREFIX} links_${name})
      file(GLOB owned LIST_DIRECTORIES true RELATIVE ${ARG_ROOT}/${name}/include
           ${ARG_ROOT}/${name}/include/*)
      foreach(dir IN LISTS owned)
        if(IS_DIRECTORY ${ARG_ROOT}/${name}/include/${dir})
          set(owner_${dir} ${name})
          list(APPEND include_dirs ${dir})
        endif()
      endforeach()
    endif()
  endforeach()

  # What each module may reach: its links and theirs, breadth first.
  set(problems)
  foreach(name IN LISTS modules)
    set(reach)
    set(queue ${links_${name}})
    while(queue)
      list(POP_FRONT queue next)
      if(NOT next IN_LIST reach)
        list(APPEND reach ${next})
        list(APPEND queue ${links_${next}})
      endif()
    endwhile()
    set(reach_${name} ${reach})
    if(name IN_LIST reach)
      string(APPEND problems "\n  ${ARG_PREFIX}${name} reaches itself through its links (a circle)")
    endif()
  endforeach()

  # Every include of a module's own files.
  foreach(name IN LISTS modules)
    file(GLOB_RECURSE files ${ARG_ROOT}/${name}/*.h ${ARG_ROOT}/${name}/*.hpp
         ${ARG_ROOT}/${name}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][A-Za-z0-9_]+/")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([A-Za-z0-9_]+)/.*$" "\\1" dir "${line}")
        if(NOT DEFINED owner_${dir})
          continue()
        endif()
        set(owner ${owner_${dir}})
        if(NOT owner STREQUAL name AND NOT owner IN_LIST reach_${name})
          file(RELATIVE_PATH shown ${ARG_ROOT} ${file})
          string(STRIP "${line}" line)
          string(APPEND problems
                 "\n  ${shown}: ${line} (${ARG_PREFIX}${owner} is not among the links of ${ARG_PREFIX}${name})")
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(problems)
    message(FATAL_ERROR "Module layers of ${ARG_ROOT} broken:${problems}\n"
                        "A module includes only modules its target links, and the links form no circle.")
  endif()
endfunction()
