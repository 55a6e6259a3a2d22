# vantic_embed_resources(<target> FUNCTION <name> TYPE <type> BASE_DIR <dir>
#                        FILES <files...> [NAME_EXTENSION <ext>] [SCALE <percent>])
# Compiles the files into <target> as byte arrays. A generated header
# <name>.h declares
#   std::span<const vantic::resources::EmbeddedResource> vantic::resources::<name>();
# listing one row per file: the given type and scale, the file name (its
# extension replaced by NAME_EXTENSION when given) and, as the raw resource
# name, its path below BASE_DIR. Each call writes its own source file.
set(VANTIC_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GenerateResourceTable.cmake)

function(vantic_embed_resources target)
  cmake_parse_arguments(ARG "" "FUNCTION;TYPE;BASE_DIR;NAME_EXTENSION;SCALE" "FILES" ${ARGN})
  if(NOT ARG_SCALE)
    set(ARG_SCALE 100)
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(source ${out_dir}/${ARG_FUNCTION}.cpp)
  set(header ${out_dir}/vantic/resources/${ARG_FUNCTION}.h)
  set(list_file ${out_dir}/${ARG_FUNCTION}.files)
  set(abs_files "")
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${ARG_BASE_DIR})
    list(APPEND abs_files ${abs})
  endforeach()
  # The list goes through a file so that long lists never meet the command line's limits.
  string(REPLACE ";" "\n" list_text "${abs_files}")
  file(GENERATE OUTPUT ${list_file} CONTENT "${list_text}\n")
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${CMAKE_COMMAND}
      -DFUNCTION=${ARG_FUNCTION} -DTYPE=${ARG_TYPE} -DSCALE=${ARG_SCALE}
      -DBASE_DIR=${ARG_BASE_DIR} -DNAME_EXTENSION=${ARG_NAME_EXTENSION}
      -DLIST_FILE=${list_file} -DSOURCE=${source} -DHEADER=${header}
      -P ${VANTIC_EMBED_SCRIPT}
    DEPENDS ${abs_files} ${VANTIC_EMBED_SCRIPT} ${list_file}
    COMMENT "Embedding ${ARG_FUNCTION}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
