# Test plug-ins on the plug-in frame (tests/plugins/test_plug.cpp), each in a file of its own
# name in build/tests/testplugs: PlugA, PlugB and PlugC; PlugNoText, whose Text raises; and
# PlugForeign.pgs, which registers its class under another name ("Elsewhere.Data"); Aslow,
# whose registration entry waits for the test.
set(GRABBO_TEST_PLUGS_DIR ${CMAKE_CURRENT_BINARY_DIR}/testplugs)
set(_testplugs "")
foreach(spec "PlugA;PlugA" "PlugB;PlugB" "PlugC;PlugC" "PlugNoText;PlugNoText" "PlugForeign;Elsewhere" "Aslow;Aslow")
  list(GET spec 0 file)
  list(GET spec 1 project)
  grabbo_plugin(testplug-${file} ${file} plugins/test_plug.cpp)
  target_compile_definitions(testplug-${file} PRIVATE PLUG_PROJECT="${project}")
  if(file STREQUAL "PlugNoText")
    target_compile_definitions(testplug-${file} PRIVATE PLUG_TEXT_FAILS)
  elseif(file STREQUAL "Aslow")
    target_compile_definitions(testplug-${file} PRIVATE PLUG_SLOW_REGISTRATION)
  endif()
  set_target_properties(testplug-${file} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${GRABBO_TEST_PLUGS_DIR})
  list(APPEND _testplugs testplug-${file})
endforeach()

# Plug-in objects: creation, calls by name, errors across the boundary.
grabbo_test(test_com_objects unit SOURCES plugins/test_com_objects.cpp LIBS grabbo-base)
target_compile_definitions(test_com_objects PRIVATE TEST_PLUGS="${GRABBO_TEST_PLUGS_DIR}")
add_dependencies(test_com_objects ${_testplugs})

# The host: the Plugins menu, the listing and the repairs, running a plug-in on a document.
grabbo_test(test_plugin_host offscreen SOURCES plugins/test_plugin_host.cpp LIBS grabbo-document)
target_compile_definitions(test_plugin_host PRIVATE TEST_PLUGS="${GRABBO_TEST_PLUGS_DIR}")
add_dependencies(test_plugin_host ${_testplugs})

# The five filters against models written from their formulas.
grabbo_test(test_plugin_filters offscreen SOURCES plugins/test_plugin_filters.cpp
  LIBS grabbo-filter-Colors grabbo-filter-Button grabbo-filter-Blurmix grabbo-filter-Diffuse grabbo-filter-Diagblur)

# The five plug-in files as the program loads them: registration, exports, their dialogs.
grabbo_test(test_plugin_files offscreen SOURCES plugins/test_plugin_files.cpp LIBS grabbo-base Qt6::Test)
add_dependencies(test_plugin_files ${GRABBO_PLUGINS})

# The plug-in items of the real main window.
grabbo_test(test_plugin_items offscreen SOURCES plugins/test_plugin_items.cpp LIBS grabbo-app)
target_compile_definitions(test_plugin_items PRIVATE TEST_PLUGS="${GRABBO_TEST_PLUGS_DIR}")
add_dependencies(test_plugin_items ${_testplugs})

# The five plug-ins in the real main window on an X server, driven with xdotool.
grabbo_test(test_plugins_x11 x11 SOURCES plugins/test_plugins_x11.cpp LIBS grabbo-app)
add_dependencies(test_plugins_x11 ${GRABBO_PLUGINS})
