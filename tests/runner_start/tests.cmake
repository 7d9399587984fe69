# Starting the game anywhere: at a chapter's line, from a save file; the authors' keys.
lumen_test_dir(runner_start lumen_game_entry)
# A save written by one run of `lumen` and started from by the next.
add_test(NAME runner_start.load_save
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/load_save.sh $<TARGET_FILE:lumen> ${CMAKE_BINARY_DIR}/runner-start-data
          $<TARGET_FILE:lumen-save>)
set_tests_properties(runner_start.load_save PROPERTIES TIMEOUT 120)
