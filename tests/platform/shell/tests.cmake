grabbo_test(test_shell unit
  SOURCES platform/shell/test_shell.cpp
  LIBS platform-runtime platform-shell)
