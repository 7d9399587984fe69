lumen_test_dir(convert lumen_game lumen_host_desktop)
# Some tests run the tool itself.
add_dependencies(test_convert lumen-convert)
