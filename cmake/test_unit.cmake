# Writes one compile unit of tests or benchmarks (run at build time, so that an
# #include added to a test needs no reconfigure):
#   cmake -DOUT=unit.cpp -DSOURCES=a_test.cpp|b_test.cpp -P test_unit.cmake
# Every test's headers come first, at file scope, then each test inside a namespace of its
# own: its helpers, fixtures and constants keep the names they have in a file of their own,
# and its #includes, already seen, add nothing there. The GoogleTest header and the game's
# headers are compiled once for the unit instead of once per test, most of a test's compile.
string(REPLACE "|" ";" SOURCES "${SOURCES}")
# A test's fixture in its anonymous namespace is the base of tests named in its own
# namespace, which GCC warns of only when the file is not the unit's main file.
set(head "// Written by cmake/test_unit.cmake: the tests of one compile unit.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"
#endif
")
set(body "")
foreach(src IN LISTS SOURCES)
  get_filename_component(dir "${src}" DIRECTORY)
  get_filename_component(stem "${src}" NAME_WE)
  file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    # A header named beside the test is found from the unit's folder by its full path.
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(beside "${dir}/${CMAKE_MATCH_1}")
      if(EXISTS "${beside}")
        set(line "#include \"${beside}\"")
      endif()
    endif()
    string(APPEND head "${line}\n")
  endforeach()
  # A test written inside one of the game's namespaces (namespace plat { ... }) opens a
  # namespace of that name inside its own here: a directive keeps the game's names in reach.
  set(reach "")
  file(STRINGS "${src}" opened REGEX "^namespace [A-Za-z_][A-Za-z_0-9:]* *{")
  foreach(line IN LISTS opened)
    string(REGEX REPLACE "^namespace ([A-Za-z_0-9:]+).*" "\\1" ns "${line}")
    string(APPEND reach "using namespace ::${ns};\n")
  endforeach()
  string(APPEND body "namespace korvo_test_${stem} {\n${reach}#include \"${src}\"\n}  // namespace korvo_test_${stem}\n")
endforeach()
file(WRITE "${OUT}" "${head}${body}")
