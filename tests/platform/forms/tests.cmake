grabbo_test(test_msgbox offscreen
  SOURCES platform/forms/test_msgbox.cpp
  LIBS platform-runtime platform-forms)
grabbo_test(test_forms offscreen
  SOURCES platform/forms/test_forms.cpp
  LIBS platform-runtime platform-gdi platform-forms)
