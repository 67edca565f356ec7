grabbo_test(test_art unit SOURCES resources/test_art.cpp LIBS Qt6::Gui)
