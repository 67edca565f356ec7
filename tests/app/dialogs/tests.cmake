# The browser, the full-screen view, the print dialog and the about box with fake neighbours.
grabbo_test(test_browse offscreen SOURCES app/dialogs/test_browse.cpp LIBS grabbo-app)
add_dependencies(test_browse mpng tlpsdload PicSave)
grabbo_test(test_view_print_about offscreen SOURCES app/dialogs/test_view_print_about.cpp LIBS grabbo-app)
grabbo_test(test_main_dialogs offscreen SOURCES app/dialogs/test_main_dialogs.cpp LIBS grabbo-app)

# What the print dialog sends: PDF files, and a private CUPS scheduler (as root). The CUPS library
# keeps the server of its first use in a process, so each CUPS case runs in a process of its own.
grabbo_test(test_print_output offscreen SOURCES app/dialogs/test_print_output.cpp LIBS grabbo-app)
foreach(_case cups dead_cups)
  set(_filter "*ThroughCups*")
  if(_case STREQUAL "dead_cups")
    set(_filter "*DeadSocket*")
  endif()
  add_test(NAME test_print_output_${_case} COMMAND test_print_output --gtest_filter=${_filter})
  set_tests_properties(test_print_output_${_case} PROPERTIES LABELS offscreen TIMEOUT 120
    ENVIRONMENT "GRABBO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests;GRABBO_BUILD_DIR=${GRABBO_DIR};QT_QPA_PLATFORM=offscreen;GRABBO_CUPS_CASE=1")
endforeach()

# The real main window's browser, full-screen view and about box on an X server.
grabbo_test(test_dialogs_x11 x11 SOURCES app/dialogs/test_dialogs_x11.cpp LIBS grabbo-app ${X11_LIBRARIES})
add_dependencies(test_dialogs_x11 mpng)
