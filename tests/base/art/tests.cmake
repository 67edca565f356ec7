grabbo_test(test_art_module unit SOURCES base/art/test_art_module.cpp LIBS grabbo-base)
