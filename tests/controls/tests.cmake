grabbo_test(test_controls offscreen
  SOURCES controls/test_easytoolbar.cpp controls/test_textscr.cpp
  LIBS grabbo-controls)
