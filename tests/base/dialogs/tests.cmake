grabbo_test(test_common_dialog offscreen
  SOURCES base/dialogs/test_common_dialog.cpp
  LIBS grabbo-base)
