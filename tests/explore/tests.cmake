lumen_test_dir(explore lumen_game_entry)
# The replay test plays what the explorer writes with the runner itself.
add_dependencies(test_explore lumen)
# A short exploration of the demo content: any fault it meets fails the test.
add_test(NAME explore_demo
  COMMAND lumen explore --runs 24 --seconds 120 --jobs 2 --seed 1 --out ${CMAKE_BINARY_DIR}/explore-test
          --expect-unreached ${CMAKE_CURRENT_LIST_DIR}/demo-unreachable.txt)
set_tests_properties(explore_demo PROPERTIES TIMEOUT 240)
