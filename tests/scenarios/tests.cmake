# Scenario files played by the demo build of `lumen` (the runner with the demo game, so these
# hold whatever game the main executable links). Each run gets a fresh writable folder.
set(_scn_dir ${CMAKE_CURRENT_LIST_DIR})
set(_scn_data ${CMAKE_BINARY_DIR}/scenario-data)

function(lumen_scenario_test name scenario)
  set(data ${_scn_data}/${name})
  add_test(NAME scenario.${name}
    COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" --headless --scenario \"$2\" --writable \"$1\""
            $<TARGET_FILE:lumen_demo> ${data} ${scenario})
  set_tests_properties(scenario.${name} PROPERTIES TIMEOUT 120 ${ARGN})
endfunction()

lumen_scenario_test(demo_title ${_scn_dir}/demo_title.scn)
lumen_scenario_test(demo_play ${CMAKE_SOURCE_DIR}/desktop/demo.scn)
# A scenario that does not hold, and one that does not parse, must fail the test run.
lumen_scenario_test(demo_fails ${_scn_dir}/demo_fails.scn WILL_FAIL TRUE)
lumen_scenario_test(bad_command ${_scn_dir}/bad_command.scn WILL_FAIL TRUE)
