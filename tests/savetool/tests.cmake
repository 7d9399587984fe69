lumen_test_dir(savetool lumen_save_lib lumen_game lumen_host_desktop)

# The game writes its quick save in a headless run; lumen-save shows the date and gold it holds.
add_test(NAME savetool.quick_save_show
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/quick_save_show.sh $<TARGET_FILE:lumen> $<TARGET_FILE:lumen-save>
          ${CMAKE_BINARY_DIR}/scenario-data/savetool.quick_save_show ${CMAKE_CURRENT_LIST_DIR}/quick_save.scn)
set_tests_properties(savetool.quick_save_show PROPERTIES TIMEOUT 120)
