grabbo_test(test_codecs unit
  SOURCES imaging/codecs/test_tga_codec.cpp imaging/codecs/test_pcx_codec.cpp imaging/codecs/test_wbmp_codec.cpp
  LIBS grabbo-codecs)
