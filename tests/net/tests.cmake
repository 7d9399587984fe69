# The switch page over HTTP against servers the tests start on 127.0.0.1.
lumen_test_dir(net lumen_game lumen_host_desktop)

# The runner keeps drawing frames while a slow page downloads, then applies it between two.
add_test(NAME net.switch_page_scenario
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/switch_page_scenario.py
          --runner $<TARGET_FILE:lumen> --scenario ${CMAKE_CURRENT_LIST_DIR}/switch_page_slow.scn
          --work ${CMAKE_BINARY_DIR}/scenario-data/net.switch_page)
set_tests_properties(net.switch_page_scenario PROPERTIES TIMEOUT 120)
