grabbo_test(test_dialogs offscreen
  SOURCES platform/dialogs/test_dialogs.cpp
  LIBS platform-runtime platform-dialogs)
