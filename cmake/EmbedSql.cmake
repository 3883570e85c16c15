# Compiles .sql files into a C++ source, each file's text as a raw string literal, so a program
# carries its scripts without reading them from disk.
#
#   ic_embed_sql(OUTPUT file.cpp INCLUDE dir/Header.h NAMESPACE ns TYPE Script FUNCTION scripts
#                FILES a.sql b.sql ...)
#
# writes `const std::vector<ns::Script>& ns::scripts()`, the files' {name, text} pairs in the
# order given (Script is an aggregate of two std::string_view, declared in the header together
# with the function). The same file run with cmake -P writes the source.

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" files "${FILES}")
  set(body "// Generated from ${SOURCE}; do not edit.\n#include \"${INCLUDE}\"\n\n")
  string(APPEND body "namespace ${NAMESPACE} {\n\nconst std::vector<${TYPE}>& ${FUNCTION}() {\n")
  string(APPEND body "  static const std::vector<${TYPE}> scripts = {\n")
  foreach(file ${files})
    file(READ "${file}" text)
    string(FIND "${text}" ")ic_sql\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file} contains the raw-string delimiter )ic_sql\"")
    endif()
    get_filename_component(name "${file}" NAME)
    string(APPEND body "    {\"${name}\", R\"ic_sql(${text})ic_sql\"},\n")
  endforeach()
  string(APPEND body "  };\n  return scripts;\n}\n\n}  // namespace ${NAMESPACE}\n")
  file(WRITE "${OUT}.tmp" "${body}")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.tmp")
  return()
endif()

set(IC_EMBED_SQL_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(ic_embed_sql)
  cmake_parse_arguments(E "" "OUTPUT;INCLUDE;NAMESPACE;TYPE;FUNCTION" "FILES" ${ARGN})
  # The list travels as one argument: "|" stands for CMake's list separator.
  string(REPLACE ";" "|" files_arg "${E_FILES}")
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUT=${E_OUTPUT} "-DFILES=${files_arg}" -DSOURCE=${source}
            -DINCLUDE=${E_INCLUDE} -DNAMESPACE=${E_NAMESPACE} -DTYPE=${E_TYPE}
            -DFUNCTION=${E_FUNCTION} -P ${IC_EMBED_SQL_SCRIPT}
    DEPENDS ${E_FILES} ${IC_EMBED_SQL_SCRIPT}
    COMMENT "Embedding the SQL scripts of ${source} (${E_FUNCTION})"
    VERBATIM)
endfunction()
