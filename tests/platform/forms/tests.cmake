grabbo_test(test_msgbox offscreen
  SOURCES platform/forms/test_msgbox.cpp
  LIBS platform-runtime platform-forms)
