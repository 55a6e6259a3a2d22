# The help the build made from the user guide, and the help an install holds:
# index.html with every heading of the guide (with its anchor), every link
# within the page landing on an anchor, every picture there, no link out of
# the help folder.
#
#   cmake -DGUIDE=<user-guide.md> -DBUILD_DIR=<build folder> -P CheckHelp.cmake
foreach(name GUIDE BUILD_DIR)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "CheckHelp: ${name} is not set")
  endif()
endforeach()

set(failures 0)
macro(fail text)
  message(SEND_ERROR "CheckHelp: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

function(check_help folder)
  set(index ${folder}/index.html)
  if(NOT EXISTS ${index})
    fail("no ${index}")
    set(failures ${failures} PARENT_SCOPE)
    return()
  endif()
  file(READ ${index} page)
  # Each heading, each anchor a link names and each picture: what the page
  # must hold or the folder must have for it.
  file(STRINGS ${GUIDE} headings REGEX "^#+ ")
  string(REGEX MATCHALL "href=\"#[^\"]*\"" links "${page}")
  string(REGEX MATCHALL "src=\"[^\"]*\"" pictures "${page}")
  foreach(kind headings links pictures)
    list(LENGTH ${kind} count)
    if(count LESS 5)
      fail("${index}: only ${count} ${kind}")
    endif()
  endforeach()
  foreach(line IN LISTS headings)
    string(REGEX MATCH "^#+" hashes "${line}")
    string(LENGTH "${hashes}" level)
    string(REGEX REPLACE "^#+ " "" text "${line}")
    string(REPLACE "&" "&amp;" text "${text}")
    list(APPEND wanted "\">${text}</h${level}>")
  endforeach()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "href=\"#([^\"]*)\"" "id=\"\\1\"" anchor "${link}")
    list(APPEND wanted "${anchor}")
  endforeach()
  foreach(text IN LISTS wanted)
    string(FIND "${page}" "${text}" at)
    if(at EQUAL -1)
      fail("${index} lacks ${text}")
    endif()
  endforeach()
  foreach(picture IN LISTS pictures)
    string(REGEX REPLACE "src=\"([^\"]*)\"" "\\1" file "${picture}")
    if(NOT EXISTS ${folder}/${file})
      fail("${index} shows ${file}, which is not in ${folder}")
    endif()
  endforeach()
  if(page MATCHES "href=\"\\.\\./")
    fail("${index} links out of its folder")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Where the program run from the build tree looks.
check_help(${BUILD_DIR}/share/vantic-studio/help)

# Where the install (and so the package) puts it.
set(prefix ${BUILD_DIR}/help-install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component help --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  fail("cmake --install of the help component failed")
endif()
check_help(${prefix}/share/vantic-studio/help)
file(REMOVE_RECURSE ${prefix})

if(failures GREATER 0)
  message(FATAL_ERROR "CheckHelp: ${failures} failure(s)")
endif()
message(STATUS "CheckHelp: the help is whole in the build tree and the install")
