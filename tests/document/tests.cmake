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

# The floating selection, the clipboard commands and the text tool, with Qt mouse and key
# events on a document and a hand-driven clock.
grabbo_test(test_frmris_selection offscreen
  SOURCES document/test_frmris_selection.cpp
  LIBS grabbo-document)
grabbo_test(test_frmris_clipboard offscreen
  SOURCES document/test_frmris_clipboard.cpp
  LIBS grabbo-document)
grabbo_test(test_frmris_text offscreen
  SOURCES document/test_frmris_text.cpp
  LIBS grabbo-document)
grabbo_test(test_printed_lines unit
  SOURCES document/test_printed_lines.cpp
  LIBS grabbo-document)
# The clipboard with another program (xclip), auto-scroll and the tool menu's Ctrl, in the main
# window on an X server.
grabbo_test(test_selection_x11 x11
  SOURCES document/test_selection_x11.cpp
  LIBS grabbo-app X11::X11)

# Brightness and contrast, and the turn of a picture, on buffers and picture boxes.
grabbo_test(test_brightness_contrast unit
  SOURCES document/test_brightness_contrast.cpp
  LIBS grabbo-document)
grabbo_test(test_rotate unit
  SOURCES document/test_rotate.cpp
  LIBS grabbo-document)
grabbo_test(test_frmbc offscreen
  SOURCES document/test_frmbc.cpp
  LIBS grabbo-document Qt6::Test)
grabbo_test(test_frmrotate offscreen
  SOURCES document/test_frmrotate.cpp
  LIBS grabbo-document Qt6::Test)
# The rotate command of a document, scripted and with the real dialog.
grabbo_test(test_frmris_rotate offscreen
  SOURCES document/test_frmris_rotate.cpp
  LIBS grabbo-document Qt6::Test)

# The picture commands of a document (stretch, canvas size, flip, mirror, invert, clear, gradient)
# on its picture and on both kinds of selection, against a fake main window.
grabbo_test(test_frmris_picture offscreen
  SOURCES document/test_frmris_picture.cpp
  LIBS grabbo-document)

# The gradient, stretch and canvas, and new-image and set-size dialogs, driven by clicks, typed
# keys and a hand-driven clock.
grabbo_test(test_picture_dialogs offscreen
  SOURCES document/test_picture_dialogs.cpp
  LIBS grabbo-document Qt6::Test)
# The same dialogs under a window manager: their places by the outer frame, and a preview as the
# X server shows it.
grabbo_test(test_picture_dialogs_x11 x11
  SOURCES document/test_picture_dialogs_x11.cpp
  LIBS grabbo-document X11::X11)
# Brightness and contrast, then a quarter turn, in the main window on an X server.
grabbo_test(test_adjust_rotate_x11 x11
  SOURCES document/test_adjust_rotate_x11.cpp
  LIBS grabbo-app)
