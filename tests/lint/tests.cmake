# The linter: its fixture of faults (one of every kind), its output forms, and the demo content.
lumen_test_dir(lint lumen_lint)
add_dependencies(test_lint lumen-lint)

# The demo content lints clean, warnings included ...
add_test(NAME lint_demo_content COMMAND ${CMAKE_BINARY_DIR}/lumen-lint --werror ${LUMEN_RESOURCES})
# ... and the same run fails once one fault stands in front of it, so the test above can fail.
add_test(NAME lint_demo_content_with_a_fault
         COMMAND ${CMAKE_BINARY_DIR}/lumen-lint --werror ${CMAKE_CURRENT_SOURCE_DIR}/lint/demo-fault ${LUMEN_RESOURCES})
set_tests_properties(lint_demo_content_with_a_fault PROPERTIES WILL_FAIL TRUE)
