find_package(Qt6 REQUIRED COMPONENTS Test)
grabbo_test(test_foreground x11
  SOURCES platform/desktop/foreground/test_foreground.cpp
  LIBS platform-runtime platform-gdi platform-forms platform-desktop platform-shell Qt6::Test)
grabbo_test(test_virtual_screen offscreen
  SOURCES platform/desktop/foreground/test_virtual_screen.cpp
  LIBS platform-runtime platform-gdi platform-forms platform-desktop platform-shell)
