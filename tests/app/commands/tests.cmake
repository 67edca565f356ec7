# The main window's command enabling, the toolbars' commands and the file hand-over, with the
# kits of the program folder.
grabbo_test(test_main_commands offscreen SOURCES app/commands/test_main_commands.cpp LIBS grabbo-app Qt6::Test)
add_dependencies(test_main_commands PicSave mpng tlpsdload)
