# Scenario files played by `lumen`: the runner's own ones by its demo build (the runner with a
# small engine-only game), the game's by the real one. Each run gets a fresh writable folder.
set(_scn_dir ${CMAKE_CURRENT_LIST_DIR})
set(_scn_data ${CMAKE_BINARY_DIR}/scenario-data)

# lumen_scenario_test(name scenario [RUNNER target] [RESOURCES dir] [SEED n] [ARGS_FILE f]
# [test properties...]): the runner is the demo build unless another target is named; a resource
# folder may stand in front of the generated one; a file may hold more runner options.
function(lumen_scenario_test name scenario)
  cmake_parse_arguments(S "" "RUNNER;RESOURCES;SEED;ARGS_FILE" "" ${ARGN})
  if(NOT S_RUNNER)
    set(S_RUNNER lumen_demo)
  endif()
  set(extra)
  if(S_RESOURCES)
    list(APPEND extra --resources ${S_RESOURCES})
  endif()
  if(DEFINED S_SEED)
    list(APPEND extra --seed ${S_SEED})
  endif()
  if(NOT S_ARGS_FILE)
    set(S_ARGS_FILE -)
  endif()
  set(data ${_scn_data}/${name})
  add_test(NAME scenario.${name}
    COMMAND sh ${_scn_dir}/run_scenario.sh $<TARGET_FILE:${S_RUNNER}> ${data} ${scenario} ${S_ARGS_FILE} ${extra})
  set_tests_properties(scenario.${name} PROPERTIES TIMEOUT 120 ${S_UNPARSED_ARGUMENTS})
endfunction()

lumen_scenario_test(demo_title ${_scn_dir}/demo_title.scn)
# A scenario that does not hold, and one that does not parse, must fail the test run.
lumen_scenario_test(demo_fails ${_scn_dir}/demo_fails.scn WILL_FAIL TRUE)
lumen_scenario_test(bad_command ${_scn_dir}/bad_command.scn WILL_FAIL TRUE)

# The game on its demo content; a scenario NAME.scn with a folder NAME/ beside it plays with that
# folder's files in front of the demo content. One seed for all, so every run replays the same days.
file(GLOB _game_scenarios CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/game_scenarios/*.scn)
# NAME.args beside it holds more runner options in shell quoting (a later --seed wins).
foreach(_scn ${_game_scenarios})
  get_filename_component(_name ${_scn} NAME_WE)
  get_filename_component(_dir ${_scn} DIRECTORY)
  set(_args -)
  if(EXISTS ${_dir}/${_name}.args)
    set(_args ${_dir}/${_name}.args)
  endif()
  if(IS_DIRECTORY ${_dir}/${_name})
    lumen_scenario_test(game_${_name} ${_scn} RUNNER lumen RESOURCES ${_dir}/${_name} SEED 1 ARGS_FILE ${_args})
  else()
    lumen_scenario_test(game_${_name} ${_scn} RUNNER lumen SEED 1 ARGS_FILE ${_args})
  endif()
endforeach()
# The demo scenarios that `make play` shows, with the seed it gives them.
file(GLOB _demo_scenarios CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/desktop/demo*.scn)
foreach(_scn ${_demo_scenarios})
  get_filename_component(_name ${_scn} NAME_WE)
  set(_args -)
  if(EXISTS ${CMAKE_SOURCE_DIR}/desktop/${_name}.args)
    set(_args ${CMAKE_SOURCE_DIR}/desktop/${_name}.args)
  endif()
  string(REPLACE "-" "_" _test ${_name})
  lumen_scenario_test(game_${_test} ${_scn} RUNNER lumen SEED 1 ARGS_FILE ${_args})
endforeach()

# Kills the real runner at seeded random moments while it saves and checks the files it leaves
# (tests/crash/crash_test.py); `make crash` runs the long version.
add_test(NAME crash.short
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/crash/crash_test.py
          --runner $<TARGET_FILE:lumen> --kills 12 --seed 1 --work ${_scn_data}/crash.short)
set_tests_properties(crash.short PROPERTIES TIMEOUT 300)
