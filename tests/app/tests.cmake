# The main window on the offscreen platform; the test plug-in comes from tests/base/registry.
grabbo_test(test_main offscreen SOURCES app/test_main.cpp LIBS grabbo-app)
target_compile_definitions(test_main PRIVATE PLUG_REGISTER="$<TARGET_FILE:plug_register>")
add_dependencies(test_main plug_register)

# Two real grabbo processes on an X display.
grabbo_test(test_instances x11 SOURCES app/test_instances.cpp LIBS grabbo-base ${X11_LIBRARIES})
add_dependencies(test_instances grabbo)

# The windows as the user sees them: captions, frames, icons.
grabbo_test(test_windows offscreen SOURCES app/test_windows.cpp LIBS grabbo-app)
