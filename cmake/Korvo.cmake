# Build helpers. Sources are found by name so that adding a file needs no edit here:
#   foo.cpp         -> the folder's static library
#   foo_test.cpp    -> a GoogleTest executable of its own, run by ctest
#   foo_bench.cpp   -> a benchmark program (not run by ctest)
#   foo_fuzz.cpp    -> a libFuzzer target (KORVO_FUZZ builds only)
#   foo_main.cpp    -> a program's main (programs and tools only)

set(KORVO_ALL_LIBS "" CACHE INTERNAL "")
set(KORVO_FUZZED_LIBS "" CACHE INTERNAL "")
set(KORVO_TEST_SOURCES "" CACHE INTERNAL "")
set(KORVO_BENCH_SOURCES "" CACHE INTERNAL "")
set(KORVO_FUZZ_SOURCES "" CACHE INTERNAL "")

# korvo_library(name dir [EXCLUDE subdir...]): subfolders named after EXCLUDE are
# libraries of their own and are left out of this one.
function(korvo_library name dir)
  cmake_parse_arguments(KL "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  foreach(x IN LISTS KL_EXCLUDE)
    list(FILTER all EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${x}/")
  endforeach()
  set(lib_sources "")
  foreach(f IN LISTS all)
    if(f MATCHES "_test\\.cpp$")
      list(APPEND KORVO_TEST_SOURCES ${f})
    elseif(f MATCHES "_bench\\.cpp$")
      list(APPEND KORVO_BENCH_SOURCES ${f})
    elseif(f MATCHES "_fuzz\\.cpp$")
      list(APPEND KORVO_FUZZ_SOURCES ${f})
    elseif(f MATCHES "_main\\.cpp$")
      # program and tool mains are added by korvo_program / korvo_tools
    else()
      list(APPEND lib_sources ${f})
    endif()
  endforeach()
  if(NOT lib_sources)
    set(stub ${CMAKE_BINARY_DIR}/empty/${name}_empty.cpp)
    # Written only when missing: a stub rewritten at every configure would be newer than
    # its object, and every program would be relinked by every build.
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${name}: nothing built yet\n")
    endif()
    list(APPEND lib_sources ${stub})
  endif()
  add_library(korvo_${name} STATIC ${lib_sources})
  # The sanitizer build compiles a library's sources eight to a unit: each header is read
  # once a unit instead of once a file, which takes about two fifths off the libraries'
  # compile on two cores. Sources whose file-scope names meet another's in a unit (two
  # anonymous namespaces' kPitchStamina, say) are compiled alone: cmake/unity_alone.txt,
  # which scripts/unity_alone.sh writes anew when a new source meets such a name.
  if(KORVO_UNITY)
    set_target_properties(korvo_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(f IN LISTS lib_sources)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      if(rel IN_LIST KORVO_UNITY_ALONE)
        set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  list(APPEND KORVO_ALL_LIBS korvo_${name})
  if(all MATCHES "_fuzz\\.cpp(;|$)")
    set(KORVO_FUZZED_LIBS ${KORVO_FUZZED_LIBS} korvo_${name} CACHE INTERNAL "")
  endif()
  set(KORVO_ALL_LIBS ${KORVO_ALL_LIBS} CACHE INTERNAL "")
  set(KORVO_TEST_SOURCES ${KORVO_TEST_SOURCES} CACHE INTERNAL "")
  set(KORVO_BENCH_SOURCES ${KORVO_BENCH_SOURCES} CACHE INTERNAL "")
  set(KORVO_FUZZ_SOURCES ${KORVO_FUZZ_SOURCES} CACHE INTERNAL "")
endfunction()

# korvo_level(target -On): a library's own optimisation level, for code that every game
# runs through whatever the build. The fuzz build keeps its one level for everything.
function(korvo_level target level)
  if(NOT KORVO_FUZZ)
    target_compile_options(${target} PRIVATE ${level})
  endif()
endfunction()

# The sanitizer build's tests play whole games through the libraries: compiled at -O1 they
# run several times faster, still with every sanitizer check and the same results (no FMA on
# the x86-64 baseline, no fast-math). The tests themselves stay at -O0. Called once every
# library is declared; a library that sets its own level keeps it.
function(korvo_sanitizer_levels)
  if(KORVO_FUZZ)
    # The fuzz targets run the readers of the libraries that hold them at -O1; the rest is
    # only linked in (start-up, the graphics processor, the seeds' writers) and barely run:
    # -O0 compiles it in a third of the time.
    foreach(lib IN LISTS KORVO_ALL_LIBS)
      if(NOT lib IN_LIST KORVO_FUZZED_LIBS)
        target_compile_options(${lib} PRIVATE -O0)
      endif()
    endforeach()
    # No target's input reaches the rasteriser, only its start-up: it keeps the sanitizers
    # but not the coverage counters, which were a third of its compile here.
    target_compile_options(korvo_gpu PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(KORVO_SANITIZE)
    foreach(lib IN LISTS KORVO_ALL_LIBS ITEMS korvo_heap_route)
      get_target_property(opts ${lib} COMPILE_OPTIONS)
      if(NOT opts MATCHES "(^|;)-O")
        target_compile_options(${lib} PRIVATE -O1)
      endif()
    endforeach()
  endif()
endfunction()

# Subsystems call each other both ways (start-up calls every neighbour, neighbours
# call the core), so everything links as one group that the linker rescans.
# korvo_link(target [WITHOUT lib...]) leaves out libraries that nothing the target calls
# reaches.
function(korvo_link target)
  cmake_parse_arguments(KL "" "" "WITHOUT" ${ARGN})
  set(libs ${KORVO_ALL_LIBS})
  if(KL_WITHOUT)
    list(REMOVE_ITEM libs ${KL_WITHOUT})
  endif()
  string(REPLACE ";" "," libs "${libs}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>" m)
endfunction()

# The readers the fuzz targets drive reach the platform, the engine, the models, the sim,
# the core, the movie container, the overlay's font and mug shots and the season screens'
# league files (and through the season screens the whole front end, the director and the
# scene, linked in but barely run), never the long-hit game: the fuzz build does not
# compile that. A target that comes to need it fails to link, naming what it misses.
set(KORVO_UNFUZZED_LIBS korvo_longhit CACHE INTERNAL "")

function(korvo_program name main)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${main})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
    korvo_link(${name})
    target_link_libraries(${name} PRIVATE korvo_heap_route)
  endif()
endfunction()

function(korvo_tools)
  file(GLOB mains CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*_main.cpp)
  foreach(m IN LISTS mains)
    get_filename_component(stem ${m} NAME_WE)
    string(REGEX REPLACE "_main$" "" tool ${stem})
    add_executable(${tool} ${m})
    korvo_link(${tool})
  endforeach()
endfunction()

# A sanitizer build's test would otherwise carry its own copy of the whole game (tens of
# MB each, gigabytes for the suite, most of the link time): there the tests share the
# game as one shared library. Release builds keep static tests, as the programs are.
function(korvo_test_link target)
  if(KORVO_SANITIZE)
    if(NOT TARGET korvo_game)
      string(REPLACE ";" "," libs "${KORVO_ALL_LIBS}")
      set(stub ${CMAKE_BINARY_DIR}/empty/korvo_game.cpp)
      if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// the whole game as one shared library for the sanitizer build's tests\n")
      endif()
      add_library(korvo_game SHARED ${stub})
      target_link_libraries(korvo_game PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${libs}>")
      target_link_libraries(korvo_game PUBLIC PNG::PNG ${DEFLATE_LIBRARY} SDL2::SDL2 ${MPEG2_CONVERT_LIBRARY} ${MPEG2_LIBRARY} m)
    endif()
    target_link_libraries(${target} PRIVATE korvo_game)
  else()
    korvo_link(${target})
  endif()
endfunction()

# Whole games played under the sanitizers take minutes on a loaded machine, and so does the
# window test, which makes a whole sample disc and plays the intro movie in real time.
set(KORVO_LONG_TESTS whole_game_test seeing_game_test stop_points_test simulate_test commentary_game_test mainplay_window_test stadium_voices_game_test frontend_run_test card_run_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} boot_to_game_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} longhit_run_test page_legibility_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} seeing_contest_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} contest_crowd_game_test batter_intro_game_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} create_run_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} spring_run_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} draft_run_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} franchise_run_test CACHE INTERNAL "")
set(KORVO_LONG_TESTS ${KORVO_LONG_TESTS} damaged_disc_test cold_start_card_test CACHE INTERNAL "")

# Tests compiled into one unit share the GoogleTest header and the game's headers (see
# cmake/test_unit.cmake); a unit holds at most this many tests, so that editing one test
# recompiles a few of its neighbours, not a whole folder's.
set(KORVO_TEST_UNIT_SIZE 12 CACHE INTERNAL "")

# The tests' own code keeps AddressSanitizer and the arithmetic checks; the checks on every
# pointer use (alignment, null, object size, pointer overflow, dynamic type) were a third of
# a test unit's compile, most of it in the GoogleTest and GoogleMock code every test expands,
# and stay where they find the game's faults: in the game's libraries, compiled with all of them.
set(KORVO_POINTER_CHECKS alignment,null,object-size,pointer-overflow,vptr CACHE INTERNAL "")
function(korvo_test_checks target)
  if(KORVO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=${KORVO_POINTER_CHECKS})
  endif()
endfunction()

# korvo_test_program(name SOURCES src... [PROPERTIES prop value...]): one GoogleTest
# program; ctest lists each of its tests and runs each in a process of its own.
function(korvo_test_program name)
  cmake_parse_arguments(KT "" "" "SOURCES;PROPERTIES;FILES" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  korvo_test_checks(${name})
  target_link_libraries(${name} PRIVATE korvo_test_state)
  korvo_test_link(${name})
  target_link_libraries(${name} PRIVATE korvo_heap_route)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock pthread)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The source and build folders reach the tests as compile definitions: a two-entry
  # ENVIRONMENT list does not survive gtest_discover_tests' list splitting.
  target_compile_definitions(${name} PRIVATE KORVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             KORVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
  if(KT_FILES)
    # Starting a sanitized test process costs about half a second of CPU (the loader
    # relocating the shared game library), more than most tests: ctest runs a folder's
    # program once per test file, with a filter of that file's test suites, so each file's
    # tests run together as they would in a program of their own. A last run takes every
    # test no file's filter named, so none is left out.
    set(all "")
    set(seen "")
    foreach(f IN LISTS KT_FILES)
      get_filename_component(stem ${f} NAME_WE)
      file(STRINGS ${f} decls REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([A-Za-z0-9_]+")
      set(filter "")
      foreach(d IN LISTS decls)
        string(REGEX REPLACE "^[ \t]*[A-Z_]+\\(([A-Za-z0-9_]+).*" "\\1" suite "${d}")
        if(NOT suite IN_LIST seen)
          list(APPEND seen ${suite})
          string(APPEND filter "${suite}.*:*/${suite}.*:${suite}/*:*/${suite}/*:")
        endif()
      endforeach()
      if(filter)
        string(APPEND all "${filter}")
        add_test(NAME ${name}/${stem} COMMAND ${name} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name}/${stem} PROPERTIES TIMEOUT 900)
      endif()
    endforeach()
    add_test(NAME ${name}/rest COMMAND ${name} --gtest_filter=-${all} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name}/rest PROPERTIES TIMEOUT 900)
    return()
  endif()
  # Listing a sanitizer build's tests on a loaded machine can take longer than the
  # default 5 s; a listing that times out fails the whole ctest run.
  set(props "")
  if(KT_PROPERTIES)
    set(props PROPERTIES ${KT_PROPERTIES})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} ${props})
endfunction()

# korvo_test_units(out_var name src...): the sources to compile for tests or benches
# src..., in units of at most KORVO_TEST_UNIT_SIZE (build/test_units/<name>_<i>.cpp, written
# at build time by cmake/test_unit.cmake). A source that declares at file scope what the
# game has there (an extern variable, an operator for one of the game's types) means the
# global one, not one of its own namespace's: it is compiled on its own.
function(korvo_test_units out name)
  set(rest "")
  set(alone "")
  foreach(t IN LISTS ARGN)
    file(STRINGS ${t} globals REGEX "^extern |^[A-Za-z].*[ :]operator *(==|!=|<<|<)|PrintTo")
    if(globals)
      list(APPEND alone ${t})
    else()
      list(APPEND rest ${t})
    endif()
  endforeach()
  list(LENGTH rest n)
  if(n LESS_EQUAL 1)
    set(${out} ${rest} ${alone} PARENT_SCOPE)
    return()
  endif()
  # Units of even size.
  math(EXPR units "(${n} + ${KORVO_TEST_UNIT_SIZE} - 1) / ${KORVO_TEST_UNIT_SIZE}")
  math(EXPR per "(${n} + ${units} - 1) / ${units}")
  set(unit_files "")
  set(i 0)
  while(rest)
    list(SUBLIST rest 0 ${per} part)
    list(LENGTH rest left)
    if(left GREATER per)
      list(SUBLIST rest ${per} -1 rest)
    else()
      set(rest "")
    endif()
    set(unit ${CMAKE_BINARY_DIR}/test_units/${name}_${i}.cpp)
    string(REPLACE ";" "|" joined "${part}")
    add_custom_command(OUTPUT ${unit}
      COMMAND ${CMAKE_COMMAND} -DOUT=${unit} -DSOURCES=${joined} -P ${CMAKE_SOURCE_DIR}/cmake/test_unit.cmake
      DEPENDS ${part} ${CMAKE_SOURCE_DIR}/cmake/test_unit.cmake
      VERBATIM)
    list(APPEND unit_files ${unit})
    math(EXPR i "${i} + 1")
  endwhile()
  set(${out} ${unit_files} ${alone} PARENT_SCOPE)
endfunction()

# A test that names its own program (the window it finds by its title, the holder of a state
# folder) stays a program of its own.
set(KORVO_OWN_PROGRAM_TESTS window_test state_file_test frontend_start_test CACHE INTERNAL "")

function(korvo_tests_and_benches)
  if(KORVO_TESTS)
    # Compiled once for every test program.
    add_library(korvo_test_state OBJECT ${CMAKE_SOURCE_DIR}/cmake/test_state_folder.cpp)
    # One test program per folder (tests/<folder>_tests, the folder's path joined with
    # "_"); a long test is a program of its own, which ctest starts first (a COST): on two
    # cores a whole game begun last would run on alone long after the short tests end.
    set(folders "")
    foreach(t IN LISTS KORVO_TEST_SOURCES)
      get_filename_component(stem ${t} NAME_WE)
      if(stem IN_LIST KORVO_LONG_TESTS)
        korvo_test_program(${stem} SOURCES ${t} PROPERTIES TIMEOUT 900 COST 1000)
        set_property(GLOBAL PROPERTY KORVO_TEST_PROGRAM_${stem} ${stem})
      elseif(stem IN_LIST KORVO_OWN_PROGRAM_TESTS)
        korvo_test_program(${stem} SOURCES ${t})
        set_property(GLOBAL PROPERTY KORVO_TEST_PROGRAM_${stem} ${stem})
      else()
        get_filename_component(dir ${t} DIRECTORY)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
        string(REPLACE "/" "_" key "${rel}")
        list(APPEND folders ${key})
        list(APPEND tests_${key} ${t})
        set_property(GLOBAL PROPERTY KORVO_TEST_PROGRAM_${stem} ${key}_tests)
      endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(key IN LISTS folders)
      korvo_test_units(sources ${key} ${tests_${key}})
      korvo_test_program(${key}_tests SOURCES ${sources} FILES ${tests_${key}})
    endforeach()
  endif()
  if(KORVO_BENCH AND benchmark_FOUND AND KORVO_SANITIZE)
    # The sanitizer build runs no benchmark, it only keeps them compiling and linking: all
    # of them in one program of compile units like the tests' (not run; the benchmarks are
    # programs of their own in every other build).
    korvo_test_units(sources benches ${KORVO_BENCH_SOURCES})
    add_executable(korvo_benches ${sources})
    # Never run here: the sanitizers' instrumentation would only be compiled.
    target_compile_options(korvo_benches PRIVATE -fno-sanitize=all)
    korvo_test_link(korvo_benches)
    target_link_libraries(korvo_benches PRIVATE korvo_heap_route benchmark::benchmark benchmark::benchmark_main pthread)
    target_compile_definitions(korvo_benches PRIVATE KORVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(korvo_benches PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  elseif(KORVO_BENCH AND benchmark_FOUND)
    foreach(b IN LISTS KORVO_BENCH_SOURCES)
      get_filename_component(stem ${b} NAME_WE)
      add_executable(${stem} ${b})
      korvo_test_link(${stem})
      target_link_libraries(${stem} PRIVATE korvo_heap_route benchmark::benchmark benchmark::benchmark_main pthread)
      target_compile_definitions(${stem} PRIVATE KORVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    endforeach()
  endif()
  if(KORVO_FUZZ)
    foreach(z IN LISTS KORVO_FUZZ_SOURCES)
      get_filename_component(stem ${z} NAME_WE)
      add_executable(${stem} ${z})
      korvo_link(${stem} WITHOUT ${KORVO_UNFUZZED_LIBS})
      target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
      # Seeds may come from the source tree's fixtures.
      target_compile_definitions(${stem} PRIVATE KORVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    endforeach()
  endif()
endfunction()
