# Test plug-ins for the registration of plug-in libraries.
foreach(plug plug_register plug_slow plug_none)
  add_library(${plug} MODULE base/registry/${plug}.cpp)
  target_link_libraries(${plug} PRIVATE grabbo-platform)
  set_target_properties(${plug} PROPERTIES PREFIX "" SUFFIX ".pgs")
endforeach()

grabbo_test(test_base_registry unit
  SOURCES base/registry/test_registry_helpers.cpp base/registry/test_sounds.cpp base/registry/test_regplug.cpp base/registry/test_default_files.cpp base/registry/test_install_plug.cpp
  LIBS grabbo-base)
target_compile_definitions(test_base_registry PRIVATE
  PLUG_REGISTER="$<TARGET_FILE:plug_register>" PLUG_SLOW="$<TARGET_FILE:plug_slow>"
  PLUG_NONE="$<TARGET_FILE:plug_none>")
add_dependencies(test_base_registry plug_register plug_slow plug_none)

# Two real processes on an X display: a holder that shows a main window with the marker,
# and the test, which finds it (and never itself).
add_executable(instance_holder base/registry/instance_holder.cpp)
target_link_libraries(instance_holder PRIVATE grabbo-base)
grabbo_test(test_instance x11 SOURCES base/registry/test_instance.cpp LIBS grabbo-base ${X11_LIBRARIES})
target_compile_definitions(test_instance PRIVATE INSTANCE_HOLDER="$<TARGET_FILE:instance_holder>")
add_dependencies(test_instance instance_holder)
