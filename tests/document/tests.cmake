grabbo_test(test_frmris offscreen
  SOURCES document/test_frmris.cpp
  LIBS grabbo-document)

# The document in the main window on a real X server.
grabbo_test(test_frmris_x11 x11
  SOURCES document/test_frmris_x11.cpp
  LIBS grabbo-app)

# The drawing tools and the history, with Qt mouse events on the document picture.
grabbo_test(test_frmris_tools offscreen
  SOURCES document/test_frmris_tools.cpp
  LIBS grabbo-document)
grabbo_test(test_frmris_history offscreen
  SOURCES document/test_frmris_history.cpp
  LIBS grabbo-document)
