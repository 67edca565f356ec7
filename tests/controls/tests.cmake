find_package(Qt6 REQUIRED COMPONENTS Test)
grabbo_test(test_controls offscreen
  SOURCES controls/test_easytoolbar.cpp controls/test_textscr.cpp controls/test_tarvelinbtn.cpp
          controls/test_piclogo.cpp controls/test_cpicinmenu.cpp controls/test_golden.cpp
  LIBS grabbo-controls Qt6::Test)
target_compile_definitions(test_controls PRIVATE GRABBO_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}/..")

# The gallery: every control in its states (see tests/controls_gallery/main.cpp).
add_executable(controls_gallery controls_gallery/main.cpp)
target_link_libraries(controls_gallery PRIVATE grabbo-controls)
add_dependencies(controls_gallery grabbo-resources)

grabbo_test(test_controls_x11 x11 SOURCES controls/test_controls_x11.cpp
  LIBS grabbo-controls Qt6::Test ${X11_LIBRARIES} ${X11_XTest_LIB})
