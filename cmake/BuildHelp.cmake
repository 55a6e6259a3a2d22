# The program's help: the user guide turned into one HTML page with cmark, its
# headings given the anchors the guide's own links use (GitHub's rule: lower
# case, blanks to hyphens, other punctuation dropped), and its pictures
# copied beside it. Links that leave the guide's folder are left out.
#
#   cmake -DCMARK=<cmark> -DGUIDE=<user-guide.md> -DIMAGES=<images folder>
#         -DOUTPUT=<help folder> -P BuildHelp.cmake
foreach(name CMARK GUIDE IMAGES OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "BuildHelp: ${name} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CMARK} --to html ${GUIDE}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "BuildHelp: ${CMARK} failed on ${GUIDE}: ${errors}")
endif()

# The title is the guide's first heading.
set(title "User guide")
if(body MATCHES "<h1>([^<]*)</h1>")
  set(title "${CMAKE_MATCH_1}")
endif()

# Links out of the guide's folder (the README beside the sources) lead
# nowhere in the help: their text stays, the link goes.
string(REGEX REPLACE "<a href=\"\\.\\./[^\"]*\">([^<]*)</a>" "\\1" body "${body}")

# Each heading <hN>text</hN> becomes <hN id="anchor">text</hN>.
set(page "")
set(rest "${body}")
while(rest MATCHES "<h([1-6])>")
  string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
  set(level "${CMAKE_MATCH_1}")
  string(SUBSTRING "${rest}" 0 ${at} before)
  math(EXPR inside "${at} + 4")
  string(SUBSTRING "${rest}" ${inside} -1 rest)
  string(FIND "${rest}" "</h${level}>" end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  # Markup and entities are no part of an anchor.
  string(REGEX REPLACE "<[^>]*>" "" anchor "${text}")
  string(REGEX REPLACE "&[a-z]+;|&#[0-9]+;" "" anchor "${anchor}")
  string(TOLOWER "${anchor}" anchor)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" anchor "${anchor}")
  string(REPLACE " " "-" anchor "${anchor}")
  string(APPEND page "${before}<h${level} id=\"${anchor}\">${text}")
endwhile()
string(APPEND page "${rest}")

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
file(WRITE ${OUTPUT}/index.html
"<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<style>
body { max-width: 60em; margin: 0 auto; padding: 1em; font-family: sans-serif; line-height: 1.4; }
img { max-width: 100%; }
code, pre { background: #f4f4f4; }
</style>
</head>
<body>
${page}</body>
</html>
")
file(COPY ${IMAGES} DESTINATION ${OUTPUT})
