# The main window on the offscreen platform; the test plug-in comes from tests/base/registry.
grabbo_test(test_main offscreen SOURCES app/test_main.cpp LIBS grabbo-app)
target_compile_definitions(test_main PRIVATE PLUG_REGISTER="$<TARGET_FILE:plug_register>")
add_dependencies(test_main plug_register)
