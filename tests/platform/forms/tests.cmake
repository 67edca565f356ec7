grabbo_test(test_msgbox offscreen
  SOURCES platform/forms/test_msgbox.cpp
  LIBS platform-runtime platform-gdi platform-forms)
find_package(Qt6 REQUIRED COMPONENTS Test)
grabbo_test(test_forms offscreen
  SOURCES platform/forms/test_forms.cpp
  LIBS platform-runtime platform-gdi platform-forms Qt6::Test)
grabbo_test(test_picturebox offscreen
  SOURCES platform/forms/test_picturebox.cpp
  LIBS platform-runtime platform-gdi platform-forms Qt6::Test)
grabbo_test(test_repaint offscreen
  SOURCES platform/forms/test_repaint.cpp
  LIBS platform-runtime platform-gdi platform-forms Qt6::Test)
grabbo_test(test_picture_sharing offscreen
  SOURCES platform/forms/test_picture_sharing.cpp
  LIBS platform-runtime platform-gdi platform-forms Qt6::Test)
