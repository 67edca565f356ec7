# The browser, the full-screen view, the print dialog and the about box with fake neighbours.
grabbo_test(test_browse offscreen SOURCES app/dialogs/test_browse.cpp LIBS grabbo-app)
add_dependencies(test_browse mpng tlpsdload PicSave)
grabbo_test(test_view_print_about offscreen SOURCES app/dialogs/test_view_print_about.cpp LIBS grabbo-app)
grabbo_test(test_main_dialogs offscreen SOURCES app/dialogs/test_main_dialogs.cpp LIBS grabbo-app)
