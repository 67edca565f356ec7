grabbo_test(test_controls offscreen
  SOURCES controls/test_easytoolbar.cpp controls/test_textscr.cpp controls/test_tarvelinbtn.cpp
          controls/test_piclogo.cpp controls/test_cpicinmenu.cpp
  LIBS grabbo-controls)
