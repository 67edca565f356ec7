# The hit test of a window-tree snapshot, for trees the test describes.
grabbo_test(test_window_tree unit
  SOURCES platform/desktop/windows/test_window_tree.cpp
  LIBS platform-runtime platform-gdi platform-forms platform-desktop platform-shell)
