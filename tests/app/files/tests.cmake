# The main window's file commands and recent files, with the kits of the program folder.
grabbo_test(test_main_file offscreen SOURCES app/files/test_main_file.cpp LIBS grabbo-app)
add_dependencies(test_main_file PicSave mpng tlpsdload)
